#include "study/bent_follow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "study/beam.h"
#include "study/study.h"

namespace velmora::study {

namespace {

constexpr int kFollowIntervals = 24;
// The follower's budget, and the film below which running out of it means
// the blade is being pressed onto the web.
constexpr int kFollowSteps = 300;
constexpr int kEngagementSteps = 80;
constexpr double kNearContactGap = 1e-6;

}  // namespace

std::string MicrometreText(double m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g", m * 1e6);
    return buf;
}

namespace {

[[noreturn]] void NotSolved(const char* key, const std::string& why) {
    throw StudyError(StudyError::Kind::NotConverged, key, why);
}

}  // namespace

BentProblem BentProblemOf(const Case& c) {
    const Blade& b = c.blade;
    BentProblem p;
    const double ct = std::cos(b.holder_angle);
    p.compliance = 1.0 / (PlateStiffness(b.modulus, b.thickness, b.poisson) * ct);
    p.length = b.free_length * ct;
    p.slope = std::tan(b.holder_angle);
    p.inlet_pressure = c.process.inlet_pressure;
    p.load = c.process.load;
    p.engagement = b.engagement;
    p.by_load = c.process.mode == Mode::Load;
    if (c.roll.cover_thickness > 0.0) p.cover = c.roll.cover_thickness / c.roll.cover_modulus;
    return p;
}

double BentMinGap(const BentProblem& p, const BentState& s) {
    double m = HUGE_VAL;
    for (std::size_t i = 0; i < s.y.size(); ++i) m = std::min(m, s.Gap(p, i));
    return m;
}

// Newton at the parameters `p` from `s`, then the exit put right: a face that
// lifts before the tip (the pressure would fall below ambient toward it)
// splits the film upstream; a split that moves past the tip ends at the tip.
// The table of the flow curve covers the wall stresses of the state, and a
// margin for the next step's: the follower's steps and Newton's trials move
// the stresses by factors (the table's pieces grow geometrically in the
// stress, so a wide margin costs a few pieces).
constexpr double kStressMargin = 16.0;
void CoverStresses(const BentProblem& p, BentLaw& law, const BentState& s) {
    if (!law.Tabulated()) return;
    double reach = 0.0;
    for (std::size_t i = 0; i < s.y.size(); ++i) {
        double tw, tb;
        law.Stresses(s.q, s.Gap(p, i), tw, tb);
        reach = std::max({reach, std::abs(tw), std::abs(tb)});
    }
    law.Cover(kStressMargin * reach);
}

bool FollowStep(const BentProblem& p, BentLaw& law, int n, BentState& s) {
    constexpr double kLoose = 1e-6;  // the final grids polish the state
    BentState t = s;
    if (!SolveBentSystem(p, law, BentScheme::Simpson, t, kLoose)) return false;
    for (int k = 0; k < 4; ++k) {
        const std::size_t last = t.y.size() - 1;
        if (!t.split && ExitGradient(p, law, t) > 0.0) {
            // Where the gap is twice the coat's thickness on the way to the tip.
            const double h2 = 2.0 * t.q / law.Speed();
            std::size_t j = last;
            while (j > 0 && t.Gap(p, j - 1) > h2) --j;
            if (j == 0) break;  // a suction pond: no split to move to
            const double a = t.Gap(p, j - 1) - h2, b = t.Gap(p, j) - h2;
            const double xe = t.X(j - 1) + (t.X(j) - t.X(j - 1)) * a / (a - b);
            t = Regrid(p, law, t, n, xe, PressureLength(p, t));
            t.split = true;
        } else if (t.split && t.exit > p.length) {
            t = Regrid(p, law, t, n, p.length, PressureLength(p, t));
            t.split = false;
        } else {
            // The grid follows the pressure's length as the film thins.
            const double lam = PressureLength(p, t);
            if (lam > 2.0 * t.scale || lam < 0.5 * t.scale) {
                BentState g = Regrid(p, law, t, n, t.exit, lam);
                if (SolveBentSystem(p, law, BentScheme::Simpson, g, kLoose)) t = std::move(g);
            }
            CoverStresses(p, law, t);
            s = std::move(t);
            return true;
        }
        (void)last;
        if (!SolveBentSystem(p, law, BentScheme::Simpson, t, kLoose)) return false;
    }
    return false;
}

// Follows the blade from rigid (at a positive engagement) to the case's
// stiffness, then to its engagement or its load.
BentState FollowBent(const BentProblem& target, BentLaw& law) {
    const int n = kFollowIntervals;
    const double rise = target.length * target.slope;
    const double e_start = !target.by_load && target.engagement > 0.0 ? target.engagement : 0.02 * rise;
    BentProblem p = target;
    p.compliance = 0.0;
    p.cover = 0.0;
    p.by_load = false;
    p.engagement = e_start;
    BentState s;
    s.exit = target.length;
    s.engagement = e_start;
    s.scale = e_start / target.slope;
    s.grid = GradedGrid(n, s.exit, s.scale);
    s.q = 0.75 * law.Speed() * e_start;
    s.y.assign(s.grid.size(), {});
    // The stresses of the unbent blade's film: the drag's at its exit, twice
    // over for the pressure's share, and the pond's across the inlet.
    law.Cover(2.0 * law.StressScale(e_start) + std::abs(target.inlet_pressure) * (e_start + rise) / target.length);
    const double p0 = 6.0 * law.Viscosity(law.Speed() / e_start) * law.Speed() / (e_start * target.slope);
    for (std::size_t i = 0; i < s.grid.size(); ++i)
        s.y[i][4] = target.inlet_pressure * (1.0 - s.grid[i]) + p0 * s.grid[i] * (1.0 - s.grid[i]);
    if (!FollowStep(p, law, n, s))
        NotSolved("", "The film under the unbent blade could not be solved (engagement " + MicrometreText(e_start) +
                          " µm).");
    // Each step of the follower counts; a film that keeps thinning toward
    // contact would take ever smaller ones.
    int steps = 0;
    auto contact = [&](const char* key) {
        if (BentMinGap(p, s) < kContactGap)
            NotSolved(key, "The blade is pressed onto the web: the film under its face would be thinner than "
                           "1 nm (contact), which this model does not carry.");
        if (BentMinGap(p, s) > 0.1 * target.length)
            NotSolved(key, "The blade floats off the film: its gap would be " + MicrometreText(BentMinGap(p, s)) +
                               " µm, a tenth of the wetted length or more, where the thin film no longer holds.");
        if (++steps > kFollowSteps) {
            if (BentMinGap(p, s) < kNearContactGap)
                NotSolved(key, "The blade is pressed onto the web: its film thins toward contact (below " +
                                   MicrometreText(BentMinGap(p, s)) + " µm after " + std::to_string(kFollowSteps) +
                                   " steps), which this model does not carry.");
            NotSolved(key, "The bent blade's balance could not be followed to this setting in " +
                               std::to_string(kFollowSteps) + " steps (the film at " + MicrometreText(BentMinGap(p, s)) +
                               " µm).");
        }
    };
    // Stiffness: the compliance from 0, first to where the tip would deflect
    // by a third of the gap, then in growing ratios.
    {
        const double w = -s.y[0][3];
        double next = std::min(target.compliance,
                               0.3 * BentMinGap(p, s) / std::max(w * std::pow(target.length, 3) / 3.0, 1e-300));
        double cur = 0.0, ratio = 10.0;
        while (cur < target.compliance) {
            BentProblem q = p;
            q.compliance = next;
            BentState t = s;
            if (FollowStep(q, law, n, t)) {
                s = std::move(t);
                p = q;
                cur = next;
                ratio = std::min(ratio * ratio, 1e4);
                next = std::min(target.compliance, cur * ratio);
            } else if (cur == 0.0) {
                contact("blade.modulus");
                next /= 10.0;
                if (next < 1e-12 * target.compliance) NotSolved("blade.modulus", "The bent blade's film could not be followed from a rigid blade.");
            } else {
                contact("blade.modulus");
                ratio = std::sqrt(ratio);
                if (ratio < 1.0001)
                    NotSolved("blade.modulus", "The bent blade's balance could not be followed to this stiffness.");
                next = std::min(target.compliance, cur * ratio);
            }
        }
        p.compliance = target.compliance;
    }
    // A soft roll's cover: its compliance from 0 in the same way, first to
    // where the pressure would open the gap by a third.
    if (target.cover > 0.0) {
        double pmax = std::abs(target.inlet_pressure);
        for (const auto& y : s.y) pmax = std::max(pmax, std::abs(y[4]));
        double next = std::min(target.cover, 0.3 * BentMinGap(p, s) / std::max(pmax, 1e-300));
        double cur = 0.0, ratio = 10.0;
        while (cur < target.cover) {
            BentProblem q = p;
            q.cover = next;
            BentState t = s;
            if (FollowStep(q, law, n, t)) {
                s = std::move(t);
                p = q;
                cur = next;
                ratio = std::min(ratio * ratio, 1e4);
                next = std::min(target.cover, cur * ratio);
            } else {
                contact("roll.cover_modulus");
                if (cur == 0.0) {
                    next /= 10.0;
                    if (next < 1e-12 * target.cover)
                        NotSolved("roll.cover_modulus", "The bent blade's film could not be followed from a rigid roll.");
                } else {
                    ratio = std::sqrt(ratio);
                    if (ratio < 1.0001)
                        NotSolved("roll.cover_modulus", "The bent blade's balance could not be followed to this cover.");
                    next = std::min(target.cover, cur * ratio);
                }
            }
        }
        p.cover = target.cover;
    }
    if (!target.by_load) {
        // The engagement, in steps that grow while they succeed.
        double step = -0.3 * BentMinGap(p, s);
        int tries = 0;
        while (s.engagement != target.engagement && tries++ < kEngagementSteps) {
            const double want = target.engagement - s.engagement;
            if ((want > 0) != (step > 0)) step = -step;
            const double e = std::abs(want) <= std::abs(step) ? target.engagement : s.engagement + step;
            BentProblem q = p;
            q.engagement = e;
            BentState t = s;
            t.engagement = e;
            if (FollowStep(q, law, n, t)) {
                s = std::move(t);
                p = q;
                contact("blade.engagement");
                step *= 1.6;
            } else {
                step *= 0.5;
                contact("blade.engagement");
                if (std::abs(step) < 1e-6 * BentMinGap(p, s)) break;
            }
        }
        if (s.engagement == target.engagement) return s;
        // The film turns with the engagement here (the steps shrink at the
        // turn): follow the load instead, which keeps rising as the holder
        // moves into the web, until the engagement is passed; then the
        // engagement from the nearer side.
        const bool inward = target.engagement < s.engagement;
        BentProblem q = p;
        q.by_load = true;
        double ratio = inward ? 1.1 : 1.0 / 1.1;
        BentState near = s;
        while (inward ? s.engagement > target.engagement : s.engagement < target.engagement) {
            q.load = -s.y[0][3] * ratio;
            BentState t = s;
            if (FollowStep(q, law, n, t)) {
                near = std::move(s);
                s = std::move(t);
                contact("blade.engagement");
                ratio = inward ? std::min(ratio * ratio, 2.0) : std::max(ratio * ratio, 0.5);
            } else {
                ratio = std::sqrt(ratio);
                contact("blade.engagement");
                if (std::abs(std::log(ratio)) < 1e-9)
                    NotSolved("blade.engagement", "The bent blade's balance could not be followed to this engagement "
                                                  "(the film at " + MicrometreText(BentMinGap(p, s)) + " µm).");
            }
        }
        for (BentState* from : {&s, &near}) {
            BentState t = *from;
            t.engagement = target.engagement;
            p.engagement = target.engagement;
            if (FollowStep(p, law, n, t)) return t;
        }
        NotSolved("blade.engagement", "The bent blade's balance could not be found at this engagement (the film "
                                      "near it at " + MicrometreText(BentMinGap(p, s)) + " µm).");
    }
    // The load, in growing ratios from the film's load at the start. As the
    // blade lifts off, the pressure falls linearly from the pond's: no load
    // below that share p_in L / 2 has a balance.
    const double pond = 0.5 * target.inlet_pressure * target.length;
    if (target.load <= pond)
        NotSolved("process.load", "No engagement carries a blade load of " + std::to_string(std::lround(target.load)) +
                                      " N/m: as the blade lifts off, the load falls only to the pond pressure's share, " +
                                      std::to_string(std::lround(pond)) + " N/m.");
    p.by_load = true;
    double cur = -s.y[0][3], ratio = target.load / cur;
    while (cur != target.load) {
        const double want = target.load / cur;
        const double f = std::abs(std::log(want)) <= std::abs(std::log(ratio)) ? target.load : cur * ratio;
        BentProblem q = p;
        q.load = f;
        BentState t = s;
        if (FollowStep(q, law, n, t)) {
            s = std::move(t);
            p = q;
            cur = f;
            contact("process.load");
            ratio = std::pow(ratio, 2.0);
            if ((target.load / cur > 1.0) != (ratio > 1.0)) ratio = 1.0 / ratio;
        } else {
            ratio = std::sqrt(ratio);
            contact("process.load");
            if (std::abs(std::log(ratio)) < 1e-6)
                NotSolved("process.load", "The bent blade's balance could not be followed to this load.");
        }
        if (ratio == 1.0) ratio = target.load / cur;
    }
    return s;
}

}  // namespace velmora::study
