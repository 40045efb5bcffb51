#include "study/mounting.h"

#include <cmath>

#include "study/bent_blade.h"
#include "study/bracket_root.h"
#include "study/elastic_blade.h"
#include "study/gap.h"
#include "study/mounted_target.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {

namespace {

[[noreturn]] void Refuse(const char* key, const char* message) {
    throw StudyError(StudyError::Kind::InvalidInput, key, message);
}

void Positive(double v, const char* key, const char* message) {
    if (!(v > 0.0) || !std::isfinite(v)) Refuse(key, message);
}

bool SoftRoll(const Case& c) { return c.roll.cover_thickness > 0.0; }

// The film of a rigid blade's gap over the case's roll.
Result FilmOnRoll(const Case& c) {
    Case g = c;
    g.blade.mounting = Mounting::Rigid;
    g.process.mode = Mode::Gap;
    if (!SoftRoll(g)) return Solve(g);
    return SolveOnRoll(g);
}

// The case of a load mode as solved: the blade at its tilt with the rigid
// gap's exit gap h0 (a half-space cover's exit gap is wider) and the inlet
// gap that follows, as the rigid engine's load mode gives it.
Case Solved(const Case& c, const Blade& tilted, double h0) {
    Case out = c;
    out.blade = tilted;
    out.blade.exit_gap = h0;
    if (tilted.shape != GapShape::Table) out.blade.inlet_gap = Gap(tilted, h0, false).InletGap();
    return out;
}

// Load mode over a soft roll: the exit gap whose film carries the load (the
// blade keeps its tilt, as in the rigid engine's load mode).
Result LoadedOnRoll(const Case& c) {
    Case g = c;
    if (!g.blade.angle && g.blade.shape != GapShape::Table)
        g.blade.angle = std::atan((c.blade.inlet_gap - c.blade.exit_gap) / c.blade.length);
    const double floor = g.blade.shape == GapShape::Table ? 0.0 : std::max(0.0, -g.blade.length * std::tan(*g.blade.angle));
    Result last;
    double at = NAN;
    auto solve = [&](double t) {
        Case s = g;
        s.blade.exit_gap = floor + std::exp(t);
        last = FilmOnRoll(s);
        at = t;
        return std::log(last.load / c.process.load);
    };
    auto g_of = [&](double t) {
        try {
            return solve(t);
        } catch (const StudyError&) {
            // The case itself was checked: a trial gap that closes, touches
            // the cover or whose film fails is too narrow for this search.
            return HUGE_VAL;
        }
    };
    if (g.blade.shape == GapShape::Table)
        Refuse("blade.shape", "Load mode over a soft roll needs a plane or exponential gap.");
    // The exit gap solved with the film, in one Newton iteration; where that
    // fails, the bracketed search over the exit gap below.
    try {
        Case l = g;
        l.blade.mounting = Mounting::Rigid;
        l.process.mode = Mode::Load;
        Result r = SolveOnRoll(l);
        if (std::abs(std::log(r.load / c.process.load)) < 1e-9 && r.exit_gap > floor) {
            r.inputs = Solved(c, g.blade, r.inputs.blade.exit_gap);
            return r;
        }
    } catch (const StudyError& e) {
        // A load the film cannot carry at any gap is final; otherwise the
        // search below decides, with its own messages.
        if (e.key() == "process.load") throw;
    }
    double t;
    try {
        t = BracketRoot(g_of, std::log(std::max(c.blade.exit_gap - floor, 1e-9)), 0.5, 1e-13,
                        "No exit gap carries this blade load over the soft roll.");
    } catch (const StudyError& e) {
        throw StudyError(e.kind(), "process.load", e.what());
    }
    if (at != t) solve(t);
    // A bracket that closed on the edge of a gap whose film fails is no balance.
    if (!(std::abs(std::log(last.load / c.process.load)) < 1e-9))
        throw StudyError(StudyError::Kind::NotConverged, "process.load",
                         "No exit gap carries this blade load over the soft roll: below the last gap that "
                         "carried " + std::to_string(static_cast<long>(std::lround(last.load))) +
                             " N/m the film over the cover could not be solved.");
    last.inputs = Solved(c, g.blade, last.inputs.blade.exit_gap);
    return last;
}

}  // namespace

bool IsMounted(const Case& c) { return c.blade.mounting != Mounting::Rigid || SoftRoll(c); }

void CheckMounting(const Case& c) {
    const Blade& b = c.blade;
    if (!(c.roll.cover_thickness >= 0.0) || !std::isfinite(c.roll.cover_thickness))
        Refuse("roll.cover_thickness", "The cover thickness must be zero (a rigid roll) or greater.");
    if (SoftRoll(c)) Positive(c.roll.cover_modulus, "roll.cover_modulus", "The cover modulus must be greater than zero.");
    if (b.mounting == Mounting::Rigid) return;
    if (b.mounting == Mounting::Bent && SoftRoll(c) && c.roll.compliance == Compliance::HalfSpace)
        Refuse("roll.compliance", "A bent blade over a half-space cover is not available: the bent film takes a "
                                  "Winkler cover (roll.compliance = \"winkler\"), or give the roll no cover.");
    if (b.mounting == Mounting::Bevel && b.shape == GapShape::Table)
        Refuse("blade.shape", "Bevel mounting needs a plane or exponential bevel face, not a gap table.");
    Positive(b.thickness, "blade.thickness", "The blade thickness must be greater than zero.");
    Positive(b.free_length, "blade.free_length", "The blade's free length must be greater than zero.");
    Positive(b.modulus, "blade.modulus", "The blade's modulus must be greater than zero.");
    if (!(b.poisson > -1.0 && b.poisson < 0.5))
        Refuse("blade.poisson", "Poisson's ratio must lie between -1 and 0.5.");
    if (!(b.holder_angle > 0.0 && b.holder_angle < 0.5 * M_PI))
        Refuse("blade.holder_angle", "The holder angle must lie between 0 and 90 degrees.");
    if (b.mounting == Mounting::Bevel && !(b.bevel_angle >= 0.0 && b.bevel_angle < 0.5 * M_PI))
        Refuse("blade.bevel_angle", "The bevel angle must lie between 0 and 90 degrees.");
    if (!std::isfinite(b.engagement)) Refuse("blade.engagement", "The engagement must be a number.");
    // The holder placed by position: gap mode, and target mode for the
    // speed without a load (study/mounted_target.h).
    const bool by_position = c.process.mode == Mode::Gap ||
                             (c.process.mode == Mode::Target && c.process.target_unknown == TargetUnknown::Speed &&
                              !(c.process.load > 0.0));
    if (b.mounting == Mounting::Bent && by_position &&
        !(b.engagement + b.free_length * std::sin(b.holder_angle) > 0.0))
        Refuse("blade.engagement", "The holder would stand in the web: with a bent blade the engagement must lie "
                                   "above minus the free length times the sine of the holder angle.");
    if (c.process.mode == Mode::Load) Positive(c.process.load, "process.load", "The blade load must be greater than zero.");
}

Result SolveMounted(const Case& c) {
    CheckMounting(c);
    if (c.process.mode == Mode::Target) return SolveMountedTarget(c, [](const Case& s) { return SolveMounted(s); });
    if (c.blade.mounting == Mounting::Bent) return SolveBent(c);
    if (c.blade.mounting == Mounting::Bevel) {
        auto film = [&](double exit_gap, double angle) {
            Case g = c;
            g.blade.exit_gap = exit_gap;
            g.blade.angle = angle;
            return FilmOnRoll(g);
        };
        auto loaded = [&](double angle, double start) {
            Case g = c;
            g.blade.mounting = Mounting::Rigid;
            g.blade.exit_gap = start;
            g.blade.angle = angle;
            return SoftRoll(g) ? LoadedOnRoll(g) : Solve(g);
        };
        return SolveBevel(c, film, loaded);
    }
    return c.process.mode == Mode::Load ? LoadedOnRoll(c) : FilmOnRoll(c);
}

}  // namespace velmora::study
