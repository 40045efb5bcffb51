#include "study/bent_rigid.h"

#include <algorithm>
#include <cmath>

#include "study/bent_follow.h"
#include "study/study.h"

namespace velmora::study {

std::optional<RigidReference> RigidOf(const Case& c, const BentProblem& p) {
    if (c.roll.cover_thickness > 0.0) return std::nullopt;
    Case g = c;
    g.blade.mounting = Mounting::Rigid;
    g.blade.shape = GapShape::Plane;
    g.blade.length = p.length;
    g.blade.angle = c.blade.holder_angle;
    if (c.process.mode == Mode::Gap) {
        if (!(c.blade.engagement > 0.0)) return std::nullopt;
        g.blade.exit_gap = c.blade.engagement;
    }
    Result r;
    try {
        r = Solve(g);
    } catch (const StudyError&) {
        return std::nullopt;  // no rigid film here: the bent film stands alone
    }
    RigidReference out;
    BentFigures &v = out.value, &e = out.error;
    v.flow_rate = r.flow_rate;
    e.flow_rate = r.errors.flow_rate;
    v.load = r.load;
    e.load = r.errors.load;
    v.moment = r.load * r.centre_of_pressure;
    e.moment = std::abs(r.load) * r.errors.centre_of_pressure + std::abs(r.centre_of_pressure) * r.errors.load;
    v.wetted_length = p.length;
    v.exit_gap = v.min_gap = v.engagement = r.exit_gap;
    e.exit_gap = e.min_gap = e.engagement = r.errors.exit_gap;
    v.inlet_gap = r.inlet_gap;
    e.inlet_gap = r.errors.exit_gap;
    v.max_pressure = r.max_pressure;
    e.max_pressure = r.errors.max_pressure;
    v.min_pressure = r.min_pressure;
    e.min_pressure = r.errors.min_pressure;
    v.web_shear_force = r.web_shear_force;
    e.web_shear_force = r.errors.web_shear_force;
    v.blade_shear_force = r.blade_shear_force;
    e.blade_shear_force = r.errors.blade_shear_force;
    return out;
}

double DeflectionShare(const BentProblem& p, const BentState& s) {
    double d = 0.0;
    for (const auto& y : s.y) d = std::max(d, std::abs(y[0]));
    return d / BentMinGap(p, s);
}

}  // namespace velmora::study
