// Derived values of a pressure table: the closed form of the linear gap, the
// blade load and centre of pressure of real reports against it, and the
// backflow zone.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/result_analysis.h"
#include "calculator/run_command.h"
#include "recording_screen.h"
#include "temp_dir.h"

namespace velmora {
namespace {

const TOperatingCondition Defaults{4.0, 0.1, 0.5, 4.0, 50.0};

// ∫f over [a, b] by Simpson's rule, far more precise than the tolerances below.
template <typename F>
double Simpson(F f, double a, double b, int intervals = 20000) {
    const double h = (b - a) / intervals;
    double sum = f(a) + f(b);
    for (int i = 1; i < intervals; ++i) sum += f(a + i * h) * (i % 2 == 1 ? 4 : 2);
    return sum * h / 3;
}

TEST(ClosedForm, DefaultConditions) {
    const TClosedForm f = ClosedFormSolution(Defaults);
    ASSERT_TRUE(f.HasCurve);
    ASSERT_TRUE(f.Peak.has_value());
    EXPECT_NEAR(f.Hp, 0.083333, 1e-6);
    EXPECT_NEAR(f.Peak->P, 16000.0, 1e-9);
    EXPECT_NEAR(f.Peak->X, 3.3333, 1e-4);
    EXPECT_NEAR(f.Peak->H, 2 * f.Hp, 1e-15);
    // 6·μ·U·L²/(H1 − H0)² = 120000 Pa·cm, times ln 5 − 4/3.
    EXPECT_NEAR(f.Load, 120000.0 * (std::log(5.0) - 4.0 / 3.0), 1e-8);
    EXPECT_NEAR(ClosedFormPressure(Defaults, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(ClosedFormPressure(Defaults, 4.0), 0.0, 1e-9);
    EXPECT_NEAR(ClosedFormPressure(Defaults, f.Peak->X), f.Peak->P, 1e-9);
}

// The load and the centre of pressure of the closed form against a numerical
// integration of its own pressure curve, for gaps that converge strongly,
// mildly and not at all (a widening gap, with suction instead of a peak).
TEST(ClosedForm, LoadAndCentreMatchTheIntegratedCurve) {
    for (const TOperatingCondition& c :
         {Defaults, TOperatingCondition{4.0, 0.1, 0.18, 4.0, 50.0}, TOperatingCondition{2.5, 0.05, 0.2, 10.0, 1.5},
          TOperatingCondition{4.0, 0.5, 0.1, 4.0, 50.0}}) {
        const TClosedForm f = ClosedFormSolution(c);
        ASSERT_TRUE(f.HasCurve);
        EXPECT_EQ(f.Peak.has_value(), c.H1 > c.H0);
        const auto p = [&](double x) { return ClosedFormPressure(c, x); };
        const double load = Simpson(p, 0.0, c.L);
        const double moment = Simpson([&](double x) { return x * p(x); }, 0.0, c.L);
        EXPECT_NEAR(f.Load, load, 1e-8 * std::fabs(load)) << c.H0 << " " << c.H1;
        EXPECT_NEAR(f.CentreOfPressure, moment / load, 1e-8 * c.L) << c.H0 << " " << c.H1;
        if (f.Peak) {
            // The peak is the largest pressure of the curve.
            for (int i = 0; i <= 1000; ++i) EXPECT_LE(p(c.L * i / 1000), f.Peak->P * (1 + 1e-12));
        } else {
            EXPECT_LT(p(c.L / 2), 0.0);
        }
    }
}

TEST(ClosedForm, UniformGapHasNoCurve) {
    const TOperatingCondition c{4.0, 0.1, 0.1, 4.0, 50.0};
    const TClosedForm f = ClosedFormSolution(c);
    EXPECT_FALSE(f.HasCurve);
    EXPECT_FALSE(f.Peak.has_value());
    EXPECT_DOUBLE_EQ(f.Hp, 0.05);
    EXPECT_TRUE(std::isnan(f.Load));
    EXPECT_TRUE(std::isnan(ClosedFormPressure(c, 1.0)));
}

// A small table with uneven steps and an uneven pressure, small enough to
// integrate by hand: trapezoids of 1, 3 and 4 Pa·cm; x·P gives 0.5, 2.5 and 4.
TEST(AnalyseTable, TrapezoidLoadCentreAndPeakOfAHandTable) {
    TPressureTable t;
    t.Condition = Defaults;
    t.X = {0.0, 0.5, 1.0, 2.0};
    t.P = {0.0, 4.0, 8.0, 0.0};
    t.V.assign(4, TVelocityProfile{});
    const TTableAnalysis a = AnalyseTable(t);
    EXPECT_DOUBLE_EQ(a.Load, 8.0);  // Pa·cm
    EXPECT_DOUBLE_EQ(a.LoadNPerM, 0.08);
    ASSERT_TRUE(a.CentreOfPressure.has_value());
    EXPECT_DOUBLE_EQ(*a.CentreOfPressure, 7.0 / 8.0);
    EXPECT_EQ(a.PeakRow, 2);
    EXPECT_FALSE(a.Backflow.has_value());

    t.P.assign(4, 0.0);
    const TTableAnalysis flat = AnalyseTable(t);
    EXPECT_EQ(flat.Load, 0.0);
    EXPECT_FALSE(flat.CentreOfPressure.has_value()) << "no load, no centre";
}

// Only V1..V9 count: V0 and V10 lie on the film and the blade.
TEST(AnalyseTable, BackflowIsJudgedOnTheInnerVelocities) {
    struct Case {
        int k;
        bool backflow;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{9, true}, Case{10, false}}) {
        TPressureTable t;
        t.Condition = Defaults;
        t.X = {0.0, 0.001, 0.002, 0.003, 0.004};
        t.P.assign(5, 1.0);
        t.V.assign(5, TVelocityProfile{4, 3, 2, 1, 1, 1, 1, 1, 1, 1, 0});
        t.V[1][c.k] = -0.01;
        t.V[3][c.k] = -0.01;
        const TTableAnalysis a = AnalyseTable(t);
        ASSERT_EQ(a.Backflow.has_value(), c.backflow) << "V" << c.k;
        if (!a.Backflow) continue;
        EXPECT_EQ(a.Backflow->FirstRow, 1);
        EXPECT_EQ(a.Backflow->LastRow, 3);
        EXPECT_EQ(a.Backflow->XFrom, 0.001);
        EXPECT_EQ(a.Backflow->XTo, 0.003);
        EXPECT_EQ(a.Backflow->Rows, 2) << "a broken zone counts only its reversed rows";
    }
}

// Reports of real runs, read back from their files.
struct ReportFixture : ::testing::Test {
    testing::TempDir dir;
    TAppState state;

    TResultReport Run(LengthUnit unit, const TConditionTexts& texts) {
        testing::RecordingScreen screen;
        RunCalculation(state, unit, texts, "result.txt", screen);
        EXPECT_EQ(screen.dialogs, 1);
        return ReadResultReport("result.txt");
    }
};

// Pressures are printed with three significant digits, so each differs from
// the run's by at most half a unit of the third digit; the load of positive
// pressures then lies within that fraction, and their centre within the
// ratio of the extremes.
constexpr double PrintedPressure = 0.005;

TEST_F(ReportFixture, LoadAndCentreOfTheDefaultGapAgreeWithTheClosedForm) {
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Centimetre}) {
        const TConditionTexts texts = unit == LengthUnit::Millimetre ? TConditionTexts{} : TConditionTexts{"4", "0.1", "0.5", "4", "50"};
        const TTableAnalysis a = AnalyseReport(Run(unit, texts));
        const TClosedForm& f = a.ClosedForm;
        ASSERT_TRUE(f.Peak.has_value());
        EXPECT_NEAR(a.Load / f.Load, 1.0, PrintedPressure) << a.Load << " Pa·cm";
        EXPECT_NEAR(a.LoadNPerM, f.Load * 0.01, PrintedPressure * f.Load * 0.01);
        ASSERT_TRUE(a.CentreOfPressure.has_value());
        EXPECT_NEAR(*a.CentreOfPressure / f.CentreOfPressure, 1.0, 2 * PrintedPressure / (1 - PrintedPressure));
        ASSERT_TRUE(a.PmaxDifference.has_value());
        EXPECT_LE(std::fabs(*a.PmaxDifference), PrintedPressure);
        // The report's Hp comes from the exit-gradient search, which settles
        // within a tenth of a percent of the closed form.
        ASSERT_TRUE(a.HpDifference.has_value());
        EXPECT_LT(std::fabs(*a.HpDifference), 1e-3);
        EXPECT_NE(*a.HpDifference, 0.0);
    }
}

// Backflow at V9 = u(0.9·h) < 0 where the adverse gradient of the converging
// gap wins over the film's drag: by lubrication theory where h > 2·Hp/0.63,
// h > 0.26471 cm, x < 2.3529 cm in the default gap, from the inlet edge on.
TEST_F(ReportFixture, BackflowNearTheInletOfTheDefaultGap) {
    const TTableAnalysis fromFile = AnalyseReport(Run(LengthUnit::Millimetre, {}));
    ASSERT_TRUE(fromFile.Backflow.has_value());
    EXPECT_EQ(fromFile.Backflow->FirstRow, 0);
    EXPECT_EQ(fromFile.Backflow->XFrom, 0.0);
    // Velocities print to 0.1 mm/s; a small negative one prints as zero, so
    // the printed zone can only end earlier than the computed one.
    const TTableAnalysis full = AnalyseTable(TableOf(state.Solver));
    ASSERT_TRUE(full.Backflow.has_value());
    EXPECT_NEAR(full.Backflow->XTo, 2.3529, 0.002);
    EXPECT_LE(fromFile.Backflow->XTo, full.Backflow->XTo);
    EXPECT_GT(fromFile.Backflow->XTo, 2.25);
    EXPECT_EQ(fromFile.Backflow->Rows, fromFile.Backflow->LastRow + 1);
}

// With H1 < 2·H0 the gradient never exceeds the film's drag: no backflow.
TEST_F(ReportFixture, NoBackflowInAMildlyConvergingGap) {
    TConditionTexts texts;
    texts.H1 = "1.8";
    const TTableAnalysis a = AnalyseReport(Run(LengthUnit::Millimetre, texts));
    EXPECT_FALSE(a.Backflow.has_value());
    EXPECT_FALSE(AnalyseTable(TableOf(state.Solver)).Backflow.has_value());
    ASSERT_TRUE(a.ClosedForm.Peak.has_value());
    EXPECT_NEAR(a.Load / a.ClosedForm.Load, 1.0, PrintedPressure);
}

}  // namespace
}  // namespace velmora
