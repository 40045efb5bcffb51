#include "study/case_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "study/study.h"

namespace velmora::study {

namespace {

[[noreturn]] void Refuse(const char* key, const std::string& message) {
    throw StudyError(StudyError::Kind::InvalidInput, key, message);
}

void Positive(double v, const char* key, const char* what) {
    if (!(v > 0.0) || !std::isfinite(v)) Refuse(key, std::string(what) + " must be greater than zero.");
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

void CheckTable(const Blade& b) {
    const auto& x = b.table_x;
    const auto& h = b.table_h;
    if (x.size() != h.size() || x.size() < 2)
        Refuse("blade.table", "The gap table needs at least two points, each with a position and a gap.");
    if (x.front() != 0.0) Refuse("blade.table", "The gap table must start at the inlet, x = 0.");
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (!std::isfinite(x[k]) || !std::isfinite(h[k]))
            Refuse("blade.table", "The gap table holds a value that is not a number.");
        if (k > 0 && !(x[k] > x[k - 1]))
            Refuse("blade.table", "The positions in the gap table must increase from row to row.");
    }
    if (std::abs(x.back() - b.length) > 1e-9 * b.length)
        Refuse("blade.table", "The gap table must end at the blade length.");
}

void CheckLiquid(const Liquid& l) {
    switch (l.model) {
    case LiquidModel::Newtonian:
        Positive(l.viscosity, "liquid.viscosity", "The viscosity");
        break;
    case LiquidModel::PowerLaw:
        Positive(l.consistency, "liquid.consistency", "The consistency");
        break;
    case LiquidModel::CarreauYasuda:
        Positive(l.zero_shear_viscosity, "liquid.zero_shear_viscosity", "The zero-shear viscosity");
        if (!(l.infinite_shear_viscosity >= 0.0) || !(l.infinite_shear_viscosity <= l.zero_shear_viscosity))
            Refuse("liquid.infinite_shear_viscosity",
                   "The infinite-shear viscosity must lie between zero and the zero-shear viscosity.");
        if (!(l.time_constant >= 0.0) || !std::isfinite(l.time_constant))
            Refuse("liquid.time_constant", "The time constant must be zero or greater.");
        Positive(l.a, "liquid.a", "The Yasuda exponent a");
        break;
    }
    if (l.model != LiquidModel::Newtonian && !(l.index >= 0.2 && l.index <= 2.0))
        Refuse("liquid.index", "The flow index n must lie between 0.2 and 2.");
    if (l.density) Positive(*l.density, "liquid.density", "The density");
    if (l.solids && !(*l.solids >= 0.0 && *l.solids <= 1.0))
        Refuse("liquid.solids", "The solids fraction must lie between 0 and 1.");
}

}  // namespace

void CheckCase(const Case& c) {
    const Blade& b = c.blade;
    Positive(b.length, "blade.length", "The blade length");
    if (b.shape == GapShape::Table) {
        CheckTable(b);
    } else {
        Positive(b.exit_gap, "blade.exit_gap", "The exit gap");
        if (b.angle) {
            if (!(std::abs(*b.angle) < 0.5 * std::acos(-1.0)))
                Refuse("blade.angle", "The blade angle must lie between -90 and 90 degrees.");
            if (!(b.exit_gap + b.length * std::tan(*b.angle) > 0.0))
                Refuse("blade.angle", "At this angle the gap closes before the inlet.");
        } else {
            Positive(b.inlet_gap, "blade.inlet_gap", "The inlet gap");
        }
    }
    CheckLiquid(c.liquid);
    Positive(c.process.speed, "process.speed", "The speed");
    if (!std::isfinite(c.process.inlet_pressure))
        Refuse("process.inlet_pressure", "The inlet pressure must be a number.");
    if (c.process.inlet_pressure < kVacuumPressure)
        Refuse("process.inlet_pressure",
               "The inlet pressure is " + Number(c.process.inlet_pressure) +
                   " Pa gauge, below -101325 Pa: no pond can be emptier than a vacuum.");
    if (c.process.mode == Mode::Load) Positive(c.process.load, "process.load", "The blade load");
    if (c.process.mode == Mode::Target) {
        if (c.process.target_dry_coat_weight) {
            Positive(*c.process.target_dry_coat_weight, "process.target_dry_coat_weight", "The wanted dry coat weight");
            if (!(c.liquid.solids && *c.liquid.solids > 0.0))
                Refuse("liquid.solids", "A wanted dry coat weight needs the liquid's solids fraction, above zero.");
        } else {
            Positive(c.process.target_coat_weight, "process.target_coat_weight", "The wanted coat weight");
        }
        if (!c.liquid.density)
            Refuse("liquid.density", "A wanted coat weight needs the liquid's density.");
        if (c.process.target_unknown == TargetUnknown::Load && !(c.process.load >= 0.0))
            Refuse("process.load", "The blade load must be zero or greater.");
    }
}

void CheckGap(const Gap& gap) {
    if (!(gap.MinGap() > 0.0))
        Refuse(gap.ExitGap() > 0.0 ? "blade.table" : "blade.exit_gap",
               "The gap closes or becomes negative under the blade.");
}

std::vector<std::string> Warnings(std::optional<double> reynolds, double slope, double min_pressure,
                                  bool widening, bool pressure_vanishes) {
    std::vector<std::string> w;
    // The lubrication model holds any pressure; a real film under a gap
    // that opens towards the exit splits or draws air below ambient.
    if (widening && min_pressure < 0.0)
        w.push_back("The gap widens towards the exit: the film may split where the pressure falls below ambient.");
    if (reynolds && *reynolds > kReynoldsLimit)
        w.push_back("The reduced Reynolds number is " + Number(*reynolds) +
                    ", above 0.1: the liquid's inertia is no longer small and the results lose accuracy.");
    if (slope > kSlopeLimit)
        w.push_back("The gap slope is " + Number(slope) +
                    ", above 0.1: the thin-film approximation is strained and the results lose accuracy.");
    if (min_pressure < kVacuumPressure)
        w.push_back("The lowest pressure is " + Number(min_pressure) +
                    " Pa, below -101325 Pa: the liquid would cavitate or the film split there.");
    if (pressure_vanishes)
        w.push_back("The pressure under the blade is zero within its error (a parallel gap without a pond): "
                    "the centre of pressure is given as the blade's middle, the limit of a vanishing tilt.");
    return w;
}

std::string ThinFilmWarning(const std::string& what, double gap) {
    return what + " is " + Number(gap * 1e6) +
           " µm, below 0.5 µm, the narrowest film the engine is built and tested for: the blade and the web "
           "touch at their roughness there and the smooth film no longer holds.";
}

void AddEnvelopeWarnings(Result& r) {
    if (r.inputs.blade.mounting == Mounting::Bent || !(r.exit_gap < kThinFilmGap)) return;
    // A mounted case's film may come from a nested Solve() that gave it already.
    std::string w = ThinFilmWarning("The exit gap", r.exit_gap);
    if (std::find(r.warnings.begin(), r.warnings.end(), w) == r.warnings.end()) r.warnings.push_back(std::move(w));
}

}  // namespace velmora::study
