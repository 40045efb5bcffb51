#include <gtest/gtest.h>

#include <cmath>

#include "solver/errors.h"
#include "solver_fixture.h"

namespace velmora {
namespace {

using testing::DefaultCondition;
using testing::Solved;

TEST(ComputeProfiles, DefaultConditionsPeakAndProfiles) {
    const TSolverState s = Solved(DefaultCondition());
    const auto& t = s.Tables;
    EXPECT_EQ(s.Result.Pmax, 16012.267209721556);
    EXPECT_EQ(s.Result.XPmax, static_cast<double>(3334 * GridStep));
    EXPECT_EQ(t.P[3334], s.Result.Pmax);
    EXPECT_EQ(t.PRatio[3334], 1.0);
    EXPECT_EQ(t.PRatio[4000], 0.0);
    EXPECT_NEAR(t.DPdx[3334], 0.0, 50.0);
    for (int k = 0; k <= 10; ++k) EXPECT_NEAR(t.V[3334][k], 4.0 * (1 - k / 10.0), 1e-3) << k;
    // The exit entry holds the local gradient now, not the trial gradient.
    EXPECT_NE(t.DPdx[4000], -79913.36023949824);
}

TEST(ComputeProfiles, EveryRowEndsAtFilmAndBladeSpeed) {
    const TSolverState s = Solved({2.0, 0.05, 0.4, 7.5, 3.0});
    for (int j = 0; j <= s.Tables.N; ++j) {
        ASSERT_EQ(s.Tables.V[j][0], 7.5) << j;
        ASSERT_EQ(s.Tables.V[j][10], 0.0) << j;
    }
}

// The profile is the Couette-Poiseuille flow of the local gradient, so at
// every point it carries the search's flow rate: Q = U h / 2 - dp/dx h^3 /
// (12 Mu), and Simpson's rule over the eleven heights is exact for the
// quadratic profile. Both are independent of how the code forms them.
TEST(ComputeProfiles, EveryProfileCarriesTheFlowRate) {
    const TSolverState s = Solved(DefaultCondition());
    const auto& c = s.Condition;
    const double q = s.Result.Q;
    for (int j : {0, 1000, 3334, 4000}) {
        const double h = s.Tables.H[j];
        EXPECT_NEAR(s.Tables.PRatio[j], s.Tables.P[j] / s.Result.Pmax, 1e-15) << j;
        const double dpdx = 12.0 * c.Mu * (c.U * h / 2 - q) / (h * h * h);
        EXPECT_NEAR(s.Tables.DPdx[j], dpdx, 1e-9 * (std::abs(dpdx) + 6 * c.Mu * c.U / (h * h))) << j;
        const auto& v = s.Tables.V[j];
        double simpson = v[0] + v[10];
        for (int k = 1; k < 10; ++k) simpson += (k % 2 != 0 ? 4 : 2) * v[k];
        simpson *= h / 10 / 3;
        EXPECT_NEAR(simpson, q, 1e-12 * c.U * h) << j;
    }
}

// Hand-made pressures: the peak search alone.
TSolverState WithPressures(std::vector<double> p) {
    TSolverState s;
    s.Condition = DefaultCondition();
    s.Result.Hp = 0.08;
    s.Tables.N = static_cast<int>(p.size()) - 1;
    for (std::size_t i = 0; i < p.size(); ++i) {
        s.Tables.P[i] = p[i];
        s.Tables.H[i] = 0.3;
    }
    return s;
}

TEST(ComputeProfiles, PeakRules) {
    // Equal maxima: the lower index wins.
    TSolverState ties = WithPressures({1.0, 5.0, 3.0, 5.0, 0.0});
    ComputeProfiles(ties);
    EXPECT_EQ(ties.Result.Pmax, 5.0);
    EXPECT_EQ(ties.Result.XPmax, static_cast<double>(1 * GridStep));

    // The largest pressure at point 0, even after a run that peaked elsewhere.
    TSolverState inlet = WithPressures({2.0, -1.0, -3.0, 0.0});
    inlet.Result.XPmax = 1.234;
    ComputeProfiles(inlet);
    EXPECT_EQ(inlet.Result.Pmax, 2.0);
    EXPECT_EQ(inlet.Result.XPmax, 0.0);
    EXPECT_EQ(inlet.Tables.PRatio[2], -1.5);
}

TEST(ComputeProfiles, NoPositivePressureRaises) {
    TSolverState zero = WithPressures({0.0, 0.0, 0.0});
    EXPECT_THROW(ComputeProfiles(zero), EInvalidOp);

    TSolverState suction = WithPressures({-2.0, -1.0, 0.0});
    suction.Tables.DPdx[0] = 77.0;
    EXPECT_THROW(ComputeProfiles(suction), EZeroDivide);
    EXPECT_EQ(suction.Tables.DPdx[0], 77.0) << "the failing point writes nothing further";

    TSolverState closed = WithPressures({0.0, 1.0, 0.0});
    closed.Tables.H[2] = 0.0;
    EXPECT_THROW(ComputeProfiles(closed), EMathError);
}

}  // namespace
}  // namespace velmora
