#include "cases/result_json.h"

#include "cases/case_file.h"

namespace velmora::study_io {

namespace {

Json Optional(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

Json CaseJson(const study::Case& c) {
    Json inputs = Json::object();
    for (const std::string& key : CaseKeys(c)) {
        const std::string section = key.substr(0, key.find('.'));
        const std::string name = key.substr(key.find('.') + 1);
        const std::string choice = ChoiceText(c, key);
        inputs[section][name] = choice.empty() ? Json(study::GetQuantity(c, key)) : Json(choice);
    }
    if (c.blade.shape == study::GapShape::Table) {
        Json table = Json::array();
        for (std::size_t i = 0; i < c.blade.table_x.size() && i < c.blade.table_h.size(); ++i) {
            table.push_back({c.blade.table_x[i], c.blade.table_h[i]});
        }
        inputs["blade"]["table"] = std::move(table);
    }
    return inputs;
}

Json ResultJson(const study::Result& r) {
    Json backflow = Json::array();
    for (const auto& [from, to] : r.backflow) backflow.push_back({from, to});
    return Json{
        {"inputs", CaseJson(r.inputs)},
        {"flow_rate", r.flow_rate},
        {"wet_thickness", r.wet_thickness},
        {"wet_coat_weight", Optional(r.wet_coat_weight)},
        {"dry_coat_weight", Optional(r.dry_coat_weight)},
        {"load", r.load},
        {"centre_of_pressure", r.centre_of_pressure},
        {"max_pressure", r.max_pressure},
        {"max_pressure_at", r.max_pressure_at},
        {"web_shear_force", r.web_shear_force},
        {"blade_shear_force", r.blade_shear_force},
        {"blade_force", r.blade_force},
        {"exit_gap", r.exit_gap},
        {"backflow", std::move(backflow)},
        {"error_estimate", r.error_estimate},
        {"warnings", r.warnings},
    };
}

Json FailedCaseJson(const study::Case& c, const std::string& error) {
    return Json{{"inputs", CaseJson(c)}, {"error", error}};
}

std::string JsonLine(const Json& value) {
    // Invalid UTF-8 in a message (a file name) is replaced, not thrown.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace velmora::study_io
