// Case keys and case files written back: the keys a case uses, and its TOML.
#include <sstream>

#include "cases/case_file.h"
#include "cases/gap_table.h"
#include "cases/units.h"
#include "study/case_keys.h"

namespace velmora::cases {

using study::CaseKey;
using study::FindCaseKey;
using study::KeyKind;
using study::Need;

namespace {

std::string_view ShortName(std::string_view key) { return key.substr(key.find('.') + 1); }

// The key that names a gap table's file.
std::string_view TableKey() {
    for (const CaseKey& k : study::CaseKeys()) {
        if (k.kind == KeyKind::TablePath) return k.key;
    }
    return {};
}

std::string Quoted(const std::string& text) {
    std::string q = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

void WriteField(std::ostringstream& out, const study::Case& c, std::string_view key) {
    const CaseKey& field = *FindCaseKey(key);
    out << key.substr(key.find('.') + 1) << " = ";
    if (field.kind == KeyKind::Choice) {
        out << Quoted(std::string(field.choices[field.read_choice(c)])) << '\n';
        return;
    }
    const double v = study::GetQuantity(c, std::string(key));
    if (field.kind == KeyKind::Number) {
        out << ShortestText(v) << '\n';
    } else {
        out << Quoted(FormatQuantity(v, field.dimension)) << '\n';
    }
}

}  // namespace

bool IsSweepableKey(const std::string& key) {
    const CaseKey* k = FindCaseKey(key);
    return k != nullptr && study::IsNumeric(*k);
}

bool WritesKey(const CaseKey& k, const study::Case& c) {
    // A table's points are the case's; the file that held them is not.
    if (k.kind == KeyKind::TablePath || !study::HoldsValue(k, c)) return false;
    switch (study::NeedIn(k, c)) {
    case Need::Refused:
    case Need::Ignored:
        return false;
    case Need::Either:
        // Of two ways to give one thing, the one with an optional value when it is set.
        return study::HasOptionalValue(k) || !study::HoldsValue(*FindCaseKey(k.partner), c);
    default:
        return true;
    }
}

std::vector<std::string> CaseKeys(const study::Case& c) {
    std::vector<std::string> keys;
    for (const CaseKey& k : study::CaseKeys()) {
        if (WritesKey(k, c)) keys.emplace_back(k.key);
    }
    return keys;
}

std::string ChoiceText(const study::Case& c, const std::string& key) {
    const CaseKey* k = FindCaseKey(key);
    if (k == nullptr || k->kind != KeyKind::Choice) return "";
    return std::string(k->choices[k->read_choice(c)]);
}

std::string CaseToml(const study::Case& c, const std::vector<study::SweepAxis>& axes, const std::string& table_file) {
    std::ostringstream out;
    std::string section;
    for (const std::string& key : CaseKeys(c)) {
        const std::string s = key.substr(0, key.find('.'));
        if (s != section) {
            out << (section.empty() ? "" : "\n") << "[" << s << "]\n";
            section = s;
        }
        const CaseKey& field = *FindCaseKey(key);
        const Need need = study::NeedIn(field, c);
        if (need == Need::FromTable) {
            out << ShortName(TableKey()) << " = " << Quoted(table_file) << '\n';
            continue;
        }
        // What the engine solves is not part of the case.
        if (need == Need::Solved) continue;
        WriteField(out, c, key);
    }
    if (!axes.empty()) {
        out << "\n[sweep]\nvary = [\n";
        for (const study::SweepAxis& a : axes) {
            const CaseKey& field = *FindCaseKey(a.key);
            const auto text = [&](double v) {
                return field.kind == KeyKind::Number ? ShortestText(v) : Quoted(FormatQuantity(v, field.dimension));
            };
            out << "  { key = " << Quoted(a.key);
            if (a.range) {
                out << ", from = " << text(a.range->from) << ", to = " << text(a.range->to)
                    << ", count = " << a.range->count << (a.range->log ? ", scale = \"log\"" : "");
            } else {
                out << ", values = [";
                for (std::size_t i = 0; i < a.values.size(); ++i) out << (i ? ", " : "") << text(a.values[i]);
                out << "]";
            }
            if (!a.follows.empty()) out << ", follows = " << Quoted(a.follows);
            out << " },\n";
        }
        out << "]\n";
    }
    return out.str();
}

std::string TableCsv(const study::Case& c) {
    GapTable table{c.blade.table_x, c.blade.table_h, {}};
    return GapTableCsv(table);
}

}  // namespace velmora::cases
