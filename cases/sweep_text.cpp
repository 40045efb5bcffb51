#include "cases/sweep_text.h"

#include <charconv>
#include <cmath>

#include "cases/result_fields.h"
#include "cases/result_json.h"
#include "cases/result_table.h"
#include "cases/units.h"

namespace velmora::cases {

namespace {

// A number as JSON writes it (JsonLine): the same shortest digits that read
// back to the double, "null" for one that is not finite.
void AppendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendCount(std::string& out, std::size_t n) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// The length of the well-formed UTF-8 sequence at text[at], 0 if there is none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    if (b < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (at + n > text.size()) return 0;
    if (byte(at + 1) < lo || byte(at + 1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return n;
}

// A string as JSON writes it: quoted, with \" \\ \b \f \n \r \t and \u00xx
// for the other control characters, UTF-8 kept as it is. False (and `out`
// as it was) for text that is not UTF-8, which JsonLine replaces.
bool AppendJsonString(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t n = Utf8Length(text, i);
            if (n == 0) {
                out.resize(start);
                return false;
            }
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 15];
            } else {
                out += c;
            }
        }
        ++i;
    }
    out += '"';
    return true;
}

// Lists as JSON text: pairs of numbers, strings.
template <class F>
void AppendJsonPairs(std::string& out, std::size_t n, const F& at) {
    out += '[';
    for (std::size_t i = 0; i < n; ++i) {
        const auto [a, b] = at(i);
        out += i ? ",[" : "[";
        AppendJsonNumber(out, a);
        out += ',';
        AppendJsonNumber(out, b);
        out += ']';
    }
    out += ']';
}

bool AppendJsonTexts(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ',';
        if (!AppendJsonString(out, texts[i])) return false;
    }
    out += ']';
    return true;
}

// The fields as one line of compact JSON, appended to `out`.
class JsonLineOut {
public:
    // `more`: the object is open and holds keys already.
    JsonLineOut(std::string& out, bool more) : out_(out) { first_[0] = !more; }
    bool ok = true;
    void Open(std::string_view name) {
        Name(name);
        out_ += '{';
        first_[++depth_] = true;
    }
    void Close() {
        out_ += '}';
        --depth_;
    }
    void Number(std::string_view name, double v) {
        Name(name);
        AppendJsonNumber(out_, v);
    }
    void Null(std::string_view name) {
        Name(name);
        out_ += "null";
    }
    void Text(std::string_view name, std::string_view text) {
        Name(name);
        ok = AppendJsonString(out_, text) && ok;
    }
    template <class F>
    void Pairs(std::string_view name, std::size_t n, const F& at) {
        Name(name);
        AppendJsonPairs(out_, n, at);
    }
    void Texts(std::string_view name, const std::vector<std::string>& texts) {
        Name(name);
        ok = AppendJsonTexts(out_, texts) && ok;
    }
    // The object's next key (field names are plain ASCII).
    void Name(std::string_view name) {
        if (!first_[depth_]) out_ += ',';
        first_[depth_] = false;
        out_ += '"';
        out_ += name;
        out_ += "\":";
    }
private:
    std::string& out_;
    bool first_[8] = {};
    int depth_ = 0;
};

// A cell as CsvLine writes it: text with a comma, quote or line break
// quoted, quotes doubled. The text is at out[from...].
void QuoteCell(std::string& out, std::size_t from) {
    const std::string_view cell = std::string_view(out).substr(from);
    if (cell.find_first_of(",\"\r\n") == std::string_view::npos) return;
    std::size_t quotes = 0;
    for (const char c : cell) quotes += c == '"';
    const std::size_t length = cell.size();
    out.resize(out.size() + quotes + 2);
    // From the back, so that nothing is overwritten before it is moved.
    std::size_t to = out.size();
    out[--to] = '"';
    for (std::size_t i = length; i-- > 0;) {
        const char c = out[from + i];
        out[--to] = c;
        if (c == '"') out[--to] = '"';
    }
    out[--to] = '"';
}

// The fields as cells of a CSV row under `columns`: every field but the
// inputs of `skip` (the varied keys, whose cells lead the row). Each field's flattened name
// ("blade.length", "bending.errors.min_gap") must be the column due;
// ok turns false where it is not (the row is then written the long way).
class CsvOut {
public:
    CsvOut(std::string& out, const std::vector<std::string>& columns, std::size_t& column,
           const std::vector<std::string>& skip)
        : out_(out), columns_(columns), column_(column), skip_(skip) {}
    bool ok = true;
    void Open(std::string_view name) { path_[depth_++] = name; }
    void Close() { --depth_; }
    void Number(std::string_view name, double v) {
        if (!Cell(name)) return;
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
        if (ec == std::errc()) out_.append(buffer, static_cast<std::size_t>(end - buffer));
        else out_ += "nan";
    }
    void Null(std::string_view name) { Cell(name); }
    void Text(std::string_view name, std::string_view text) {
        if (!Cell(name)) return;
        const std::size_t from = out_.size();
        out_ += text;
        QuoteCell(out_, from);
    }
    template <class F>
    void Pairs(std::string_view name, std::size_t n, const F& at) {
        if (!Cell(name)) return;
        const std::size_t from = out_.size();
        AppendJsonPairs(out_, n, at);
        QuoteCell(out_, from);
    }
    void Texts(std::string_view name, const std::vector<std::string>& texts) {
        if (!Cell(name)) return;
        const std::size_t from = out_.size();
        ok = AppendJsonTexts(out_, texts) && ok;
        QuoteCell(out_, from);
    }
private:
    // Whether `name` in the objects open is `key`, spelled as FlatRow joins
    // it (the inputs without their "inputs." prefix).
    bool Is(std::string_view key, std::string_view name) const {
        for (int d = Inputs() ? 1 : 0; d < depth_; ++d) {
            if (key.substr(0, path_[d].size()) != path_[d] || key.size() <= path_[d].size() ||
                key[path_[d].size()] != '.')
                return false;
            key.remove_prefix(path_[d].size() + 1);
        }
        return key == name;
    }
    bool Inputs() const { return depth_ > 0 && path_[0] == "inputs"; }
    // Starts the field's cell; false when it is not written here.
    bool Cell(std::string_view name) {
        if (!ok) return false;
        if (Inputs()) {
            for (const std::string& key : skip_)
                if (Is(key, name)) return false;
        }
        if (column_ >= columns_.size() || !Is(columns_[column_], name)) {
            ok = false;
            return false;
        }
        if (column_++ > 0) out_ += ',';
        return true;
    }
    std::string& out_;
    const std::vector<std::string>& columns_;
    std::size_t& column_;
    const std::vector<std::string>& skip_;
    std::string_view path_[8];
    int depth_ = 0;
};

}  // namespace

std::vector<std::string> SweepColumns(const study::SweepPlan& plan) {
    // The keys in use depend on the shape, model and mode, which a sweep does
    // not vary: any result of the sweep has these columns.
    std::vector<std::string> columns = FlatRow(ResultJson(ResultShape(plan.base)), study::VariedKeys(plan)).names;
    columns.push_back("error");
    return columns;
}

SweepText::SweepText(const study::SweepPlan& plan)
    : base_(plan.base), keys_(study::VariedKeys(plan)), columns_(SweepColumns(plan)),
      cases_(study::SweepCaseCount(plan)) {
    for (const std::string& key : keys_) keyRows_.push_back(study::FindCaseKey(key));
}

bool SweepText::JsonLine(const study::SweepItem& item, std::string& out) const {
    out.clear();
    out += "{\"index\":";
    AppendCount(out, item.index);
    out += ",\"cases\":";
    AppendCount(out, cases_);
    JsonLineOut json(out, true);
    VisitResult(*item.result, json);
    out += "}\n";
    return json.ok;
}

bool SweepText::CsvRow(const study::SweepItem& item, std::string& out) const {
    out.clear();
    std::size_t column = 0;
    // The varied keys' cells first (empty for a key the case does not
    // write), then the rest in the order of the JSON.
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const study::CaseKey* row = keyRows_[k];
        if (row == nullptr || !study::IsNumeric(*row) || column >= columns_.size() || columns_[column] != keys_[k])
            return false;
        if (column > 0) out += ',';
        if (WritesKey(*row, item.result->inputs)) {
            char buffer[32];
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, NumberOf(*row, item.result->inputs));
            if (ec == std::errc()) out.append(buffer, static_cast<std::size_t>(end - buffer));
            else out += "nan";
        }
        ++column;
    }
    CsvOut rest(out, columns_, column, keys_);
    VisitResult(*item.result, rest);
    // The last column is "error", empty for a solved case.
    if (!rest.ok || column + 1 != columns_.size()) return false;
    if (column > 0) out += ',';
    out += '\n';
    return true;
}

void SweepText::Prepare(study::SweepItem& item, bool json, bool csv) const {
    item.texts.resize(2);
    item.texts[0].clear();
    item.texts[1].clear();
    const bool quick = item.result && (!json || JsonLine(item, item.texts[0])) && (!csv || CsvRow(item, item.texts[1]));
    if (quick) return;
    // A failed case, or text that is not UTF-8, or a result whose fields are
    // not the sweep's columns: the long way, through the JSON value.
    Json j{{"index", item.index}, {"cases", cases_}};
    if (item.result) {
        j.update(ResultJson(*item.result));
    } else {
        study::Case c = base_;
        for (std::size_t i = 0; i < keys_.size() && i < item.varied.size(); ++i) {
            study::SetQuantity(c, keys_[i], item.varied[i]);
        }
        j.update(FailedCaseJson(c, item.error));
    }
    item.texts[0].clear();
    item.texts[1].clear();
    if (json) item.texts[0] = cases::JsonLine(j) + '\n';
    if (csv) {
        j.erase("index");
        j.erase("cases");
        item.texts[1] = CsvLine(Aligned(FlatRow(j, keys_), columns_));
    }
}

}  // namespace velmora::cases
