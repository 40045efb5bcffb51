// velmora-cli as a process: reports, summaries, messages and exit statuses.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "report/result_analysis.h"
#include "calculator/run_command.h"
#include "recording_screen.h"
#include "report/decimal_separator.h"
#include "report/number_notation.h"
#include "cli_process.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::CliResult;
using testing::ReadBytes;
using testing::RunCli;

// The report the run command writes in-process for the same texts.
std::string InProcessReport(LengthUnit unit, const TConditionTexts& texts, char separator) {
    SetDecimalSeparator(separator);
    TAppState state;
    testing::RecordingScreen screen;
    RunCalculation(state, unit, texts, "in-process.txt", screen);
    SetDecimalSeparator('.');
    return ReadBytes("in-process.txt");
}

// The state of an in-process run of the same texts.
TAppState InProcessRun(LengthUnit unit, const TConditionTexts& texts, char separator) {
    SetDecimalSeparator(separator);
    TAppState state;
    testing::RecordingScreen screen;
    RunCalculation(state, unit, texts, "in-process.txt", screen);
    SetDecimalSeparator('.');
    return state;
}

std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find(at, from)) != std::string::npos; from = end + 1) {
        parts.push_back(text.substr(from, end - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

struct CliFixture : ::testing::Test {
    testing::TempDir dir;
};

TEST_F(CliFixture, DefaultReportMatchesTheRunCommand) {
    const CliResult r = RunCli({});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes("result.txt"), InProcessReport(LengthUnit::Millimetre, {}, '.'));
    EXPECT_NE(r.out.find("Hp/H0"), std::string::npos);
    EXPECT_NE(r.out.find("0.832972334331243"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("33.34 mm"), std::string::npos) << r.out;
}

TEST_F(CliFixture, EveryBoxUnitAndSeparatorCanBeSet) {
    const CliResult r = RunCli({"--unit", "cm", "--width=2,5", "--min-gap", "0,05", "--max-gap", "0,2", "--speed",
                                "10", "--viscosity", "1,5", "--decimal-separator", ",", "--output", "cm.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes("cm.txt"), InProcessReport(LengthUnit::Centimetre, {"2,5", "0,05", "0,2", "10", "1,5"}, ','));
    EXPECT_NE(ReadBytes("cm.txt").find("  Blade Width L (cm)             = 2,500\r\n"), std::string::npos);
    EXPECT_NE(r.out.find(" cm"), std::string::npos);
}

// Every value of the tables, in cm–s units, reads back to the same bits.
TEST_F(CliFixture, CsvReadsBackBitExactly) {
    struct Variant {
        std::vector<std::string> args;
        LengthUnit unit;
        TConditionTexts texts;
        char separator;
    };
    for (const Variant& v :
         {Variant{{"--csv", "table.csv"}, LengthUnit::Millimetre, {}, '.'},
          Variant{{"--unit", "cm", "--decimal-separator", ",", "--width", "2,5", "--min-gap", "0,05", "--max-gap", "0,2",
                   "--speed", "10", "--viscosity", "1,5", "--csv=table.csv"},
                  LengthUnit::Centimetre,
                  {"2,5", "0,05", "0,2", "10", "1,5"},
                  ','}}) {
        const CliResult r = RunCli(v.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const TAppState state = InProcessRun(v.unit, v.texts, v.separator);
        const TSolutionTables& t = state.Solver.Tables;

        std::vector<std::string> lines = Split(ReadBytes("table.csv"), '\n');
        ASSERT_EQ(lines.back(), "") << "the last row ends with LF";
        lines.pop_back();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(t.N) + 2);
        EXPECT_EQ(lines[0],
                  "X (cm),P (Pa),P/Pmax (-),dP/dx (Pa/cm),H (cm),V0 (cm/s),V1 (cm/s),V2 (cm/s),V3 (cm/s),V4 (cm/s),"
                  "V5 (cm/s),V6 (cm/s),V7 (cm/s),V8 (cm/s),V9 (cm/s),V10 (cm/s)");
        for (std::size_t i = 0; i <= static_cast<std::size_t>(t.N); ++i) {
            const std::vector<std::string> fields = Split(lines[i + 1], ',');
            ASSERT_EQ(fields.size(), 16u) << lines[i + 1];
            std::vector<double> expected{t.X[i], t.P[i], t.PRatio[i], t.DPdx[i], t.H[i]};
            expected.insert(expected.end(), t.V[i].begin(), t.V[i].end());
            for (std::size_t f = 0; f < fields.size(); ++f) {
                double value = 0;
                const auto [end, ec] = std::from_chars(fields[f].data(), fields[f].data() + fields[f].size(), value);
                ASSERT_TRUE(ec == std::errc() && end == fields[f].data() + fields[f].size()) << fields[f];
                ASSERT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected[f]))
                    << "row " << i << " field " << f << ": " << fields[f];
            }
        }
    }
}

// The summary's derived lines are those of the run's own tables.
TEST_F(CliFixture, SummaryAddsLoadCentreAndClosedFormHp) {
    const CliResult r = RunCli({});
    ASSERT_EQ(r.status, 0) << r.err;
    const TTableAnalysis a = AnalyseTable(TableOf(InProcessRun(LengthUnit::Millimetre, {}, '.').Solver));
    ASSERT_TRUE(a.CentreOfPressure.has_value());
    EXPECT_NE(r.out.find("Blade load W       = " + GeneralNotation(a.LoadNPerM) + " N/m\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Centre of pressure = " + GeneralNotation(*a.CentreOfPressure * 10.0L) +
                         " mm from the inlet edge\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Closed-form Hp     = 0.833333333333333 mm (relative difference of Hp -4.33E-04)\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(std::filesystem::exists("table.csv"));
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> errContains;
};

class CliFailure : public CliFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailure, OneLineOnStandardErrorAndTheStatus) {
    const CliResult r = RunCli(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
    for (const std::string& part : GetParam().errContains) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailure,
    ::testing::Values(
        FailureCase{"RejectedSpeed", {"--speed", "abc"}, 2, {"--speed", "Input data is not proper, try again!"}},
        FailureCase{"WidthOutOfRange", {"--width", "1e400"}, 2, {"--width"}},
        FailureCase{"UnknownUnit", {"--unit", "inch"}, 2, {"--unit"}},
        FailureCase{"UnknownOption", {"--bogus"}, 2, {"--bogus"}},
        FailureCase{"MissingValue", {"--width"}, 2, {"--width"}},
        FailureCase{"DigitSeparator", {"--decimal-separator", "5"}, 2, {"--decimal-separator"}},
        FailureCase{"ZeroSpeed", {"--speed", "0"}, 1,
                    {"velmora-cli: the film speed U is zero, so there is no flow and no coating thickness "
                     "(不正な浮動小数点数演算命令.)\n"}},
        FailureCase{"ZeroMinGap", {"--min-gap", "0"}, 1, {"velmora-cli: the minimum gap H0 is zero", "(0 による浮動小数点数除算.)\n"}},
        FailureCase{"UniformGap", {"--max-gap", "1.0"}, 1, {"velmora-cli: the pressure is nowhere above zero", "(不正な浮動小数点数演算命令.)\n"}},
        FailureCase{"TooWide", {"--width", "20000"}, 1, {"10 m"}},
        FailureCase{"MissingFolder", {"--output", "missing/r.txt"}, 1,
                    {"velmora-cli: missing/r.txt: File can not open! (no such folder: No such file or directory)\n"}},
        FailureCase{"DiskFull", {"--output", "/dev/full"}, 1,
                    {"velmora-cli: /dev/full: the report file could not be written: the disk is full "
                     "(ディスクがいっぱいです.)\n"}},
        FailureCase{"CsvFolderMissing", {"--csv", "missing/t.csv"}, 1, {"missing/t.csv", "CSV"}},
        FailureCase{"CsvDiskFull", {"--csv", "/dev/full"}, 1, {"/dev/full", "CSV"}},
        FailureCase{"CsvWithoutName", {"--csv="}, 2, {"--csv"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(CliFixture, RejectedInputWritesNoFile) {
    EXPECT_EQ(RunCli({"--viscosity", "x"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists("result.txt"));
}

TEST_F(CliFixture, HelpAndVersion) {
    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Velmora Version 1.2\n");
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--unit", "--width", "--min-gap", "--max-gap", "--speed", "--viscosity", "--output",
                               "--csv", "--decimal-separator", "--help", "--version", "Exit status"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_FALSE(std::filesystem::exists("result.txt"));
}

}  // namespace
}  // namespace velmora
