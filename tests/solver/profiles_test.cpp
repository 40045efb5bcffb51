#include <gtest/gtest.h>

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

TEST(ComputeProfiles, PerPointFormulasInExtendedPrecision) {
    const TSolverState s = Solved(DefaultCondition());
    const auto& c = s.Condition;
    for (int j : {0, 1000, 3334, 4000}) {
        const long double h = s.Tables.H[j];
        EXPECT_EQ(s.Tables.PRatio[j], static_cast<double>(static_cast<long double>(s.Tables.P[j]) / s.Result.Pmax));
        const long double dpdx = (6.0L * c.Mu * c.U * (h - 2.0L * s.Result.Hp)) / (h * h * h);
        EXPECT_EQ(s.Tables.DPdx[j], static_cast<double>(dpdx)) << j;
        const int k = 3;
        const long double y = static_cast<double>((h / 10.0L) * k);
        const long double a3 = ((h * h) / (2.0L * c.Mu)) * s.Tables.DPdx[j];
        const long double v = (1.0L - y / h) * c.U - a3 * (y / h - (y * y) / (h * h));
        EXPECT_EQ(s.Tables.V[j][k], static_cast<double>(v)) << j;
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
