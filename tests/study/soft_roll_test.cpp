// The film over a soft-covered roll (Winkler): the stiff-cover limit against
// the rigid engine, the first-order perturbation in t_c/E* worked out from the
// plane slider's closed form, and a second discretisation (finite volumes on
// the pressure, solved by Newton) written here.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "roll_finite_volumes.h"
#include "study/soft_roll.h"
#include "study/study.h"

namespace velmora::study {
namespace {

// A plane blade over a rubber-covered roll: L 1 mm, H0 10 um, H1 30 um,
// 10 m/s, 0.05 Pa s (peak pressure about 0.4 MPa).
Case RollCase() {
    Case c;
    c.blade.length = 1e-3;
    c.blade.exit_gap = 10e-6;
    c.blade.inlet_gap = 30e-6;
    c.liquid.viscosity = 0.05;
    c.process.speed = 10.0;
    c.roll.cover_thickness = 2e-3;
    c.roll.cover_modulus = 200e6;
    return c;
}

Case Rigid(Case c) {
    c.roll.cover_thickness = 0;
    return c;
}

TEST(SoftRoll, StiffCoverIsTheRigidEngine) {
    struct Row {
        const char* name;
        std::function<void(Case&)> edit;
    } rows[] = {
        {"newtonian gap", [](Case&) {}},
        {"newtonian load", [](Case& c) {
             c.process.mode = Mode::Load;
             c.process.load = 150;
         }},
        {"power law gap", [](Case& c) {
             c.liquid.model = LiquidModel::PowerLaw;
             c.liquid.consistency = 0.3;
             c.liquid.index = 0.8;
         }},
        {"carreau-yasuda load", [](Case& c) {
             c.liquid.model = LiquidModel::CarreauYasuda;
             c.liquid.zero_shear_viscosity = 0.2;
             c.liquid.infinite_shear_viscosity = 0.01;
             c.liquid.time_constant = 1e-5;
             c.liquid.index = 0.5;
             c.process.mode = Mode::Load;
             c.process.load = 150;
         }},
        {"exponential, inlet pressure", [](Case& c) {
             c.blade.shape = GapShape::Exponential;
             c.process.inlet_pressure = 2e4;
         }},
    };
    for (const auto& row : rows) {
        Case c = RollCase();
        row.edit(c);
        c.roll.cover_modulus = 1e40;
        const Result r = Solve(c), rigid = Solve(Rigid(c));
        EXPECT_NEAR(r.flow_rate / rigid.flow_rate - 1, 0, 1e-10) << row.name;
        EXPECT_NEAR(r.load / rigid.load - 1, 0, 1e-10) << row.name;
        EXPECT_NEAR(r.exit_gap / rigid.exit_gap - 1, 0, 1e-10) << row.name;
        EXPECT_NEAR(r.centre_of_pressure / rigid.centre_of_pressure - 1, 0, 1e-10) << row.name;
        EXPECT_NEAR(r.web_shear_force / rigid.web_shear_force - 1, 0, 1e-9) << row.name;
        EXPECT_NEAR(r.max_pressure / rigid.max_pressure - 1, 0, 1e-6) << row.name;
        ASSERT_TRUE(r.cover) << row.name;
    }
}

// Newtonian plane slider, h0(x) = H1 + m x: p0 = 6 mu U I2(x) - 12 mu Q0 I3(x)
// + p_in with I2 = (1/H1 - 1/h)/m, I3 = (1/H1^2 - 1/h^2)/(2m). With
// h = h0 + c p, Q = Q0 + c Q1 + O(c^2) where Q1 = -int(G_h p0) / int(G_q),
// G_q = -12 mu / h^3, G_h = -12 mu U / h^3 + 36 mu Q0 / h^4.
double FirstOrderFlowRate(const Case& c, double& q0) {
    const double mu = c.liquid.viscosity, u = c.process.speed, len = c.blade.length;
    const double h1 = c.blade.inlet_gap, m = (c.blade.exit_gap - h1) / len, pin = c.process.inlet_pressure;
    auto h = [&](double x) { return h1 + m * x; };
    auto i2 = [&](double x) { return (1 / h1 - 1 / h(x)) / m; };
    auto i3 = [&](double x) { return (1 / (h1 * h1) - 1 / (h(x) * h(x))) / (2 * m); };
    q0 = (6 * mu * u * i2(len) + pin) / (12 * mu * i3(len));
    double num = 0, den = 0;
    const int n = 20000;  // Simpson
    for (int i = 0; i <= n; ++i) {
        const double x = len * i / n, w = (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2)) * len / (3 * n);
        const double hx = h(x), p0 = 6 * mu * u * i2(x) - 12 * mu * q0 * i3(x) + pin;
        num += w * (-12 * mu * u / std::pow(hx, 3) + 36 * mu * q0 / std::pow(hx, 4)) * p0;
        den += w * (-12 * mu / std::pow(hx, 3));
    }
    return -num / den;
}

TEST(SoftRoll, FirstOrderInTheCoverCompliance) {
    for (double pin : {0.0, 5e4}) {
        Case c = RollCase();
        c.process.inlet_pressure = pin;
        double q0;
        const double q1 = FirstOrderFlowRate(c, q0);
        double previous = 0;
        for (double modulus : {4e9, 8e9, 16e9}) {
            c.roll.cover_modulus = modulus;
            const double comp = c.roll.cover_thickness / modulus;
            const Result r = Solve(c);
            const double miss = std::abs((r.flow_rate - q0) / comp / q1 - 1);
            EXPECT_LT(miss, 0.05) << modulus;
            if (previous > 0) { EXPECT_NEAR(previous / miss, 2.0, 0.2) << "first order, E* " << modulus; }
            previous = miss;
        }
    }
}

TEST(SoftRoll, AgreesWithFiniteVolumes) {
    for (double modulus : {200e6, 40e6, 15e6}) {
        Case c = RollCase();
        c.roll.cover_modulus = modulus;
        const Result r = Solve(c);
        // Richardson on two grids: the finite volumes are second order.
        const Discrete a = FiniteVolumes(c, 2000), b = FiniteVolumes(c, 4000);
        const double q = (4 * b.flow_rate - a.flow_rate) / 3, w = (4 * b.load - a.load) / 3;
        EXPECT_NEAR(r.flow_rate / q - 1, 0, 1e-8) << modulus;
        EXPECT_NEAR(r.load / w - 1, 0, 1e-6) << modulus;
        // The cover really gives way: the flow differs from the rigid roll's.
        const Result rigid = Solve(Rigid(c));
        EXPECT_GT(r.flow_rate / rigid.flow_rate - 1, 1e-3) << modulus;
        EXPECT_NEAR(r.cover->max_deflection, c.roll.cover_thickness / modulus * r.max_pressure, 1e-3 * r.cover->max_deflection);
        EXPECT_GT(r.errors.flow_rate, 0.0);
        EXPECT_LT(r.errors.flow_rate, 1e-10 * r.flow_rate);
    }
}

// Collocation on Chebyshev nodes converges geometrically for the smooth
// pressure of a Winkler cover, however stiff the pressure equation is (dG/dp
// = c dG/dh, some 1e5 per metre at 20 MPa): each doubling of the degree
// gains at least a factor 30 until the rounding floor, and the refined solve
// agrees with degree 256 within its own error estimate.
TEST(SoftRoll, FixedDegreesConvergeAndTheEstimateHolds) {
    for (double modulus : {200e6, 20e6}) {
        Case c = RollCase();
        c.roll.cover_modulus = modulus;
        const Result refined = Solve(c);
        const double reference = CollocateOnRoll(c, 256).flow_rate;
        double previous = 0;
        for (int degree : {8, 16, 32}) {
            const double e = std::abs(CollocateOnRoll(c, degree).flow_rate - reference);
            if (previous > 1e-13 * reference) {
                EXPECT_GT(previous / std::max(e, 1e-300), 30.0) << modulus << " " << degree;
            }
            previous = e;
        }
        EXPECT_LE(std::abs(refined.flow_rate - reference), refined.errors.flow_rate + 1e-14 * reference) << modulus;
    }
}

TEST(SoftRoll, WarnsOnStrainAndRefusesContact) {
    Case c = RollCase();
    c.roll.cover_thickness = 0.1e-3;  // a thin, soft cover: p/E* above 0.1
    c.roll.cover_modulus = 1e6;
    const Result soft = Solve(c);
    bool warned = false;
    for (const auto& w : soft.warnings) warned = warned || w.find("cover") != std::string::npos;
    EXPECT_TRUE(warned);
    EXPECT_GT(soft.cover->max_strain, 0.1);
    for (const auto& w : Solve(RollCase()).warnings) EXPECT_EQ(w.find("cover"), std::string::npos) << w;

    Case touching = RollCase();
    touching.process.inlet_pressure = -1e5;   // sucks the cover onto the blade at the inlet (above a vacuum)
    touching.roll.cover_modulus = 5e6;        // 40 um of give under 0.1 MPa > 30 um of gap
    try {
        Solve(touching);
        ADD_FAILURE() << "contact was accepted";
    } catch (const StudyError& e) {
        EXPECT_EQ(e.key(), "roll.cover_modulus");
        EXPECT_NE(std::string(e.what()).find("contact"), std::string::npos) << e.what();
    }
}

TEST(SoftRoll, BevelOverASoftRollAgreesWithItsFixedPoint) {
    // The bevel's balance holds with the cover's film too: the rotation is
    // the beam's under the film's load, and the roll widens the gap.
    Case c;
    c.blade.mounting = Mounting::Bevel;
    c.blade.length = 0.5e-3;
    c.blade.exit_gap = 1e-5;
    c.blade.engagement = 5e-6;
    c.liquid.viscosity = 0.05;
    c.process.speed = 20;
    c.roll.cover_thickness = 2e-3;
    c.roll.cover_modulus = 100e6;
    const Result r = Solve(c);
    ASSERT_TRUE(r.bending && r.cover);
    const double d = c.blade.modulus * std::pow(c.blade.thickness, 3) / (12 * (1 - 0.09));
    const double l = c.blade.free_length;
    const double phi = r.load * std::cos(c.blade.holder_angle) * l * l / (2 * d) +
                       r.load * (r.centre_of_pressure - 0.25e-3) * l / d;
    EXPECT_NEAR(r.bending->tip_rotation / phi - 1, 0, 1e-9);
    Case rigid_roll = c;
    rigid_roll.roll.cover_thickness = 0;
    EXPECT_GT(r.flow_rate, Solve(rigid_roll).flow_rate);
}

}  // namespace
}  // namespace velmora::study

namespace velmora::study {
namespace {

// Load mode over a soft roll carries the load it is given, or says that no
// exit gap it could solve does: never a film of another load.
TEST(SoftRoll, LoadModeCarriesTheLoadOrRefuses) {
    Case c = RollCase();
    c.process.mode = Mode::Load;
    c.blade.angle = std::atan(0.02);
    c.process.load = 100;
    const Result r = Solve(c);
    EXPECT_NEAR(r.load / 100 - 1, 0, 1e-9);
    // The exit gap solved with the film, checked by a gap-mode solve there.
    Case at = c;
    at.process.mode = Mode::Gap;
    at.blade.exit_gap = r.inputs.blade.exit_gap;
    const Result again = Solve(at);
    EXPECT_NEAR(again.load / 100 - 1, 0, 1e-9);
    EXPECT_NEAR(again.flow_rate / r.flow_rate - 1, 0, 1e-10);
    EXPECT_GT(r.errors.exit_gap, 0.0);
    EXPECT_LT(r.errors.exit_gap, 1e-9 * r.exit_gap);
    // The cover's give lowers the pressure of a gap: the blade must sit
    // closer to carry the same load.
    EXPECT_LT(r.exit_gap, Solve(Rigid(c)).exit_gap);

    Case soft = c;  // the cover's give outgrows the gap long before 2000 N/m
    soft.roll.cover_thickness = 10e-3;
    soft.roll.cover_modulus = 30e6;
    soft.process.load = 2000;
    try {
        const Result s = Solve(soft);
        EXPECT_NEAR(s.load / 2000 - 1, 0, 1e-9);
    } catch (const StudyError& e) {
        EXPECT_EQ(e.key(), "process.load") << e.what();
        EXPECT_NE(std::string(e.what()).find("No exit gap carries"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace velmora::study

namespace velmora::study {
namespace {

// Drawn across the ranges the roll accepts (fixed seed): covers 0.5-10 mm
// of 5 MPa-10 GPa, gaps 5-50 um rising 1-4 times over 0.3-3 mm, 0.5-20 m/s,
// three liquids, gap and load modes. Each solves, or is refused as too soft
// or as contact (gap mode) or as a load no gap carries (load mode). A
// Newtonian gap-mode case must agree with the finite volumes to 1e-6 in Q.
TEST(SoftRoll, DrawnCasesSolveOrAreRefusedForTheirReason) {
    std::mt19937 rng(2612);
    auto draw = [&](double lo, double hi) { return lo * std::pow(hi / lo, std::uniform_real_distribution<>(0, 1)(rng)); };
    int solved = 0, checked = 0;
    for (int k = 0; k < 48; ++k) {
        Case c;
        c.blade.length = draw(0.3e-3, 3e-3);
        c.blade.exit_gap = draw(5e-6, 50e-6);
        c.blade.inlet_gap = c.blade.exit_gap * draw(1.0, 4.0);
        c.liquid.viscosity = draw(0.01, 0.5);
        c.process.speed = draw(0.5, 20);
        c.roll.cover_thickness = draw(0.5e-3, 10e-3);
        c.roll.cover_modulus = draw(5e6, 1e10);
        const int liquid = k % 3;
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
        const bool load = k % 4 == 3;
        if (load) {
            c.process.mode = Mode::Load;
            c.process.load = draw(10, 500);
        }
        const std::string what = "case " + std::to_string(k);
        try {
            const Result r = Solve(c);
            ++solved;
            EXPECT_GT(r.flow_rate, 0.0) << what;
            EXPECT_LT(r.error_estimate, 1e-6) << what;
            if (load) { EXPECT_NEAR(r.load / c.process.load - 1, 0, 1e-9) << what; }
            // The cover's give is p t_c / E* at every station.
            const double comp = c.roll.cover_thickness / c.roll.cover_modulus;
            for (std::size_t i = 0; i < r.cover->x.size(); i += 40)
                EXPECT_NEAR(r.cover->deflection[i], comp * r.cover->pressure[i], 1e-12 * r.cover->max_deflection) << what;
            if (liquid == 0 && !load) {
                const Discrete a = FiniteVolumes(c, 1000), b = FiniteVolumes(c, 2000);
                EXPECT_NEAR(r.flow_rate / ((4 * b.flow_rate - a.flow_rate) / 3) - 1, 0, 1e-6) << what;
                ++checked;
            }
        } catch (const StudyError& e) {
            const std::string m = e.what();
            const bool soft = m.find("too soft") != std::string::npos, contact = m.find("contact") != std::string::npos;
            if (load) {
                EXPECT_EQ(e.key(), "process.load") << what << ": " << m;
                EXPECT_NE(m.find("No exit gap carries"), std::string::npos) << what << ": " << m;
            } else {
                EXPECT_EQ(e.key(), "roll.cover_modulus") << what << ": " << m;
                EXPECT_TRUE(soft || contact) << what << ": " << m;
            }
        }
    }
    EXPECT_GT(solved, 30);
    EXPECT_GT(checked, 4);
}

}  // namespace
}  // namespace velmora::study
