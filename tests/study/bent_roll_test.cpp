// A bent blade over a soft roll (Winkler cover): the stiff cover is the bent
// blade over a rigid roll, the rigid blade is the soft-roll engine's film, the
// first order in t_c/E* of the rigid blade's flow rate is worked out in
// closed form, and the half-space cover is refused by name.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "study/bent_blade.h"
#include "study/study.h"

namespace velmora::study {
namespace {

constexpr double kDeg = M_PI / 180.0;

// A 0.4 mm steel blade, 20 mm free at 5 degrees; Newtonian 0.1 Pa s at 10
// m/s; a 5 mm cover.
Case Bent(Mode mode, double engagement_or_load, double cover_modulus) {
    Case c;
    c.blade.mounting = Mounting::Bent;
    c.blade.thickness = 0.4e-3;
    c.blade.free_length = 0.02;
    c.blade.holder_angle = 5 * kDeg;
    c.liquid.viscosity = 0.1;
    c.process.speed = 10.0;
    c.process.mode = mode;
    if (mode == Mode::Gap) c.blade.engagement = engagement_or_load;
    else c.process.load = engagement_or_load;
    c.roll.cover_thickness = 5e-3;
    c.roll.cover_modulus = cover_modulus;
    return c;
}

Case Carreau(Case c) {
    c.liquid.model = LiquidModel::CarreauYasuda;
    c.liquid.zero_shear_viscosity = 1.0;
    c.liquid.infinite_shear_viscosity = 0.01;
    c.liquid.time_constant = 0.005;
    c.liquid.index = 0.4;
    return c;
}

double Rel(double a, double b) { return std::abs(a - b) / std::abs(b); }

TEST(BentOnSoftRoll, StiffCoverIsTheRigidRoll) {
    for (const Case& soft : {Bent(Mode::Gap, -0.5e-3, 1e30), Bent(Mode::Load, 600.0, 1e30),
                             Carreau(Bent(Mode::Load, 600.0, 1e30))}) {
        SCOPED_TRACE(soft.process.mode == Mode::Gap ? "gap" : "load");
        Case rigid = soft;
        rigid.roll.cover_thickness = 0.0;
        const Result a = Solve(soft), b = Solve(rigid);
        EXPECT_LT(Rel(a.flow_rate, b.flow_rate), 1e-10);
        EXPECT_LT(Rel(a.load, b.load), 1e-10);
        EXPECT_LT(Rel(a.bending->tip_deflection, b.bending->tip_deflection), 1e-10);
        EXPECT_LT(Rel(a.bending->engagement, b.bending->engagement), 1e-10);
        EXPECT_LT(Rel(a.max_pressure, b.max_pressure), 1e-10);
        ASSERT_TRUE(a.cover.has_value());
        EXPECT_FALSE(b.cover.has_value());
        EXPECT_LT(a.cover->max_deflection, 1e-25);
    }
}

// D -> infinity over the cover: the soft-roll engine's plane gap from
// H0 = e at the holder angle over the free length's run (by load: the gap
// that carries the load), each within the two estimates.
TEST(BentOnSoftRoll, RigidBladeIsTheSoftRollEngine) {
    for (const Case& bent : {Bent(Mode::Gap, 30e-6, 1e9), Bent(Mode::Gap, 30e-6, 3e8), Bent(Mode::Load, 300.0, 4e6),
                             Carreau(Bent(Mode::Gap, 30e-6, 3e8))}) {
        Case c = bent;
        c.blade.modulus = 1e40;
        SCOPED_TRACE(std::string(c.process.mode == Mode::Gap ? "gap" : "load") + " E* " +
                     std::to_string(c.roll.cover_modulus));
        const Result r = Solve(c);
        Case g;
        g.blade.length = c.blade.free_length * std::cos(c.blade.holder_angle);
        g.blade.exit_gap = c.process.mode == Mode::Gap ? c.blade.engagement : 30e-6;
        g.blade.angle = c.blade.holder_angle;
        g.liquid = c.liquid;
        g.process = c.process;
        g.roll = c.roll;
        const Result roll = Solve(g);
        ASSERT_TRUE(r.cover && roll.cover);
        // The cover opens the gap by a share that matters here.
        EXPECT_GT(roll.cover->max_deflection, 0.05 * roll.exit_gap);
        EXPECT_LE(std::abs(r.flow_rate - roll.flow_rate), r.errors.flow_rate + roll.errors.flow_rate);
        EXPECT_LE(std::abs(r.load - roll.load), r.errors.load + roll.errors.load + 1e-12 * roll.load);
        EXPECT_LT(Rel(r.flow_rate, roll.flow_rate), 1e-7);
        EXPECT_LT(Rel(r.load, roll.load), 1e-7);
        EXPECT_LT(Rel(r.centre_of_pressure, roll.centre_of_pressure), 1e-7);
        EXPECT_LT(Rel(r.max_pressure, roll.max_pressure), 1e-6);
        EXPECT_LT(Rel(r.exit_gap, roll.exit_gap), 1e-7);
        // The cover's give is k p at every station, and at the peak pressure.
        const double k = c.roll.cover_thickness / c.roll.cover_modulus;
        EXPECT_LT(Rel(r.cover->max_deflection, k * roll.max_pressure), 1e-6);
        for (std::size_t i = 0; i < r.cover->x.size(); ++i)
            EXPECT_DOUBLE_EQ(r.cover->deflection[i], k * r.cover->pressure[i]);
    }
}

// Newtonian plane slider h0(x) = H1 + m x (m = -tan(theta), H1 = e + L
// tan(theta)): p0 = 6 mu U I2(x) - 12 mu Q0 I3(x) + p_in, I2 = (1/H1 - 1/h)/m,
// I3 = (1/H1^2 - 1/h^2)/(2m). With h = h0 + k p, Q = Q0 + k Q1 + O(k^2):
// Q1 = -int(G_h p0) / int(G_q), G_q = -12 mu / h^3,
// G_h = -12 mu U / h^3 + 36 mu Q0 / h^4 (Simpson's rule on a fine grid).
double FirstOrderFlowRate(const Case& c, double& q0) {
    const double mu = c.liquid.viscosity, u = c.process.speed;
    const double len = c.blade.free_length * std::cos(c.blade.holder_angle), m = -std::tan(c.blade.holder_angle);
    const double h1 = c.blade.engagement - m * len, pin = c.process.inlet_pressure;
    auto h = [&](double x) { return h1 + m * x; };
    auto i2 = [&](double x) { return (1 / h1 - 1 / h(x)) / m; };
    auto i3 = [&](double x) { return (1 / (h1 * h1) - 1 / (h(x) * h(x))) / (2 * m); };
    q0 = (6 * mu * u * i2(len) + pin) / (12 * mu * i3(len));
    double num = 0, den = 0;
    const int n = 20000;
    for (int i = 0; i <= n; ++i) {
        const double x = len * i / n, w = (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2)) * len / (3 * n);
        const double hx = h(x), p0 = 6 * mu * u * i2(x) - 12 * mu * q0 * i3(x) + pin;
        num += w * (-12 * mu * u / std::pow(hx, 3) + 36 * mu * q0 / std::pow(hx, 4)) * p0;
        den += w * (-12 * mu / std::pow(hx, 3));
    }
    return -num / den;
}

TEST(BentOnSoftRoll, FirstOrderInTheCoverCompliance) {
    for (const double pin : {0.0, 2e4}) {
        SCOPED_TRACE("p_in " + std::to_string(pin));
        Case c = Bent(Mode::Gap, 30e-6, 0.0);
        c.blade.modulus = 1e40;
        c.process.inlet_pressure = pin;
        double q0;
        const double q1 = FirstOrderFlowRate(c, q0);
        double previous = 0;
        for (const double modulus : {4e10, 8e10, 16e10}) {
            c.roll.cover_modulus = modulus;
            const double k = c.roll.cover_thickness / modulus;
            const Result r = Solve(c);
            // The miss of the first order is second order: it halves with k.
            const double miss = std::abs((r.flow_rate - q0) / k / q1 - 1);
            EXPECT_LT(miss, 0.05) << modulus;
            if (previous > 0) {
                EXPECT_NEAR(previous / miss, 2.0, 0.2) << "E* " << modulus;
            }
            previous = miss;
        }
    }
}

// Drawn across the bent envelope of tests/study/bent_test.cpp over covers
// 1-10 mm thick, E* 1 MPa - 1 GPa (fixed seed): each case solves with its
// estimates bounding the error against a grid of 1024 intervals and the
// cover's give k p, or is refused for its reason (contact, a blade floating
// off, a load at or below the pond's share).
TEST(BentOnSoftRoll, DrawnCasesSolveOrSayWhy) {
    std::mt19937_64 rng(2612);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto logu = [&](double a, double b) { return std::exp(uni(std::log(a), std::log(b))); };
    int solved = 0;
    const int count = 30;
    for (int k = 0; k < count; ++k) {
        Case c = Bent(k % 2 ? Mode::Load : Mode::Gap, 0.0, logu(1e6, 1e9));
        c.roll.cover_thickness = uni(1e-3, 10e-3);
        c.blade.thickness = uni(0.25e-3, 0.6e-3);
        c.blade.free_length = uni(0.01, 0.04);
        c.blade.holder_angle = uni(2, 8) * kDeg;
        c.liquid.viscosity = logu(0.01, 1.0);
        if (k % 3 == 2) c = Carreau(c);
        c.process.speed = logu(1.0, 25.0);
        c.process.inlet_pressure = k % 4 == 1 ? uni(0, 20e3) : 0.0;
        if (k % 2) {
            const double d = c.blade.modulus * std::pow(c.blade.thickness, 3) / (12 * (1 - 0.09));
            c.process.load = logu(50, std::min(3000.0, 0.6 * d / std::pow(c.blade.free_length, 2)));
        } else {
            c.blade.engagement = uni(-0.6, 0.2) * c.blade.free_length * std::sin(c.blade.holder_angle);
        }
        SCOPED_TRACE("case " + std::to_string(k));
        try {
            const Result r = Solve(c);
            ++solved;
            ASSERT_TRUE(r.cover.has_value());
            EXPECT_GT(r.errors.flow_rate, 0.0);
            EXPECT_LT(r.errors.flow_rate / r.flow_rate, 1e-6);
            const BentFigures ref = SolveBentOnGrid(c, BentScheme::Simpson, 1024);
            EXPECT_LE(std::abs(r.flow_rate - ref.flow_rate), r.errors.flow_rate + 1e-10 * ref.flow_rate);
            EXPECT_LE(std::abs(r.load - ref.load), r.errors.load + 1e-10 * ref.load);
            EXPECT_LE(std::abs(r.bending->tip_deflection - ref.tip_deflection),
                      r.bending->errors.tip_deflection + 1e-10 * std::abs(ref.tip_deflection));
            // The finer grid's gap at the inlet carries the pond's give.
            const double kc = c.roll.cover_thickness / c.roll.cover_modulus;
            EXPECT_NEAR(r.cover->deflection.front(), kc * c.process.inlet_pressure, 1e-9 * kc * 2e4 + 1e-20);
            if (c.process.mode == Mode::Load) {
                EXPECT_NEAR(r.load, c.process.load, 1e-9 * c.process.load);
            }
        } catch (const StudyError& e) {
            const std::string why = e.what();
            const double share = 0.5 * c.process.inlet_pressure * c.blade.free_length * std::cos(c.blade.holder_angle);
            const bool known = why.find("contact") != std::string::npos || why.find("floats off") != std::string::npos ||
                               (c.process.mode == Mode::Load && c.process.load <= share &&
                                why.find("pond pressure's share") != std::string::npos);
            EXPECT_TRUE(known) << why << " t " << c.blade.thickness << " l " << c.blade.free_length << " th " << c.blade.holder_angle / kDeg << " mu " << c.liquid.viscosity << " U " << c.process.speed << " pin " << c.process.inlet_pressure << " F " << c.process.load << " e " << c.blade.engagement << " tc " << c.roll.cover_thickness << " E* " << c.roll.cover_modulus << " model " << (int)c.liquid.model;
        }
    }
    EXPECT_GE(solved, count * 2 / 3);
}

TEST(BentOnSoftRoll, RefusesTheHalfSpaceAndWarnsOnStrain) {
    Case half = Bent(Mode::Gap, -0.5e-3, 1e7);
    half.roll.compliance = Compliance::HalfSpace;
    try {
        Solve(half);
        ADD_FAILURE() << "a half-space cover under a bent blade solved";
    } catch (const StudyError& e) {
        EXPECT_EQ(e.kind(), StudyError::Kind::InvalidInput);
        EXPECT_EQ(e.key(), "roll.compliance");
        EXPECT_NE(std::string(e.what()).find("Winkler"), std::string::npos) << e.what();
    }
    // A thin cover soft enough to be squeezed by more than a tenth.
    Case soft = Bent(Mode::Load, 600.0, 3e5);
    soft.roll.cover_thickness = 0.1e-3;
    const Result r = Solve(soft);
    ASSERT_TRUE(r.cover.has_value());
    EXPECT_GT(r.cover->max_strain, 0.1);
    EXPECT_NEAR(r.cover->max_strain, r.max_pressure / 3e5, 1e-12 * r.cover->max_strain);
    bool warned = false;
    for (const auto& w : r.warnings) warned = warned || w.find("cover is squeezed") != std::string::npos;
    EXPECT_TRUE(warned);
    // A thick cover that soft lets the blade's tip press into it: the film
    // there thins as the grid is refined, refused as contact.
    try {
        Solve(Bent(Mode::Load, 600.0, 2e5));
        ADD_FAILURE() << "a tip pressed into the cover solved";
    } catch (const StudyError& e) {
        EXPECT_EQ(e.kind(), StudyError::Kind::NotConverged);
        EXPECT_NE(std::string(e.what()).find("thins toward contact as the grid is refined"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace velmora::study
