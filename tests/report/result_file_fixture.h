#pragma once
// The result file tests' fixture: a run's three phases into a folder of the
// test's own, the worked example's conditions, tables and expected lines,
// and helpers for the file's lines, descriptors and locks.
#include "report/result_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/decimal_digits.h"
#include "temp_dir.h"
#include "report/decimal_separator.h"
#include "report/report_errors.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"
#include "solver/solver_state.h"

namespace velmora::testing::result_file {

namespace fs = std::filesystem;
using velmora::LengthUnit::Centimetre;
using velmora::LengthUnit::Millimetre;
using velmora::LengthUnit;
using velmora::TOperatingCondition;
using velmora::TReportState;
using velmora::TSolutionTables;
using velmora::TSolveResult;
using velmora::FileOpenCause;

using velmora::testing::ReadBytes;
using velmora::testing::WriteBytes;

// The lines of a file whose every line ends with CR LF; a stray CR or LF, or
// bytes after the last CR LF, fail the test.
inline std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "bytes after the last CR LF: " << bytes.substr(start);
            break;
        }
        const std::string line = bytes.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "stray CR or LF in line " << lines.size() + 1;
        lines.push_back(line);
        start = end + 2;
    }
    return lines;
}

inline void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

inline std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

inline std::size_t OpenDescriptorCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// An exclusive lock taken through an open file description of its own, as
// another program holding the file would.
class HeldLock {
public:
    explicit HeldLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldLock() { ::close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

// The initial values of the main window, stored in cm–s units.
inline TOperatingCondition WorkedExample() { return {4.0, 0.1, 0.5, 4.0, 50.0}; }

// Three hand-filled grid points with zero, negative and positive values, and
// velocities that need no padding, padding and more room than the field has.
inline TSolutionTables SmallTables() {
    TSolutionTables t;
    t.N = 2;
    const double x[] = {0.0, 0.001, 0.002};
    const double p[] = {0.0, -1234.5, 2469.0};
    const double ratio[] = {0.0, -0.5, 1.0};
    const double gradient[] = {1234.5, -250.0, 0.0};
    const double h[] = {0.5, 0.45, 0.4};
    const velmora::TVelocityProfile v[] = {
        {4.0, 3.5, 3.0, 2.5, 2.0, 1.5, 1.0, 0.5, 0.25, -0.125, 0.0},
        {4.0, 3.6, 3.2, 2.8, 2.4, 2.0, 1.6, 1.2, 0.8, 0.4, 0.0},
        {12.5, 10.0, 7.5, 5.0, 2.5, 0.0, -2.5, -5.0, -7.5, -10.0, -12.34},
    };
    for (int i = 0; i <= t.N; ++i) {
        t.X[i] = x[i];
        t.P[i] = p[i];
        t.PRatio[i] = ratio[i];
        t.DPdx[i] = gradient[i];
        t.H[i] = h[i];
        t.V[i] = v[i];
    }
    return t;
}

inline TSolveResult SmallResult() { return {0.2, 0.05, 0.5, 2469.0, 0.002}; }

// One grid point at x = 0 with everything zero but a gap of 0.5 cm.
inline TSolutionTables ZeroPoint() {
    TSolutionTables t;
    t.N = 0;
    t.X[0] = 0.0;
    t.P[0] = 0.0;
    t.PRatio[0] = 0.0;
    t.DPdx[0] = 0.0;
    t.H[0] = 0.5;
    t.V[0].fill(0.0);
    return t;
}

inline const std::vector<std::string> WorkedExampleMm = {
    "",
    "[OPERATING CONDITION]",
    "  Blade Width L (mm)             = 40.00",
    "  Minimum Gap H0 (mm)            = 1.000",
    "  Maximum Gap H1 (mm)            = 5.00",
    "  Base Film Speed Uf (mm/s)      = 40.0",
    "  Viscosity \x83\xCA(Pa.s)             = 50.00",
    "",
};

inline const std::vector<std::string> WorkedExampleCm = {
    "",
    "[OPERATING CONDITION]",
    "  Blade Width L (cm)             = 4.000",
    "  Minimum Gap H0 (cm)            = 0.1000",
    "  Maximum Gap H1 (cm)            = 0.500",
    "  Base Film Speed Uf (cm/s)      = 4.00",
    "  Viscosity \x83\xCA(Pa.s)             = 50.00",
    "",
};

class ResultFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSeparator_ = velmora::DecimalSeparator();
        velmora::SetDecimalSeparator('.');
        report_.ResultFileName = Path("result.txt");
    }

    void TearDown() override {
        velmora::SetDecimalSeparator(savedSeparator_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // All three phases, as one run writes them.
    void WriteReport(LengthUnit unit, const TOperatingCondition& condition, const TSolutionTables& tables,
                     const TSolveResult& result) {
        report_.LengthUnit = unit;
        velmora::TResultFile file;
        ASSERT_EQ(velmora::WriteConditions(report_, file, condition), FileOpenCause::None);
        ASSERT_TRUE(report_.FileOk);
        velmora::WriteTableHeader(report_, file);
        velmora::WriteResults(report_, file, tables, result);
    }

    std::vector<std::string> ReportLines() const { return SplitLines(ReadBytes(report_.ResultFileName)); }

    velmora::testing::TempDir temp_;
    fs::path dir_ = temp_.Path();
    char savedSeparator_ = '.';
    TReportState report_;
};

}  // namespace velmora::testing::result_file
