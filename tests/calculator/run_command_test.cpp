#include <gtest/gtest.h>

#include <filesystem>

#include "calculator/run_command.h"
#include "recording_screen.h"
#include "temp_dir.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;

int LineCount(const std::string& bytes) {
    int lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    return lines;
}

struct RunFixture : ::testing::Test {
    testing::TempDir dir;
    TAppState state;
    testing::RecordingScreen screen;

    TRunOutcome Run(const TConditionTexts& texts = {}, const std::string& file = "result.txt",
                    LengthUnit unit = LengthUnit::Millimetre) {
        return RunCalculation(state, unit, texts, file, screen);
    }
};

TEST_F(RunFixture, DefaultsCompleteWithOneDialogThenARefresh) {
    EXPECT_EQ(Run().Result, RunResult::Accepted);
    EXPECT_TRUE(state.InputOk);
    EXPECT_TRUE(state.Report.FileOk);
    EXPECT_EQ(state.Report.ResultFileName, "result.txt");
    EXPECT_EQ(screen.events, (std::vector<std::string>{"dialog", "refresh"}));
    const std::string report = ReadBytes(dir.Path() / "result.txt");
    EXPECT_EQ(LineCount(report), 4000 + 17);
    EXPECT_NE(report.find("  Blade Width L (mm)             = 40.00\r\n"), std::string::npos);
    EXPECT_EQ(state.Solver.Result.Pmax, 16012.267209721556);
}

TEST_F(RunFixture, MalformedBoxLeavesFileAndNameUntouched) {
    Run();
    const std::string before = ReadBytes(dir.Path() / "result.txt");
    screen = {};
    TConditionTexts bad;
    bad.U = "abc";
    const TRunOutcome outcome = Run(bad, "other.txt");
    EXPECT_EQ(outcome.Result, RunResult::InputRejected);
    EXPECT_EQ(outcome.RejectedBox, BoxIndex(ConditionBox::Speed));
    EXPECT_FALSE(outcome.IsFailure());
    EXPECT_FALSE(state.InputOk);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"message:Input data is not proper, try again!"}));
    EXPECT_EQ(state.Report.ResultFileName, "result.txt");
    EXPECT_FALSE(fs::exists(dir.Path() / "other.txt"));
    EXPECT_EQ(ReadBytes(dir.Path() / "result.txt"), before);
}

TEST_F(RunFixture, MissingFolderShowsOneMessageAndNeverSolves) {
    state.Report.LengthUnit = LengthUnit::Centimetre;
    EXPECT_EQ(Run({}, "no-such-folder/result.txt").Result, RunResult::FileNotOpened);
    EXPECT_EQ(state.Report.LengthUnit, LengthUnit::Millimetre) << "the unit is set first, whatever follows";
    EXPECT_TRUE(state.InputOk);
    EXPECT_FALSE(state.Report.FileOk);
    EXPECT_EQ(state.Report.ResultFileName, "no-such-folder/result.txt");
    EXPECT_EQ(screen.events, (std::vector<std::string>{"message:File can not open!"}));
    EXPECT_EQ(state.Solver.SearchPasses, 0);
    EXPECT_EQ(state.Solver.Tables.N, 0);
}

TEST_F(RunFixture, ZeroSpeedLeavesConditionBlockAndHeadingsOnly) {
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Centimetre}) {
        screen = {};
        TConditionTexts texts;
        texts.U = "0";
        const TRunOutcome outcome = Run(texts, "result.txt", unit);
        EXPECT_EQ(outcome.Result, RunResult::CalculationError);
        EXPECT_EQ(outcome.Kind, CalculationErrorKind::InvalidOp);
        EXPECT_EQ(ErrorDisplayText(outcome), "不正な浮動小数点数演算命令.");
        EXPECT_EQ(screen.events.size(), 0u);
        const std::string report = ReadBytes(dir.Path() / "result.txt");
        EXPECT_EQ(LineCount(report), 11);
        EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
        EXPECT_NE(report.find("[SIMULATION RESULTS]"), std::string::npos);
    }
}

TEST_F(RunFixture, SoundRunAfterAnErrorOverwritesTheFile) {
    TConditionTexts zeroGap;
    zeroGap.H0 = "0";
    EXPECT_EQ(Run(zeroGap).Kind, CalculationErrorKind::ZeroDivide);
    Run();
    EXPECT_EQ(screen.dialogs, 1);
    const std::string report = ReadBytes(dir.Path() / "result.txt");
    EXPECT_EQ(LineCount(report), 4017);
    EXPECT_EQ(report.find("[OPERATING CONDITION]"), report.rfind("[OPERATING CONDITION]"));
}

TEST_F(RunFixture, CentimetresTakeTheTextsAsTyped) {
    Run({}, "cm.txt", LengthUnit::Centimetre);
    const TOperatingCondition& c = state.Solver.Condition;
    EXPECT_EQ(c.L, 40.0);
    EXPECT_EQ(c.H0, 1.0);
    EXPECT_EQ(c.H1, 5.0);
    EXPECT_EQ(c.U, 40.0);
    EXPECT_EQ(state.Solver.Tables.N, 40000) << "a 40 cm blade grows the tables";
    EXPECT_EQ(screen.dialogs, 1);
    const std::string report = ReadBytes(dir.Path() / "cm.txt");
    EXPECT_NE(report.find("  Blade Width L (cm)             = 40.000\r\n"), std::string::npos);
    EXPECT_NE(report.find("Flow Rate Q (cm3/s.cm)"), std::string::npos);
    EXPECT_EQ(LineCount(report), 40000 + 17);
}

// The pass observer sees every pass in order; returning false ends the run
// as Cancelled, with the conditions and headings in the file.
TEST_F(RunFixture, ObserverCancelsTheRun) {
    std::vector<int> passes;
    const TRunOutcome outcome = RunCalculation(state, LengthUnit::Millimetre, {}, "result.txt", screen, [&](int pass) {
        passes.push_back(pass);
        return pass < 3;
    });
    EXPECT_EQ(outcome.Result, RunResult::Cancelled);
    EXPECT_TRUE(outcome.IsFailure());
    EXPECT_EQ(ErrorDisplayText(outcome), "The calculation was cancelled.");
    EXPECT_EQ(passes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen.dialogs, 0);
    EXPECT_EQ(LineCount(ReadBytes(dir.Path() / "result.txt")), 11);

    const TRunOutcome full = RunCalculation(state, LengthUnit::Millimetre, {}, "result.txt", screen, [](int) { return true; });
    EXPECT_EQ(full.Result, RunResult::Accepted);
    EXPECT_EQ(LineCount(ReadBytes(dir.Path() / "result.txt")), 4017);
}

// The general search and the fast one write the same report.
TEST_F(RunFixture, EverySweepWritesTheSameReport) {
    ASSERT_EQ(RunCalculation(state, LengthUnit::Millimetre, {}, "fast.txt", TSearchOptions(ActiveKernel())).Result,
              RunResult::Accepted);
    ASSERT_EQ(RunCalculation(state, LengthUnit::Millimetre, {}, "general.txt", TSearchOptions(TKernel::General)).Result,
              RunResult::Accepted);
    EXPECT_TRUE(ReadBytes(dir.Path() / "fast.txt") == ReadBytes(dir.Path() / "general.txt"));
}

// A width the tables refuse is a calculation error found before the file is
// opened: an earlier report stays as it was.
TEST_F(RunFixture, RefusedWidthLeavesTheEarlierReportUntouched) {
    Run();
    const std::string before = ReadBytes(dir.Path() / "result.txt");
    const std::pair<const char*, CalculationErrorKind> cases[] = {
        {"20000", CalculationErrorKind::GridTooLarge},  // 20 m in millimetres
        {"-1", CalculationErrorKind::GridNegative},
    };
    for (const auto& [width, kind] : cases) {
        SCOPED_TRACE(width);
        TConditionTexts refused;
        refused.L = width;
        const TRunOutcome outcome = Run(refused);
        EXPECT_EQ(outcome.Result, RunResult::CalculationError);
        EXPECT_EQ(outcome.Kind, kind);
        EXPECT_EQ(outcome.Message, CalculationErrorMessage(kind));
        EXPECT_EQ(ReadBytes(dir.Path() / "result.txt"), before);
    }
    EXPECT_EQ(screen.dialogs, 1);
}

}  // namespace
}  // namespace velmora
