// Bevel mounting: the rigid limit against the rigid engine, the coupled
// solve against an independent fixed-point iteration of the rigid engine over
// the tip rotation, the first-order compliance correction, and the beam's
// balance worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

#include "study/bevel_film_model.h"
#include "study/study.h"
#include "study_cases.h"

namespace velmora::study {
namespace {

constexpr double kDeg = M_PI / 180.0;

// A paper-coating bevel: 0.5 mm bevel at 2 degrees to the web, 0.4 mm steel
// blade with 10 mm free, 20 m/s, 0.05 Pa s.
Case BevelCase() {
    Case c;
    c.blade.mounting = Mounting::Bevel;
    c.blade.length = 0.5e-3;
    c.blade.exit_gap = 1e-5;
    c.blade.thickness = 0.4e-3;
    c.blade.free_length = 0.01;
    c.blade.modulus = 2.0e11;
    c.blade.poisson = 0.3;
    c.blade.holder_angle = 30 * kDeg;
    c.blade.bevel_angle = 28 * kDeg;
    c.blade.engagement = 5e-6;
    c.liquid.viscosity = 0.05;
    c.process.speed = 20.0;
    c.process.mode = Mode::Gap;
    c.process.load = 300.0;
    return c;
}

void PowerLaw(Case& c) {
    c.liquid.model = LiquidModel::PowerLaw;
    c.liquid.consistency = 0.4;
    c.liquid.index = 0.7;
}
void Carreau(Case& c) {
    c.liquid.model = LiquidModel::CarreauYasuda;
    c.liquid.zero_shear_viscosity = 0.2;
    c.liquid.infinite_shear_viscosity = 0.01;
    c.liquid.time_constant = 1e-5;
    c.liquid.index = 0.5;
}

struct LiquidRow {
    const char* name;
    std::function<void(Case&)> edit;
};
const LiquidRow kLiquids[] = {{"newtonian", [](Case&) {}}, {"power law", PowerLaw}, {"carreau-yasuda", Carreau}};

// The rigid engine's case for a bevel at (H0, alpha).
Case RigidAt(const Case& c, double exit_gap, double angle, Mode mode) {
    Case g = c;
    g.blade.mounting = Mounting::Rigid;
    g.blade.exit_gap = exit_gap;
    g.blade.angle = angle;
    g.process.mode = mode;
    return g;
}

double Stiffness(const Blade& b) {
    return b.modulus * std::pow(b.thickness, 3) / (12 * (1 - b.poisson * b.poisson));
}

// Tip deflection and rotation by hand: F = W cos(theta) at the tip and
// M = W (x_c - L/2) about it.
void Bend(const Blade& b, double w, double xc, double& tip, double& phi) {
    const double d = Stiffness(b), l = b.free_length;
    const double f = w * std::cos(b.holder_angle), m = w * (xc - 0.5 * b.length);
    tip = f * l * l * l / (3 * d) + m * l * l / (2 * d);
    phi = f * l * l / (2 * d) + m * l / d;
}

// The iteration's film model, unscaled, against the rigid engine's Newtonian
// film at the same plane gap: its load and moment integrated exactly where
// the gap rises by H0 / 5 or more (to the engine's own error), by
// Simpson's rule nearer parallel; with and without a pond.
TEST(BevelMounting, FilmModelIsTheNewtonianPlaneFilm) {
    const double rises[] = {0.002, 0.02, 0.19, 0.201, 0.3, 1.0, 10.0, 100.0, 1000.0};  // (H1 - H0) / H0
    for (const double p_in : {0.0, 2e4}) {
        for (const double rise : rises) {
            Case c = BevelCase();
            c.process.inlet_pressure = p_in;
            const double h0 = 8e-6, angle = std::atan(rise * h0 / c.blade.length);
            const Result rigid = Solve(RigidAt(c, h0, angle, Mode::Gap));
            double w, xc;
            ASSERT_TRUE(BevelFilmModel(c, h0).Figures(h0, angle, w, xc)) << rise;
            const double tol = rise > 0.2 ? 1e-10 : 1e-6;
            EXPECT_NEAR(w, rigid.load, tol * rigid.load + rigid.errors.load) << "rise " << rise << ", pond " << p_in;
            EXPECT_NEAR(xc, rigid.centre_of_pressure, tol * c.blade.length + rigid.errors.centre_of_pressure)
                << "rise " << rise << ", pond " << p_in;
        }
    }
}

TEST(BevelMounting, StiffBladeIsTheRigidEngine) {
    for (const auto& liquid : kLiquids)
        for (Mode mode : {Mode::Gap, Mode::Load}) {
            Case c = BevelCase();
            liquid.edit(c);
            c.process.mode = mode;
            c.blade.modulus = 1e40;
            const Result r = Solve(c);
            const double alpha0 = 2 * kDeg;
            const Result rigid = Solve(RigidAt(c, mode == Mode::Gap ? c.blade.engagement : c.blade.exit_gap, alpha0, mode));
            const std::string what = std::string(liquid.name) + (mode == Mode::Gap ? " gap" : " load");
            EXPECT_NEAR(r.exit_gap / rigid.exit_gap - 1, 0, 1e-10) << what;
            EXPECT_NEAR(r.flow_rate / rigid.flow_rate - 1, 0, 1e-10) << what;
            EXPECT_NEAR(r.load / rigid.load - 1, 0, 1e-10) << what;
            EXPECT_NEAR(r.centre_of_pressure / rigid.centre_of_pressure - 1, 0, 1e-10) << what;
            ASSERT_TRUE(r.bending);
            EXPECT_LT(std::abs(r.bending->tip_rotation), 1e-25) << what;
        }
}

// The oracle: a fixed-point iteration over the tip rotation phi, each step
// a rigid solve at alpha0 - phi (load mode), or, with the holder placed by
// position, a bisection on H0 of H0 = e + w cos(theta) + phi L/2 with rigid
// gap-mode solves.
struct Oracle {
    double exit_gap, phi, flow_rate;
    double exit_gap_error, flow_rate_error;  // the last rigid solve's
};
Oracle FixedPoint(const Case& c) {
    const Blade& b = c.blade;
    const double alpha0 = b.holder_angle - b.bevel_angle;
    double phi = 0, h0 = b.exit_gap, flow = 0, h0_error = 0, flow_error = 0;
    for (int it = 0; it < 400; ++it) {
        Result r;
        if (c.process.mode == Mode::Load) {
            r = Solve(RigidAt(c, h0, alpha0 - phi, Mode::Load));
        } else {
            double lo = 1e-9, hi = 1e-3;
            for (int k = 0; k < 64; ++k) {
                const double mid = std::sqrt(lo * hi);
                const Result m = Solve(RigidAt(c, mid, alpha0 - phi, Mode::Gap));
                double tip, rot;
                Bend(b, m.load, m.centre_of_pressure, tip, rot);
                (mid - b.engagement - tip * std::cos(b.holder_angle) - 0.5 * phi * b.length > 0 ? hi : lo) = mid;
            }
            r = Solve(RigidAt(c, std::sqrt(lo * hi), alpha0 - phi, Mode::Gap));
        }
        double tip, rot;
        Bend(b, r.load, r.centre_of_pressure, tip, rot);
        const double next = 0.5 * (phi + rot);  // damped: the coupling can exceed one
        h0 = r.exit_gap;
        flow = r.flow_rate;
        h0_error = r.errors.exit_gap;
        flow_error = r.errors.flow_rate;
        if (std::abs(next - phi) < 1e-14 * std::abs(next)) return {h0, next, flow, h0_error, flow_error};
        phi = next;
    }
    ADD_FAILURE() << "fixed point did not converge";
    return {h0, phi, flow, h0_error, flow_error};
}

TEST(BevelMounting, AgreesWithAFixedPointOfTheRigidEngine) {
    struct Row {
        const char* name;
        std::function<void(Case&)> edit;
    } rows[] = {
        {"load, newtonian", [](Case& c) { c.process.mode = Mode::Load; }},
        {"load, power law", [](Case& c) { c.process.mode = Mode::Load; PowerLaw(c); }},
        {"load, carreau-yasuda, long free length", [](Case& c) {
             c.process.mode = Mode::Load;
             Carreau(c);
             c.blade.free_length = 0.014;
         }},
        {"position, newtonian", [](Case&) {}},
        {"position into the web", [](Case& c) { c.blade.engagement = -20e-6; }},
        {"position, power law, thin blade", [](Case& c) {
             PowerLaw(c);
             c.blade.thickness = 0.3e-3;
         }},
    };
    for (const auto& row : rows) {
        Case c = BevelCase();
        row.edit(c);
        const Result r = Solve(c);
        const Oracle o = FixedPoint(c);
        ASSERT_TRUE(r.bending) << row.name;
        EXPECT_NEAR(r.exit_gap / o.exit_gap - 1, 0, 1e-8) << row.name;
        EXPECT_NEAR(r.bending->tip_rotation / o.phi - 1, 0, 1e-8) << row.name;
        EXPECT_NEAR(r.flow_rate / o.flow_rate - 1, 0, 1e-8) << row.name;
        EXPECT_GT(r.bending->tip_rotation, 1e-3) << row.name << ": the case should bend noticeably";
        // Each figure within its estimate and the oracle's last rigid solve's.
        EXPECT_LE(std::abs(r.exit_gap - o.exit_gap), r.errors.exit_gap + o.exit_gap_error) << row.name;
        EXPECT_LE(std::abs(r.bending->min_gap - o.exit_gap), r.bending->errors.min_gap + o.exit_gap_error) << row.name;
        // The oracle stops once its step is below 1e-14 of the rotation: that much is its own.
        EXPECT_LE(std::abs(r.bending->tip_rotation - o.phi), r.bending->errors.tip_rotation + 1e-14 * std::abs(o.phi))
            << row.name;
        EXPECT_LE(std::abs(r.flow_rate - o.flow_rate), r.errors.flow_rate + o.flow_rate_error) << row.name;
    }
}

TEST(BevelMounting, BalanceOfTheBentBladeByHand) {
    for (Mode mode : {Mode::Gap, Mode::Load}) {
        Case c = BevelCase();
        c.process.mode = mode;
        const Result r = Solve(c);
        const BladeBending& b = *r.bending;
        double tip, phi;
        Bend(c.blade, r.load, r.centre_of_pressure, tip, phi);
        EXPECT_NEAR(b.tip_deflection, tip, 1e-12 * tip);
        EXPECT_NEAR(b.tip_rotation, phi, 1e-12 * phi);
        EXPECT_NEAR(b.film_angle, 2 * kDeg - phi, 1e-15);
        EXPECT_NEAR(r.inlet_gap, r.exit_gap + c.blade.length * std::tan(2 * kDeg - phi), 1e-15);
        const double e = mode == Mode::Gap ? c.blade.engagement : b.engagement;
        EXPECT_NEAR(r.exit_gap, e + tip * std::cos(c.blade.holder_angle) + 0.5 * phi * c.blade.length, 1e-12 * r.exit_gap);
        if (mode == Mode::Load) { EXPECT_NEAR(r.load / 300.0 - 1, 0, 1e-12); }
        // The holder holds the film's force and its moment about the clamp.
        const double f = r.load * std::cos(c.blade.holder_angle);
        EXPECT_NEAR(b.holder_force, -f, 1e-12 * f);
        EXPECT_NEAR(b.holder_moment, f * c.blade.free_length + r.load * (r.centre_of_pressure - 0.5 * c.blade.length),
                    1e-12 * f * c.blade.free_length);
        EXPECT_EQ(b.w.front(), 0.0);
        EXPECT_EQ(b.w.back(), b.tip_deflection);
        // The result's case solved by position gives the same blade.
        Case again = r.inputs;
        again.process.mode = Mode::Gap;
        const Result twice = Solve(again);
        EXPECT_NEAR(twice.exit_gap / r.exit_gap - 1, 0, 1e-9);
        EXPECT_GT(b.errors.tip_rotation, 0.0);
        EXPECT_LT(b.errors.tip_rotation, 1e-9 * phi);
    }
}

// At small compliance 1/D the rotation is phi1 / D to first order, with
// phi1 = W0 cos(theta) l^2 / 2 + W0 (x_c0 - L/2) l from the rigid solve
// (W0, x_c0 of the unbent bevel), and the error of that shrinks as 1/D.
TEST(BevelMounting, FirstOrderComplianceCorrection) {
    for (Mode mode : {Mode::Gap, Mode::Load}) {
        Case c = BevelCase();
        c.process.mode = mode;
        c.blade.engagement = 10e-6;
        const Result rigid = Solve(RigidAt(c, mode == Mode::Gap ? c.blade.engagement : c.blade.exit_gap, 2 * kDeg, mode));
        const double l = c.blade.free_length;
        const double phi1 = rigid.load * std::cos(c.blade.holder_angle) * l * l / 2 +
                            rigid.load * (rigid.centre_of_pressure - 0.5 * c.blade.length) * l;
        double previous = 0;
        for (double modulus : {2e15, 4e15, 8e15}) {
            c.blade.modulus = modulus;
            const Result r = Solve(c);
            const double d = Stiffness(c.blade);
            const double miss = std::abs(r.bending->tip_rotation * d / phi1 - 1);
            EXPECT_LT(miss, 3e13 / modulus) << modulus;
            if (previous > 0) { EXPECT_NEAR(previous / miss, 2.0, 0.2) << "first order in 1/D"; }
            previous = miss;
        }
    }
}

// Draws across the ranges of coating practice (fixed seed): each case
// solves and balances, or, held by a load that alone would turn its tip past
// the bevel's angle (W cos(theta) l^2 / 2D >= alpha0), is refused as bent flat.
TEST(BevelMounting, DrawsAcrossTheRangesSolveAndBalance) {
    std::mt19937 rng(26);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (int k = 0; k < 40; ++k) {
        Case c = BevelCase();
        c.blade.thickness = uniform(0.3e-3, 0.6e-3);
        c.blade.free_length = uniform(5e-3, 30e-3);
        c.blade.holder_angle = uniform(20, 45) * kDeg;
        c.blade.bevel_angle = c.blade.holder_angle - uniform(1, 5) * kDeg;
        c.blade.length = uniform(0.3e-3, 1e-3);
        c.process.speed = uniform(5, 30);
        c.process.mode = k % 2 ? Mode::Load : Mode::Gap;
        c.process.load = uniform(50, 300);
        c.blade.engagement = uniform(-20e-6, 20e-6);
        kLiquids[k % 3].edit(c);
        const std::string what = "draw " + std::to_string(k);
        const double alpha0 = c.blade.holder_angle - c.blade.bevel_angle;
        const double alone = c.process.load * std::cos(c.blade.holder_angle) * std::pow(c.blade.free_length, 2) /
                             (2 * Stiffness(c.blade));
        const bool flat = c.process.mode == Mode::Load && alone >= alpha0;
        try {
            const Result r = Solve(c);
            double tip, phi;
            Bend(c.blade, r.load, r.centre_of_pressure, tip, phi);
            EXPECT_NEAR(r.bending->tip_rotation, phi, 1e-9 * std::abs(phi) + 1e-15) << what;
            const double e = c.process.mode == Mode::Gap ? c.blade.engagement : r.bending->engagement;
            EXPECT_NEAR(r.exit_gap, e + tip * std::cos(c.blade.holder_angle) + 0.5 * phi * c.blade.length,
                        1e-9 * r.exit_gap) << what;
            EXPECT_TRUE(std::isfinite(r.flow_rate) && r.flow_rate > 0) << what;
            EXPECT_FALSE(flat) << what << " balanced although its load alone bends it flat";
        } catch (const StudyError& e) {
            EXPECT_TRUE(flat) << what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("bends flat"), std::string::npos) << what << ": " << e.what();
        }
    }
}

TEST(BevelMounting, RefusesWhatItCannotDo) {
    struct Row {
        const char* key;
        const char* words;
        std::function<void(Case&)> edit;
    } rows[] = {
        {"roll.compliance", "bent blade over a half-space cover", [](Case& c) {
             c.blade.mounting = Mounting::Bent;
             c.roll.cover_thickness = 1e-3;
             c.roll.compliance = Compliance::HalfSpace;
         }},
        {"blade.shape", "gap table", [](Case& c) {
             c.blade.shape = GapShape::Table;
             c.blade.table_x = {0, 0.5e-3};
             c.blade.table_h = {2e-5, 1e-5};
         }},
        {"blade.thickness", "thickness", [](Case& c) { c.blade.thickness = 0; }},
        {"blade.free_length", "free length", [](Case& c) { c.blade.free_length = -1e-3; }},
        {"blade.modulus", "modulus", [](Case& c) { c.blade.modulus = NAN; }},
        {"blade.poisson", "Poisson", [](Case& c) { c.blade.poisson = 0.5; }},
        {"blade.holder_angle", "holder angle", [](Case& c) { c.blade.holder_angle = 0; }},
        {"blade.bevel_angle", "bevel angle", [](Case& c) { c.blade.bevel_angle = -0.1; }},
        {"process.load", "load", [](Case& c) {
             c.process.mode = Mode::Load;
             c.process.load = 0;
         }},
    };
    for (const auto& row : rows) {
        Case c = BevelCase();
        row.edit(c);
        try {
            Solve(c);
            ADD_FAILURE() << row.key << " was accepted";
        } catch (const StudyError& e) {
            EXPECT_EQ(e.kind(), StudyError::Kind::InvalidInput) << row.key;
            EXPECT_EQ(e.key(), row.key);
            EXPECT_NE(std::string(e.what()).find(row.words), std::string::npos) << e.what();
        }
    }
}

TEST(BevelMounting, WarnsBeyondTheSmallSlopeRange) {
    Case c = BevelCase();
    c.blade.holder_angle = 40 * kDeg;
    c.blade.bevel_angle = 28 * kDeg;
    c.blade.thickness = 0.3e-3;
    c.blade.free_length = 0.03;
    c.process.mode = Mode::Load;
    c.process.load = 150;
    const Result r = Solve(c);
    ASSERT_GT(r.bending->tip_rotation, 0.1);
    bool warned = false;
    for (const auto& w : r.warnings) warned = warned || w.find("small-deflection") != std::string::npos;
    EXPECT_TRUE(warned);
    const Result calm = Solve(BevelCase());
    for (const auto& w : calm.warnings) EXPECT_EQ(w.find("small-deflection"), std::string::npos) << w;
}

}  // namespace
}  // namespace velmora::study
