// Loaded blade and target coat weight, and the calculator's default case.
#include <gtest/gtest.h>

#include <cmath>

#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;
using testing::Relative;

// Newtonian plane blade held at a fixed angle: H1 = H0 + L tan(theta), so
// a = 1 + L tan(theta)/H0 and W(H0) = 6 mu U L^2/(H0^2 (a-1)^2)(ln a - 2(a-1)/(a+1))
// = 6 mu U/tan^2(theta) (ln a - 2(a-1)/(a+1)), falling with H0. Inverted by bisection.
double ExitGapOfLoad(double load, double L, double tan_theta, double U, double mu) {
    auto w = [&](long double h0) {
        const long double a = 1 + L * tan_theta / h0;
        return 6 * mu * U / (tan_theta * tan_theta) * (std::log(a) - 2 * (a - 1) / (a + 1));
    };
    long double lo = 1e-9, hi = 1.0;
    for (int i = 0; i < 200; ++i) {
        const long double mid = std::sqrt(lo * hi);
        (w(mid) > load ? lo : hi) = mid;
    }
    return static_cast<double>(std::sqrt(lo * hi));
}

TEST(LoadedBlade, NewtonianPlaneExitGapInvertsTheClosedForm) {
    for (double load : {50.0, 331.0, 4000.0}) {
        Case c = DefaultCase();
        c.process.mode = Mode::Load;
        c.process.load = load;
        c.blade.angle = std::atan(0.1);
        const Result r = Solve(c);
        EXPECT_NEAR(Relative(r.load, load), 0, 1e-10);
        EXPECT_NEAR(Relative(r.exit_gap, ExitGapOfLoad(load, 0.04, 0.1, 0.04, 50)), 0, 1e-10) << load;
        EXPECT_NEAR(r.inlet_gap, r.exit_gap + 0.04 * 0.1, 1e-15);
        EXPECT_EQ(r.inputs.blade.exit_gap, r.exit_gap);
    }
}

TEST(LoadedBlade, CarriesTheLoadForEveryShapeAndLiquid) {
    Case plain = DefaultCase();
    plain.process.mode = Mode::Load;
    plain.process.load = 200.0;
    Case power = plain;
    power.liquid.model = LiquidModel::PowerLaw;
    power.liquid.consistency = 40.0;
    power.liquid.index = 0.6;
    Case expo = plain;
    expo.blade.shape = GapShape::Exponential;
    Case table = plain;
    table.blade.shape = GapShape::Table;
    table.blade.table_x = {0.0, 0.01, 0.03, 0.04};
    table.blade.table_h = {6e-3, 4e-3, 2.5e-3, 2e-3};
    for (const Case& c : {plain, power, expo, table}) {
        const Result r = Solve(c);
        EXPECT_NEAR(Relative(r.load, 200.0), 0, 1e-10);
        EXPECT_GT(r.exit_gap, 0.0);
    }
    // Without an angle the given gaps fix the tilt: H1 - H0 stays 4 mm.
    const Result r = Solve(plain);
    EXPECT_NEAR(r.inlet_gap - r.exit_gap, 4e-3, 1e-15);
    // The table keeps its shape, moved so that it ends at the solved exit gap.
    const Result t = Solve(table);
    EXPECT_NEAR(t.inlet_gap - t.exit_gap, 4e-3, 1e-15);
}

TEST(LoadedBlade, ALoadNoGapCarriesIsRefused) {
    // With a pond pressure the load never falls below p_in L.
    Case c = DefaultCase();
    c.process.mode = Mode::Load;
    c.process.inlet_pressure = 1e4;
    c.process.load = 100.0;  // below p_in L = 400 N/m
    try {
        Solve(c);
        FAIL() << "solved";
    } catch (const StudyError& e) {
        EXPECT_EQ(e.kind(), StudyError::Kind::NotConverged);
    }
}

TEST(TargetCoatWeight, SpeedOfALoadedBladeAndLoadAtAGivenSpeed) {
    Case c = DefaultCase();
    c.liquid.density = 1200.0;
    c.liquid.solids = 0.5;
    c.process.mode = Mode::Target;
    c.process.load = 300.0;
    c.process.target_coat_weight = 900.0;  // g/m^2: a wet film of 0.75 mm
    c.process.target_unknown = TargetUnknown::Speed;
    const Result by_speed = Solve(c);
    EXPECT_NEAR(Relative(*by_speed.wet_coat_weight, 900.0), 0, 1e-10);
    EXPECT_NEAR(Relative(*by_speed.dry_coat_weight, 450.0), 0, 1e-10);
    EXPECT_NEAR(Relative(by_speed.load, 300.0), 0, 1e-10);
    EXPECT_NE(by_speed.inputs.process.speed, c.process.speed);

    c.process.target_unknown = TargetUnknown::Load;
    const Result by_load = Solve(c);
    EXPECT_NEAR(Relative(*by_load.wet_coat_weight, 900.0), 0, 1e-10);
    // The load found holds the blade where it gives that coat weight.
    Case check = by_load.inputs;
    check.process.mode = Mode::Load;
    const Result loaded = Solve(check);
    EXPECT_NEAR(Relative(loaded.wet_thickness, by_load.wet_thickness), 0, 1e-10);
}

TEST(TargetCoatWeight, AFixedNewtonianGapWithoutPondPressureIgnoresTheSpeed) {
    // Hp = H0 H1/(H0+H1) whatever U: no speed gives another coat weight.
    Case c = DefaultCase();
    c.liquid.density = 1000.0;
    c.process.mode = Mode::Target;
    c.process.target_coat_weight = 500.0;
    try {
        Solve(c);
        FAIL() << "solved";
    } catch (const StudyError& e) {
        EXPECT_EQ(e.kind(), StudyError::Kind::NotConverged);
        EXPECT_NE(std::string(e.what()).find("speed"), std::string::npos);
    }
    // With a pond pressure it does.
    c.process.inlet_pressure = 2000.0;
    c.process.target_coat_weight = 900.0;
    const Result r = Solve(c);
    EXPECT_NEAR(Relative(*r.wet_coat_weight, 900.0), 0, 1e-10);
}

TEST(CalculatorDefaultCase, DiffersByWhatTheCalculatorsGridDoes) {
    // The calculator reports Hp = 0.08329723343312427 cm for its default case
    // (0.001 cm grid, stop at the first sign change of the inlet pressure).
    const double calculator_hp = 0.08329723343312427e-2;  // m
    const Result r = Solve(DefaultCase());
    EXPECT_NEAR(calculator_hp / r.wet_thickness - 1, -4.3319880250880516e-4, 1e-12);
}

}  // namespace
}  // namespace velmora::study
