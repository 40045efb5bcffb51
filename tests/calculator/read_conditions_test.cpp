#include <gtest/gtest.h>

#include "calculator/operating_conditions.h"

namespace velmora {
namespace {

struct ReadFixture : ::testing::Test {
    TAppState state;
    int rejected = -2;  // what the last read returned

    void Read(LengthUnit unit, const TConditionTexts& texts) {
        state.Report.LengthUnit = unit;
        rejected = ReadConditions(state, texts);
    }
    const TOperatingCondition& C() const { return state.Solver.Condition; }
};

TEST_F(ReadFixture, DefaultsInBothUnitsGiveTheSameCondition) {
    Read(LengthUnit::Millimetre, TConditionTexts{});
    ASSERT_TRUE(state.InputOk);
    EXPECT_EQ(C().L, 4.0);
    EXPECT_EQ(C().H0, 0.1);
    EXPECT_EQ(C().H1, 0.5);
    EXPECT_EQ(C().U, 4.0);
    EXPECT_EQ(C().Mu, 50.0);
    EXPECT_EQ(rejected, -1);

    TAppState cm;
    cm.Report.LengthUnit = LengthUnit::Centimetre;
    EXPECT_EQ(ReadConditions(cm, {"4", "0.1", "0.5", "4", "50.0"}), -1);
    ASSERT_TRUE(cm.InputOk);
    EXPECT_EQ(cm.Solver.Condition.L, 4.0);
    EXPECT_EQ(cm.Solver.Condition.H0, 0.1);
    EXPECT_EQ(cm.Solver.Condition.H1, 0.5);
    EXPECT_EQ(cm.Solver.Condition.U, 4.0);
    EXPECT_EQ(cm.Solver.Condition.Mu, 50.0);
}

TEST_F(ReadFixture, MillimetresScaleByTheExtendedTenth) {
    // 3 * 0.1 in double precision would give the double above 0.3.
    Read(LengthUnit::Millimetre, {"3", "1.0", "5.0", "40.0", "50.0"});
    EXPECT_EQ(C().L, 0.3);
    EXPECT_NE(C().L, 3 * 0.1);
    // The viscosity is never scaled.
    EXPECT_EQ(C().Mu, 50.0);
    // Fifteen and more digits are read at extended precision, then rounded once.
    Read(LengthUnit::Millimetre, {"12.3456789012345678", "1.0", "5.0", "40.0", "50.0"});
    EXPECT_EQ(C().L, static_cast<double>(12.3456789012345678L * 0.1L));
}

TEST_F(ReadFixture, ValuesAreNotCheckedForRangeOrSign) {
    Read(LengthUnit::Millimetre, {"0", "-5", "1e-400", "40.0", "-0"});
    ASSERT_TRUE(state.InputOk);
    EXPECT_EQ(C().L, 0.0);
    EXPECT_EQ(C().H0, -0.5);
    EXPECT_EQ(C().H1, 0.0);
    EXPECT_EQ(C().Mu, 0.0);
}

struct RejectCase {
    TConditionTexts texts;
    int storedBeforeFailure;  // boxes that take their new value
};

class RejectedRead : public ReadFixture, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedRead, StoresTheBoxesBeforeTheFailureOnly) {
    const TOperatingCondition before{9.0, 9.0, 9.0, 9.0, 9.0};
    state.Solver.Condition = before;
    state.InputOk = true;
    Read(LengthUnit::Centimetre, GetParam().texts);
    EXPECT_FALSE(state.InputOk);
    EXPECT_EQ(rejected, GetParam().storedBeforeFailure);
    const double* fields[] = {&C().L, &C().H0, &C().H1, &C().U, &C().Mu};
    for (int box = 0; box < ConditionBoxCount; ++box) {
        if (box < GetParam().storedBeforeFailure) {
            EXPECT_EQ(*fields[box], 1.0) << box;
        } else {
            EXPECT_EQ(*fields[box], 9.0) << box;
        }
    }
    EXPECT_EQ(RejectedBox(GetParam().texts, LengthUnit::Centimetre), GetParam().storedBeforeFailure);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RejectedRead,
    ::testing::Values(RejectCase{{"", "1", "1", "1", "1"}, 0}, RejectCase{{"1", "1", "1", "abc", "1"}, 3},
                      RejectCase{{"1e400", "1", "1", "1", "1"}, 0}, RejectCase{{"1", "1", "1", "1", "1E5000"}, 4},
                      RejectCase{{"1", "1,5", "1", "1", "1"}, 1}, RejectCase{{"1", "1", "１", "1", "1"}, 2}));

TEST_F(ReadFixture, ValueJustBeyondTheDoubleRangeIsRejected) {
    Read(LengthUnit::Centimetre, {"1.7976931348623157e308", "1", "1", "1", "1"});
    EXPECT_TRUE(state.InputOk);
    Read(LengthUnit::Centimetre, {"1.8e308", "1", "1", "1", "1"});
    EXPECT_FALSE(state.InputOk);
    // In millimetres the tenth brings it back into range.
    Read(LengthUnit::Millimetre, {"1.8e308", "1", "1", "1", "1"});
    EXPECT_TRUE(state.InputOk);
}

}  // namespace
}  // namespace velmora
