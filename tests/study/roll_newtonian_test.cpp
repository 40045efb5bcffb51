// The quadratures of a Newtonian film over a Winkler cover (study/roll_newtonian.h)
// against the collocation (the second discretisation, CollocateOnRoll) and,
// where that refuses, the finite volumes, over cases drawn across the roll's
// ranges, and against a closed form of the parallel gap.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "roll_finite_volumes.h"
#include "study/roll_newtonian.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {
namespace {

struct Drawn {
    Case c;
    std::string what;
};

// Covers 0.5-10 mm of 5 MPa-10 GPa, plane gaps 5-50 um converging up to 4
// times over 0.3-3 mm (a few widening), 0.5-20 m/s, 0.01-0.5 Pa s, a pond's
// pressure now and then (also below the air's), gap and load modes.
Drawn Draw(std::mt19937& rng, int k) {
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
    if (k % 7 == 2) c.process.inlet_pressure = -draw(1e3, 5e4);
    if (k % 4 == 3 && c.blade.inlet_gap > c.blade.exit_gap) {
        c.process.mode = Mode::Load;
        c.blade.angle = std::atan((c.blade.inlet_gap - c.blade.exit_gap) / c.blade.length);
        c.process.load = draw(10, 500);
    }
    return {c, "case " + std::to_string(k)};
}

// Each figure of the quadratures within the two estimates of the
// collocation's: drawn across the ranges (fixed seed), the quadratures solve
// most themselves; where they decline, SolveOnRoll's collocation answers.
TEST(RollNewtonian, AgreesWithTheCollocationAcrossTheRanges) {
    std::mt19937 rng(2026);
    int fast = 0, compared = 0, plateau_like = 0, refused = 0, by_volumes = 0, unchecked = 0;
    for (int k = 0; k < 400; ++k) {
        const Drawn d = Draw(rng, k);
        const Case& c = d.c;
        std::optional<Result> quick;
        try {
            quick = SolveNewtonianOnWinkler(c);
        } catch (const StudyError& e) {
            // Only a load beyond every gap's is refused: the collocation's
            // film at a twentieth of the drawn exit gap carries less too.
            ASSERT_EQ(e.key(), "process.load") << d.what << ": " << e.what();
            ASSERT_EQ(c.process.mode, Mode::Load) << d.what;
            Case tight = c;
            tight.process.mode = Mode::Gap;
            tight.blade.exit_gap = 0.05 * c.blade.exit_gap;
            try {
                EXPECT_LT(CollocateOnRoll(tight).load, c.process.load) << d.what;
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
        } catch (const StudyError& e) {
            // The collocation refused (a widening gap's suction taken for
            // contact, a cover too soft for its grids): the finite volumes
            // at the solved gaps check the flow rate and the load instead.
            Case at = c;
            at.process.mode = Mode::Gap;
            at.blade.exit_gap = quick->inputs.blade.exit_gap;
            if (c.process.mode == Mode::Load) at.blade.inlet_gap = at.blade.exit_gap + c.blade.length * std::tan(*c.blade.angle);
            if (at.blade.exit_gap < 0.01 * at.blade.inlet_gap) {
                // An exit gap a hundredth of the inlet's: the pressure falls to
                // zero over less than a nanometre, which no uniform cells resolve.
                ++unchecked;
                continue;
            }
            const Discrete a = FiniteVolumes(at, 4000), b = FiniteVolumes(at, 8000);
            double q = (4 * b.flow_rate - a.flow_rate) / 3, w = (4 * b.load - a.load) / 3;
            if (!std::isfinite(q) || !std::isfinite(w)) {
                // Newton of the finite volumes lost its way from the linear
                // pressure: it starts from the quadratures' stations instead.
                const auto* xs = &quick->cover->x;
                const auto* ps = &quick->cover->pressure;
                const Discrete a2 = FiniteVolumes(at, 4000, xs, ps), b2 = FiniteVolumes(at, 8000, xs, ps);
                q = (4 * b2.flow_rate - a2.flow_rate) / 3;
                w = (4 * b2.load - a2.load) / 3;
            }
            EXPECT_NEAR(quick->flow_rate / q - 1, 0, 1e-6) << d.what << ": " << e.what();
            EXPECT_NEAR(quick->load, w, 1e-5 * (std::abs(w) + std::abs(quick->min_pressure) * c.blade.length)) << d.what;
            ++by_volumes;
            continue;
        }
        ++compared;
        const Result& r = *quick;
        if (r.cover->max_deflection > 0.1 * c.blade.exit_gap) ++plateau_like;
        // Within both estimates, and the estimate itself small (of |w|, or of `scale` where given).
        auto check = [&](const char* name, double v, double e, double w, double we, double scale = 0) {
            EXPECT_LE(std::abs(v - w), e + we + 1e-12 * std::abs(w)) << d.what << " " << name << " " << v << " " << w;
            EXPECT_LT(e, 1e-9 * std::max(std::abs(w), scale) + 1e-300) << d.what << " " << name;
        };
        check("Q", r.flow_rate, r.errors.flow_rate, ref.flow_rate, ref.errors.flow_rate);
        check("W", r.load, r.errors.load, ref.load, ref.errors.load);
        check("x_c", r.centre_of_pressure, r.errors.centre_of_pressure, ref.centre_of_pressure,
              ref.errors.centre_of_pressure, c.blade.length);
        check("web shear", r.web_shear_force, r.errors.web_shear_force, ref.web_shear_force,
              ref.errors.web_shear_force);
        check("blade shear", r.blade_shear_force, r.errors.blade_shear_force, ref.blade_shear_force,
              ref.errors.blade_shear_force);
        const double peak = std::max(std::abs(ref.max_pressure), std::abs(ref.min_pressure));
        EXPECT_LE(std::abs(r.max_pressure - ref.max_pressure),
                  r.errors.max_pressure + ref.errors.max_pressure + 1e-10 * peak) << d.what;
        EXPECT_LE(std::abs(r.min_pressure - ref.min_pressure),
                  r.errors.min_pressure + ref.errors.min_pressure + 1e-10 * peak) << d.what;
        EXPECT_NEAR(r.max_pressure_at, ref.max_pressure_at, 1e-6 * c.blade.length) << d.what;
        EXPECT_NEAR(r.exit_gap / ref.exit_gap - 1, 0, 1e-10) << d.what;
        EXPECT_NEAR(r.inlet_gap / ref.inlet_gap - 1, 0, 1e-9) << d.what;
        if (c.process.mode == Mode::Load) { EXPECT_NEAR(r.load / c.process.load - 1, 0, 1e-9) << d.what; }
        ASSERT_EQ(r.backflow.size(), ref.backflow.size()) << d.what;
        for (std::size_t i = 0; i < r.backflow.size(); ++i) {
            EXPECT_NEAR(r.backflow[i].first, ref.backflow[i].first, 1e-8 * c.blade.length) << d.what;
            EXPECT_NEAR(r.backflow[i].second, ref.backflow[i].second, 1e-8 * c.blade.length) << d.what;
        }
        // The stations (drawn at 201 points for plots, linear between them):
        // the pressure between the nodes, and the cover's give c p.
        const double comp = c.roll.cover_thickness / c.roll.cover_modulus;
        for (std::size_t i = 0; i < r.cover->x.size(); i += 20) {
            EXPECT_NEAR(r.cover->pressure[i], ref.cover->pressure[i], 1e-6 * peak) << d.what << " station " << i;
            EXPECT_NEAR(r.cover->deflection[i], comp * r.cover->pressure[i], 1e-15 * r.cover->max_deflection);
        }
        EXPECT_EQ(r.warnings.size(), ref.warnings.size()) << d.what;
    }
    // The quadratures answer nearly every drawn case, soft covers included.
    EXPECT_GT(fast, 300);
    EXPECT_GT(compared, 250);
    EXPECT_GT(plateau_like, 20);
    EXPECT_GT(refused, 3);
    EXPECT_GT(by_volumes, 5);
    EXPECT_LE(unchecked, 2);
}

// A parallel gap (H1 = H0 = H): h solves dh/dx = 6 mu c (U h - 2Q) / h^3
// with h(0) = H + c p_in, h(L) = H, whose integral
//   L = int h^3 / (6 mu c (U h - 2Q)) dh
// is worked out in closed form (h0 = 2Q/U):
//   6 mu c U L = [h^3/3 + h0 h^2/2 + h0^2 h + h0^3 ln|h - h0|] from H + c p_in to H.
// h0 lies just beyond the inlet's gap (the gap stands nearly still there),
// so it is solved for as t = ln|h0 - h(0)|, by bisection here.
TEST(RollNewtonian, ParallelGapAgainstItsClosedForm) {
    for (double pin : {2e4, -1e4, 2e3}) {
        Case c;
        c.blade.length = 1e-3;
        c.blade.exit_gap = c.blade.inlet_gap = 20e-6;
        c.liquid.viscosity = 0.1;
        c.process.speed = 5;
        c.process.inlet_pressure = pin;
        c.roll.cover_thickness = 5e-3;
        c.roll.cover_modulus = 20e6;
        const double mu = 0.1, u = 5, len = 1e-3, h = 20e-6, comp = 5e-3 / 20e6, hin = h + comp * pin;
        const double side = pin > 0 ? 1 : -1;  // h0 above h(0) where the gap falls
        auto length = [&](double t) {
            const double h0 = hin + side * std::exp(t);
            auto poly = [&](double y) { return y * y * y / 3 + h0 * y * y / 2 + h0 * h0 * y; };
            return (poly(h) - poly(hin) + h0 * h0 * h0 * (std::log(std::abs(h - h0)) - t)) / (6 * mu * comp * u);
        };
        double a = -2000, b = std::log(hin);
        for (int i = 0; i < 200; ++i) {
            const double m = 0.5 * (a + b);
            ((length(m) - len > 0) == (length(a) - len > 0) ? a : b) = m;
        }
        const double q = 0.5 * u * (hin + side * std::exp(0.5 * (a + b)));
        const std::optional<Result> r = SolveNewtonianOnWinkler(c);
        ASSERT_TRUE(r) << pin;
        EXPECT_NEAR(r->flow_rate / q - 1, 0, 1e-12) << pin;
        EXPECT_LE(std::abs(r->flow_rate - q), r->errors.flow_rate) << pin;
        // On a parallel gap p = (h - H) / c: the pressure goes from p_in to 0
        // monotonically, with no extreme between the ends.
        EXPECT_EQ(r->max_pressure, std::max(pin, 0.0)) << r->max_pressure - std::max(pin, 0.0) << " at " << r->max_pressure_at;
        EXPECT_EQ(r->min_pressure, std::min(pin, 0.0));
        // The load: int p dx = (int h dx - H L) / c, h from the same closed form
        // (int h^4 / (h - h0) dh), to the accuracy the subtraction leaves.
        const double t = 0.5 * (a + b), h0 = hin + side * std::exp(t);
        auto poly4 = [&](double y) { return y * y * y * y / 4 + h0 * y * y * y / 3 + h0 * h0 * y * y / 2 + h0 * h0 * h0 * y; };
        const double int_h = (poly4(h) - poly4(hin) + std::pow(h0, 4) * (std::log(std::abs(h - h0)) - t)) / (6 * mu * comp * u);
        const double load = (int_h - h * len) / comp;
        EXPECT_NEAR(r->load / load - 1, 0, 1e-7) << pin;
    }
}

// Outside its cases the quadratures decline and SolveOnRoll's collocation solves.
TEST(RollNewtonian, DeclinesOtherCases) {
    Case c;
    c.blade.length = 1e-3;
    c.blade.exit_gap = 10e-6;
    c.blade.inlet_gap = 30e-6;
    c.liquid.viscosity = 0.05;
    c.process.speed = 10;
    c.roll.cover_thickness = 2e-3;
    c.roll.cover_modulus = 50e6;
    EXPECT_TRUE(SolveNewtonianOnWinkler(c));
    Case expo = c;
    expo.blade.shape = GapShape::Exponential;
    Case half = c;
    half.roll.compliance = Compliance::HalfSpace;
    Case thin = c;
    thin.liquid.model = LiquidModel::PowerLaw;
    thin.liquid.consistency = 0.05;
    thin.liquid.index = 0.7;
    for (const Case& other : {expo, half, thin}) {
        EXPECT_FALSE(SolveNewtonianOnWinkler(other));
        EXPECT_GT(SolveOnRoll(other).flow_rate, 0.0);
    }
}

}  // namespace
}  // namespace velmora::study
