#pragma once
// The fields of a case's and a result's JSON (result_json.h), in order, told
// to a writer one at a time: the one list that the JSON objects, a sweep's
// JSON lines and its CSV rows are all written from. Nothing is allocated
// here, so a writer that allocates nothing writes a case without the heap.
//
// A writer `out` has:
//   out.Open(name) ... out.Close()    a nested object
//   out.Number(name, double)
//   out.Null(name)                    an optional figure without a value
//   out.Text(name, std::string_view)  a choice's name
//   out.Pairs(name, n, at)            a list of n [a, b] pairs, at(i) -> std::pair<double, double>
//   out.Texts(name, const std::vector<std::string>&)
// names are std::string_view.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "cases/case_file.h"
#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::cases {

// The keys CaseKeys(c) names, without allocating.
struct WrittenKeys {
    std::array<const study::CaseKey*, 128> keys{};
    std::size_t count = 0;
};
inline WrittenKeys KeysWritten(const study::Case& c) {
    WrittenKeys w;
    for (const study::CaseKey& k : study::CaseKeys()) {
        if (!WritesKey(k, c)) continue;
        if (w.count == w.keys.size()) throw std::logic_error("the table of case keys outgrew WrittenKeys");
        w.keys[w.count++] = &k;
    }
    return w;
}

inline std::string_view SectionOf(std::string_view key) { return key.substr(0, key.find('.')); }
inline std::string_view NameOf(std::string_view key) { return key.substr(key.find('.') + 1); }

// The value of a written numeric key (KeySlot reads through a mutable case; nothing is changed).
inline double NumberOf(const study::CaseKey& k, const study::Case& c) {
    const study::KeySlot s = k.slot(const_cast<study::Case&>(c));
    return s.plain ? *s.plain : **s.optional;
}

// The inputs: by section, each section where its first key is, the keys in
// table order; a gap table's points at the end of "blade".
template <class Out>
void VisitCase(const study::Case& c, Out& out) {
    const WrittenKeys w = KeysWritten(c);
    bool blade = false;
    const auto table = [&] {
        out.Pairs("table", std::min(c.blade.table_x.size(), c.blade.table_h.size()),
                  [&](std::size_t i) { return std::pair{c.blade.table_x[i], c.blade.table_h[i]}; });
    };
    const bool tabled = c.blade.shape == study::GapShape::Table;
    for (std::size_t i = 0; i < w.count; ++i) {
        const std::string_view section = SectionOf(w.keys[i]->key);
        bool seen = false;
        for (std::size_t j = 0; j < i && !seen; ++j) seen = SectionOf(w.keys[j]->key) == section;
        if (seen) continue;
        out.Open(section);
        for (std::size_t j = i; j < w.count; ++j) {
            const study::CaseKey& k = *w.keys[j];
            if (SectionOf(k.key) != section) continue;
            if (k.kind == study::KeyKind::Choice) out.Text(NameOf(k.key), k.choices[k.read_choice(c)]);
            else out.Number(NameOf(k.key), NumberOf(k, c));
        }
        if (section == "blade") {
            blade = true;
            if (tabled) table();
        }
        out.Close();
    }
    if (tabled && !blade) {
        out.Open("blade");
        table();
        out.Close();
    }
}

template <class Out>
void VisitBending(const study::BladeBending& b, Out& out) {
    out.Number("tip_deflection", b.tip_deflection);
    out.Number("tip_rotation", b.tip_rotation);
    out.Number("holder_force", b.holder_force);
    out.Number("holder_moment", b.holder_moment);
    out.Number("engagement", b.engagement);
    out.Number("film_angle", b.film_angle);
    out.Number("stiffness", b.stiffness);
    out.Number("wetted_length", b.wetted_length);
    out.Number("min_gap", b.min_gap);
    out.Open("errors");
    out.Number("tip_deflection", b.errors.tip_deflection);
    out.Number("tip_rotation", b.errors.tip_rotation);
    out.Number("holder_force", b.errors.holder_force);
    out.Number("holder_moment", b.errors.holder_moment);
    out.Number("engagement", b.errors.engagement);
    out.Number("exit_gap", b.errors.exit_gap);
    out.Number("film_angle", b.errors.film_angle);
    out.Number("wetted_length", b.errors.wetted_length);
    out.Number("min_gap", b.errors.min_gap);
    out.Close();
    out.Pairs("shape", std::min(b.s.size(), b.w.size()), [&](std::size_t i) { return std::pair{b.s[i], b.w[i]}; });
}

template <class Out>
void VisitCover(const study::CoverDeflection& c, Out& out) {
    out.Number("max_deflection", c.max_deflection);
    out.Number("max_strain", c.max_strain);
    out.Number("error", c.error);
    out.Pairs("deflection", std::min(c.x.size(), c.deflection.size()),
              [&](std::size_t i) { return std::pair{c.x[i], c.deflection[i]}; });
}

template <class Out>
void VisitResult(const study::Result& r, Out& out) {
    const auto optional = [&](std::string_view name, const std::optional<double>& v) {
        if (v) out.Number(name, *v);
        else out.Null(name);
    };
    out.Open("inputs");
    VisitCase(r.inputs, out);
    out.Close();
    out.Number("flow_rate", r.flow_rate);
    out.Number("wet_thickness", r.wet_thickness);
    optional("wet_coat_weight", r.wet_coat_weight);
    optional("dry_coat_weight", r.dry_coat_weight);
    out.Number("load", r.load);
    out.Number("centre_of_pressure", r.centre_of_pressure);
    out.Number("max_pressure", r.max_pressure);
    out.Number("max_pressure_at", r.max_pressure_at);
    out.Number("web_shear_force", r.web_shear_force);
    out.Number("blade_shear_force", r.blade_shear_force);
    out.Number("blade_force", r.blade_force);
    out.Number("exit_gap", r.exit_gap);
    out.Number("min_shear_rate", r.min_shear_rate);
    out.Number("max_shear_rate", r.max_shear_rate);
    out.Number("min_viscosity", r.min_viscosity);
    out.Number("max_viscosity", r.max_viscosity);
    out.Pairs("backflow", r.backflow.size(), [&](std::size_t i) { return r.backflow[i]; });
    out.Number("error_estimate", r.error_estimate);
    out.Texts("warnings", r.warnings);
    if (r.bending) {
        out.Open("bending");
        VisitBending(*r.bending, out);
        out.Close();
    }
    if (r.cover) {
        out.Open("cover");
        VisitCover(*r.cover, out);
        out.Close();
    }
}

}  // namespace velmora::cases
