#include "cases/result_json.h"

#include "cases/case_file.h"
#include "cases/result_fields.h"

namespace velmora::cases {

namespace {

// The fields of result_fields.h as a JSON value.
class JsonBuilder {
public:
    explicit JsonBuilder(Json& root) : path_{&root} {}
    void Open(std::string_view name) { path_.push_back(&At(name)); *path_.back() = Json::object(); }
    void Close() { path_.pop_back(); }
    void Number(std::string_view name, double v) { At(name) = v; }
    void Null(std::string_view name) { At(name) = nullptr; }
    void Text(std::string_view name, std::string_view text) { At(name) = std::string(text); }
    template <class F>
    void Pairs(std::string_view name, std::size_t n, const F& at) {
        Json list = Json::array();
        for (std::size_t i = 0; i < n; ++i) {
            const auto [a, b] = at(i);
            list.push_back({a, b});
        }
        At(name) = std::move(list);
    }
    void Texts(std::string_view name, const std::vector<std::string>& texts) { At(name) = texts; }
private:
    Json& At(std::string_view name) { return (*path_.back())[std::string(name)]; }
    std::vector<Json*> path_;
};

}  // namespace

Json CaseJson(const study::Case& c) {
    Json inputs = Json::object();
    JsonBuilder out(inputs);
    VisitCase(c, out);
    return inputs;
}

Json ResultJson(const study::Result& r) {
    Json out = Json::object();
    JsonBuilder builder(out);
    VisitResult(r, builder);
    return out;
}

study::Result ResultShape(const study::Case& base) {
    study::Result shape;
    shape.inputs = base;
    if (base.blade.mounting != study::Mounting::Rigid) shape.bending.emplace();
    if (base.roll.cover_thickness > 0) shape.cover.emplace();
    return shape;
}

Json FailedCaseJson(const study::Case& c, const std::string& error) {
    return Json{{"inputs", CaseJson(c)}, {"error", error}};
}

std::string JsonLine(const Json& value) {
    // Invalid UTF-8 in a message (a file name) is replaced, not thrown.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace velmora::cases
