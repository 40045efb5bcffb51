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

TEST(PressureGradient, FormsTheReynoldsGradient) {
    TRkgVector y{};
    TRkgVector f{};
    f.fill(7.0);
    // Every operand and result exact in binary: 1200 * 0.125 / 0.25^3.
    TSolverState exact = GradientState(0.25);
    exact.Result.Hp = 0.0625;
    PressureGradient(exact, 1.0, y, f);
    EXPECT_EQ(f[0], 9600.0);
    for (int i = 1; i < RkgMaxEquations; ++i) EXPECT_EQ(f[i], 7.0) << "only f[0] is written";
    // 1200 * 0.1 / 0.008 by hand, to the rounding of the decimal inputs.
    PressureGradient(GradientState(0.2), 1.0, y, f);
    EXPECT_NEAR(f[0], 15000.0, 1e-9);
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

// With a constant derivative the four stages add c h f, where the Gill
// coefficients as written (ten or eleven decimals) give, worked out by hand
// in exact decimals, c = 1/2 + (1 - c2 - c3) c4 + 1/6 - (c5 (c2 + c3) + c6) / 3
// = 1 + 10^-11 / 3.
TEST(RungeKuttaGillStep, ConstantDerivativeAddsTheGillFactor) {
    TSolverState s = GradientState(0.25);
    s.Result.Hp = 0.0625;  // f = 9600 exactly
    TRkgVector y{};
    y[0] = 123.25;
    RungeKuttaGillStep(s, 1, y, 1.5, IntegrationStep);
    // 123.25 - 9.6 (1 + 10^-11 / 3) = 113.649999999968, to within the
    // roundings of the step (a few units of 1.4e-14).
    EXPECT_NEAR(y[0], 113.649999999968, 1e-13);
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
