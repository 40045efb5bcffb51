// The quadratures of any liquid's film over a Winkler cover (study/roll_law.h)
// against the collocation (the second discretisation, CollocateOnRoll) over
// shear-thinning and -thickening cases drawn across the roll's ranges,
// against the Newtonian quadratures (whose cubic is worked out in closed
// form), and against the first-order perturbation in t_c/E*.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "study/local_flow.h"
#include "study/roll_law.h"
#include "study/roll_newtonian.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {
namespace {

// Covers 0.5-10 mm of 5 MPa-10 GPa, plane gaps 5-50 um converging up to 4
// times over 0.3-3 mm (a few widening), 0.5-20 m/s, a pond's pressure now
// and then, gap and load modes; liquid 0 Newtonian, 1 power law, 2 Carreau-Yasuda.
Case Draw(std::mt19937& rng, int k, int liquid) {
    auto draw = [&](double lo, double hi) { return lo * std::pow(hi / lo, std::uniform_real_distribution<>(0, 1)(rng)); };
    Case c;
    c.blade.length = draw(0.3e-3, 3e-3);
    c.blade.exit_gap = draw(5e-6, 50e-6);
    c.blade.inlet_gap = c.blade.exit_gap * (k % 10 == 9 ? draw(0.5, 1.0) : draw(1.0, 4.0));
    c.liquid.viscosity = draw(0.01, 0.5);
    c.process.speed = draw(0.5, 20);
    c.roll.cover_thickness = draw(0.5e-3, 10e-3);
    c.roll.cover_modulus = draw(5e6, 1e10);
    if (k % 5 == 1) c.process.inlet_pressure = draw(1e3, 1e5);
    if (liquid == 1) {
        c.liquid.model = LiquidModel::PowerLaw;
        c.liquid.consistency = c.liquid.viscosity;
        c.liquid.index = draw(0.5, 1.5);
    } else if (liquid == 2) {
        c.liquid.model = LiquidModel::CarreauYasuda;
        c.liquid.zero_shear_viscosity = c.liquid.viscosity;
        c.liquid.infinite_shear_viscosity = 0.01 * c.liquid.viscosity;
        c.liquid.time_constant = draw(1e-6, 1e-3);
        c.liquid.index = draw(0.4, 0.9);
    }
    if (k % 4 == 3 && c.blade.inlet_gap > c.blade.exit_gap) {
        c.process.mode = Mode::Load;
        c.blade.angle = std::atan((c.blade.inlet_gap - c.blade.exit_gap) / c.blade.length);
        c.process.load = draw(10, 500);
    }
    return c;
}

// |v - w| within both estimates, and the estimate small.
void ExpectWithin(const std::string& what, double v, double e, double w, double we, double scale = 0) {
    EXPECT_LE(std::abs(v - w), e + we + 1e-11 * std::abs(w)) << what << " " << v << " " << w;
    EXPECT_LT(e, 1e-8 * std::max(std::abs(w), scale) + 1e-300) << what;
}

TEST(RollLaw, AgreesWithTheCollocationAcrossTheRanges) {
    std::mt19937 rng(2026);
    int fast = 0, compared = 0, soft = 0, refused = 0;
    for (int k = 0; k < 48; ++k) {
        const int liquid = 1 + k % 2;
        const Case c = Draw(rng, k, liquid);
        const std::string what = "case " + std::to_string(k);
        std::optional<Result> quick;
        try {
            quick = SolveLawOnWinkler(c);
        } catch (const StudyError& e) {
            // Only a load beyond every gap's is refused: the collocation's
            // film at a twentieth of the drawn exit gap carries less too.
            ASSERT_EQ(e.key(), "process.load") << what << ": " << e.what();
            ASSERT_EQ(c.process.mode, Mode::Load) << what;
            Case tight = c;
            tight.process.mode = Mode::Gap;
            tight.blade.exit_gap = 0.05 * c.blade.exit_gap;
            try {
                EXPECT_LT(CollocateOnRoll(tight).load, c.process.load) << what;
                ++refused;
            } catch (const StudyError&) {
                // the collocation does not resolve so narrow a gap under this cover
            }
            continue;
        }
        if (!quick) continue;
        ++fast;
        Result ref;
        try {
            ref = CollocateOnRoll(c);
        } catch (const StudyError&) {
            continue;  // the collocation does not resolve this cover: nothing to compare
        }
        ++compared;
        const Result& r = *quick;
        if (r.cover->max_deflection > 0.1 * c.blade.exit_gap) ++soft;
        ExpectWithin(what + " Q", r.flow_rate, r.errors.flow_rate, ref.flow_rate, ref.errors.flow_rate);
        ExpectWithin(what + " W", r.load, r.errors.load, ref.load, ref.errors.load);
        ExpectWithin(what + " x_c", r.centre_of_pressure, r.errors.centre_of_pressure, ref.centre_of_pressure,
                     ref.errors.centre_of_pressure, c.blade.length);
        ExpectWithin(what + " web shear", r.web_shear_force, r.errors.web_shear_force, ref.web_shear_force,
                     ref.errors.web_shear_force);
        ExpectWithin(what + " blade shear", r.blade_shear_force, r.errors.blade_shear_force, ref.blade_shear_force,
                     ref.errors.blade_shear_force);
        const double peak = std::max(std::abs(ref.max_pressure), std::abs(ref.min_pressure));
        // The power law's flow law has a kink where a wall's stress changes
        // sign: there the collocation converges only algebraically, and its
        // peak pressure is good to some 1e-8.
        const bool kinked = c.liquid.model == LiquidModel::PowerLaw;
        EXPECT_LE(std::abs(r.max_pressure - ref.max_pressure),
                  r.errors.max_pressure + ref.errors.max_pressure + (kinked ? 1e-7 : 1e-10) * peak) << what;
        EXPECT_NEAR(r.max_pressure_at, ref.max_pressure_at, 1e-6 * c.blade.length) << what;
        EXPECT_NEAR(r.exit_gap / ref.exit_gap - 1, 0, 1e-9) << what;
        if (c.process.mode == Mode::Load) { EXPECT_NEAR(r.load / c.process.load - 1, 0, 1e-9) << what; }
        ASSERT_EQ(r.backflow.size(), ref.backflow.size()) << what;
        for (std::size_t i = 0; i < r.backflow.size(); ++i) {
            EXPECT_NEAR(r.backflow[i].first, ref.backflow[i].first, 1e-7 * c.blade.length) << what;
            EXPECT_NEAR(r.backflow[i].second, ref.backflow[i].second, 1e-7 * c.blade.length) << what;
        }
        for (std::size_t i = 0; i < r.cover->x.size(); i += 20)
            EXPECT_NEAR(r.cover->pressure[i], ref.cover->pressure[i], 1e-6 * peak) << what << " station " << i;
        EXPECT_EQ(r.warnings.size(), ref.warnings.size()) << what;
    }
    // Most drawn cases are the quadratures', soft covers among them.
    EXPECT_GT(fast, 36);
    EXPECT_GT(compared, 30);
    EXPECT_GT(soft, 4);
    EXPECT_GT(refused, 0);
}

// The same equations for a Newtonian liquid through the local flow law and
// through the closed-form cubic of study/roll_newtonian.h.
TEST(RollLaw, NewtonianAgreesWithTheCubic) {
    std::mt19937 rng(77);
    int both = 0;
    for (int k = 0; k < 80; ++k) {
        const Case c = Draw(rng, k, 0);
        const std::string what = "case " + std::to_string(k);
        std::optional<Result> cubic;
        try {
            cubic = SolveNewtonianOnWinkler(c);
        } catch (const StudyError&) {
            continue;  // a load no gap carries
        }
        const std::optional<Result> law = SolveLawOnWinkler(c);
        if (!cubic || !law) continue;
        ++both;
        ExpectWithin(what + " Q", law->flow_rate, law->errors.flow_rate, cubic->flow_rate, cubic->errors.flow_rate);
        ExpectWithin(what + " W", law->load, law->errors.load, cubic->load, cubic->errors.load);
        ExpectWithin(what + " blade shear", law->blade_shear_force, law->errors.blade_shear_force,
                     cubic->blade_shear_force, cubic->errors.blade_shear_force);
        EXPECT_NEAR(law->exit_gap / cubic->exit_gap - 1, 0, 1e-9) << what;
        EXPECT_NEAR(law->max_pressure_at, cubic->max_pressure_at, 1e-7 * c.blade.length) << what;
    }
    EXPECT_GT(both, 60);
}

// A power-law film, h = h_r + c p: Q = Q0 + c Q1 + O(c^2) with
// Q1 = -int G_h p0 dx / int G_q dx along the rigid film (p0 its pressure,
// G_h and G_q the flow law's slopes there), by Simpson's rule here.
TEST(RollLaw, FirstOrderInTheCoverCompliance) {
    Case c;
    c.blade.length = 1e-3;
    c.blade.exit_gap = 10e-6;
    c.blade.inlet_gap = 30e-6;
    c.liquid.model = LiquidModel::PowerLaw;
    c.liquid.consistency = 0.3;
    c.liquid.index = 0.7;
    c.process.speed = 10;
    c.roll.cover_thickness = 2e-3;
    Case rigid = c;
    rigid.roll.cover_thickness = 0;
    const double q0 = Solve(rigid).flow_rate;
    const LocalFlowLaw law(Rheology(c.liquid), c.process.speed, false);
    const int n = 4000;
    const double len = c.blade.length, dx = len / n;
    auto h = [&](double x) { return c.blade.inlet_gap + (c.blade.exit_gap - c.blade.inlet_gap) * x / len; };
    double p = 0, num = 0, den = 0;
    for (int i = 0; i <= n; ++i) {
        const double x = i * dx, w = (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2)) * dx / 3;
        const LocalFlow at = law.Invert(q0, h(x), nullptr, true);
        num += w * at.dgradient_dh * p;
        den += w * at.dgradient_dq;
        if (i < n) {  // p to the next node by Simpson on the half step
            const double g0 = at.gradient, g1 = law.Invert(q0, h(x + 0.5 * dx)).gradient,
                         g2 = law.Invert(q0, h(x + dx)).gradient;
            p += dx / 6 * (g0 + 4 * g1 + g2);
        }
    }
    const double q1 = -num / den;
    double previous = 0;
    for (double modulus : {4e9, 8e9, 16e9}) {
        c.roll.cover_modulus = modulus;
        const std::optional<Result> r = SolveLawOnWinkler(c);
        ASSERT_TRUE(r) << modulus;
        const double miss = std::abs((r->flow_rate - q0) / (c.roll.cover_thickness / modulus) / q1 - 1);
        EXPECT_LT(miss, 0.05) << modulus;
        if (previous > 0) { EXPECT_NEAR(previous / miss, 2.0, 0.2) << "first order, E* " << modulus; }
        previous = miss;
    }
}

// Outside its cases the quadratures decline: other gap shapes, the
// half-space cover, target mode.
TEST(RollLaw, DeclinesOtherCases) {
    Case c;
    c.blade.length = 1e-3;
    c.blade.exit_gap = 10e-6;
    c.blade.inlet_gap = 30e-6;
    c.liquid.model = LiquidModel::PowerLaw;
    c.liquid.consistency = 0.05;
    c.liquid.index = 0.7;
    c.process.speed = 10;
    c.roll.cover_thickness = 2e-3;
    c.roll.cover_modulus = 50e6;
    EXPECT_TRUE(SolveLawOnWinkler(c));
    Case expo = c;
    expo.blade.shape = GapShape::Exponential;
    Case half = c;
    half.roll.compliance = Compliance::HalfSpace;
    Case target = c;
    target.process.mode = Mode::Target;
    for (const Case& other : {expo, half, target}) EXPECT_FALSE(SolveLawOnWinkler(other));
}

}  // namespace
}  // namespace velmora::study
