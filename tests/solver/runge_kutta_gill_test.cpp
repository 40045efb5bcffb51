#include <gtest/gtest.h>

#include "solver/errors.h"
#include "solver/pressure_gradient.h"
#include "solver/runge_kutta_gill.h"

namespace velmora {
namespace {

// Mu = 50, U = 4, Hp = 0.05: the gradient is 15000 Pa/cm at a 0.2 cm gap.
TSolverState GradientState(double gap) {
    TSolverState s;
    s.Condition = {4.0, 0.1, 0.5, 4.0, 50.0};
    s.Result.Hp = 0.05;
    s.CurrentGap = gap;
    return s;
}

TEST(PressureGradient, FormsTheReynoldsGradientInExtendedPrecision) {
    const TSolverState s = GradientState(0.2);
    TRkgVector y{};
    TRkgVector f{};
    f.fill(7.0);
    PressureGradient(s, 1.0, y, f);
    const long double a = 6.0L * 50.0 * 4.0;
    const long double b = 0.2 - 2.0L * 0.05;
    const long double gap = 0.2;
    EXPECT_EQ(f[0], static_cast<double>((a * b) / (gap * gap * gap)));
    EXPECT_NEAR(f[0], 15000.0, 1e-9);
    for (int i = 1; i < RkgMaxEquations; ++i) EXPECT_EQ(f[i], 7.0) << "only f[0] is written";
}

TEST(PressureGradient, ZeroGapRaises) {
    TRkgVector y{};
    TRkgVector f{};
    EXPECT_THROW(PressureGradient(GradientState(0.0), 0, y, f), EZeroDivide);
    TSolverState still = GradientState(0.0);
    still.Condition.U = 0.0;
    EXPECT_THROW(PressureGradient(still, 0, y, f), EInvalidOp);
    EXPECT_THROW(PressureGradient(GradientState(1e-120), 0, y, f), EOverflow);
}

TEST(RungeKuttaGillStep, ConstantGradientStepsByHTimesF) {
    const TSolverState s = GradientState(0.2);
    TRkgVector y{};
    RungeKuttaGillStep(s, 1, y, 2.0, IntegrationStep);
    // The rounded Gill coefficients leave a relative error of about 3.3e-12.
    EXPECT_NEAR(y[0], -15.0, 15.0 * 1e-11);
    EXPECT_NE(y[0], -15.0);
}

TEST(RungeKuttaGillStep, FollowsTheFourStagesAsWritten) {
    const TSolverState s = GradientState(0.2);
    TRkgVector y{};
    y[0] = 123.25;
    const double x = 1.5;
    const double h = IntegrationStep;
    RungeKuttaGillStep(s, 1, y, x, h);

    // The derivative is the same at every stage for a fixed gap.
    TRkgVector f{};
    PressureGradient(s, x, y, f);
    const double k = static_cast<double>(static_cast<long double>(h) * f[0]);
    double yy = 123.25;
    yy = static_cast<double>(0.5L * k + yy);
    double q = k;
    yy = static_cast<double>((static_cast<long double>(k) - q) * RkgC1 + yy);
    q = static_cast<double>(RkgC2 * q + RkgC3 * k);
    yy = static_cast<double>((static_cast<long double>(k) - q) * RkgC4 + yy);
    q = static_cast<double>(RkgC5 * q + RkgC6 * k);
    yy = static_cast<double>((k / 6.0L + yy) - q / 3.0L);
    EXPECT_EQ(y[0], yy);
}

TEST(RungeKuttaGillStep, EdgeCasesLeaveTheStateAlone) {
    // Gap at twice the thickness: no gradient, no change.
    TRkgVector y{};
    y[0] = 42.0;
    RungeKuttaGillStep(GradientState(0.1), 1, y, 0.0, IntegrationStep);
    EXPECT_EQ(y[0], 42.0);

    // n = 0 processes no equation.
    TRkgVector z{};
    z.fill(3.0);
    RungeKuttaGillStep(GradientState(0.2), 0, z, 0.0, IntegrationStep);
    for (double v : z) EXPECT_EQ(v, 3.0);

    // A wider gap has a positive gradient: the pressure falls towards the inlet.
    TRkgVector w{};
    RungeKuttaGillStep(GradientState(0.3), 1, w, 0.0, IntegrationStep);
    EXPECT_LT(w[0], 0.0);
}

TEST(RungeKuttaGillStep, AllTenEquationsAreStepped) {
    // Only f[0] is defined; the other derivatives stay zero, so the other
    // equations keep their values while the first moves.
    TRkgVector y{};
    y.fill(1.0);
    RungeKuttaGillStep(GradientState(0.2), RkgMaxEquations, y, 0.0, IntegrationStep);
    EXPECT_NEAR(y[0], 1.0 - 15.0, 1e-9);
    for (int i = 1; i < RkgMaxEquations; ++i) EXPECT_EQ(y[i], 1.0) << i;
}

}  // namespace
}  // namespace velmora
