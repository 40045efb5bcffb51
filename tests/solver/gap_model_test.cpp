#include <gtest/gtest.h>

#include "solver/errors.h"
#include "solver/gap_model.h"
#include "solver_fixture.h"

namespace velmora {
namespace {

TEST(GapAt, EvaluatesTheLinearLawInExtendedPrecision) {
    EXPECT_EQ(GapAt(0.0, 4.0, 0.1, 0.5), 0.5);
    EXPECT_EQ(GapAt(2.0, 4.0, 0.1, 0.5), 0.3);
    // Binary-exact operands: 0.5 - (0.25 / 4) * 2.5 = 0.34375.
    EXPECT_EQ(GapAt(2.5, 4.0, 0.25, 0.5), 0.34375);
    // 0.5 - 0.1 * 3.999 = 0.1001 by hand, to the rounding of the inputs.
    EXPECT_NEAR(GapAt(3.999, 4.0, 0.1, 0.5), 0.1001, 1e-16);
    // A widening gap is accepted as it is.
    EXPECT_GT(GapAt(4.0, 4.0, 0.5, 0.1), GapAt(0.0, 4.0, 0.5, 0.1));
}

TEST(GapAt, ZeroWidthRaises) {
    EXPECT_THROW(GapAt(0.0, 0.0, 0.1, 0.5), EZeroDivide);
    EXPECT_THROW(GapAt(0.0, 0.0, 0.1, 0.1), EInvalidOp);
}

struct GridCountCase {
    double L;
    int N;
};

class GridCountTest : public ::testing::TestWithParam<GridCountCase> {};

TEST_P(GridCountTest, RoundsWidthOverStep) { EXPECT_EQ(GridCount(GetParam().L), GetParam().N); }

INSTANTIATE_TEST_SUITE_P(Widths, GridCountTest,
                         ::testing::Values(GridCountCase{4.0, 4000}, GridCountCase{6.0, 6000},
                                           GridCountCase{6.0006, 6001}, GridCountCase{0.0004, 0},
                                           GridCountCase{0.0, 0}, GridCountCase{-0.0004, 0},
                                           GridCountCase{0.0006, 1}, GridCountCase{1000.0, 1000000}));

TEST(GridCount, RefusesGridsTheTablesCannotHold) {
    EXPECT_THROW(GridCount(1000.001), EGridSizeError);
    EXPECT_THROW(GridCount(1e308), EGridSizeError);
    EXPECT_THROW(GridCount(-0.0006), EGridSizeError);
    try {
        GridCount(2000.0);
        FAIL() << "no error";
    } catch (const EGridSizeError& e) {
        EXPECT_EQ(e.Kind(), SolverErrorKind::GridTooLarge);
    }
}

TEST(SetGridCount, GrowsTablesForWideBladesAndNeverShrinks) {
    TSolverState s;
    EXPECT_EQ(s.Tables.Capacity(), static_cast<std::size_t>(MaxGridPoints));
    s.Condition.L = 8.0;
    SetGridCount(s);
    EXPECT_EQ(s.Tables.N, 8000);
    EXPECT_GE(s.Tables.Capacity(), 8001u);
    EXPECT_GE(s.Tables.V.size(), 8001u);
    s.Condition.L = 1.0;
    SetGridCount(s);
    EXPECT_EQ(s.Tables.N, 1000);
    EXPECT_GE(s.Tables.Capacity(), 8001u);
}

TEST(GridPoints, AnchoredAtTheExitEdge) {
    const TSolverState s = testing::Solved(testing::DefaultCondition());
    const auto& t = s.Tables;
    ASSERT_EQ(t.N, 4000);
    EXPECT_EQ(t.X[4000], 4.0);
    EXPECT_LE(std::abs(t.X[0]), 0.0005);
    EXPECT_NEAR(t.H[4000], 0.1, 1e-15);
    EXPECT_NEAR(t.H[0], 0.5, 1e-15);
    // X[i] = i / 1000 cm and H = 0.5 - 0.1 X, to within the rounding of
    // the decimal step and the stored doubles.
    for (int i : {0, 1, 1234, 3999}) {
        EXPECT_NEAR(t.X[i], i / 1000.0, 1e-15) << i;
        EXPECT_NEAR(t.H[i], 0.5 - 0.1 * (i / 1000.0), 1e-15) << i;
    }
}

TEST(GridPoints, FullCapacityAndUniformGap) {
    const TSolverState wide = testing::Solved({6.0, 0.1, 0.5, 4.0, 50.0});
    EXPECT_EQ(wide.Tables.N, 6000);
    EXPECT_EQ(wide.Tables.X[6000], 6.0);
    EXPECT_LE(std::abs(wide.Tables.X[0]), 0.0005);

    TSolverState uniform;
    uniform.Condition = {4.0, 0.1, 0.1, 4.0, 50.0};
    SetGridCount(uniform);
    SearchExitGradient(uniform);
    for (int i = 0; i <= uniform.Tables.N; i += 500) EXPECT_EQ(uniform.Tables.H[i], 0.1) << i;
}

}  // namespace
}  // namespace velmora
