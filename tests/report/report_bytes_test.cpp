// Whole reports written the plain way (general sweep, exact conversion of
// every number) and the fast way must be the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "recording_screen.h"
#include "report/decimal_digits.h"
#include "report/result_file.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"
#include "solver/specialised_sweep.h"
#include "temp_dir.h"

namespace velmora {
namespace {

std::string Report(const TOperatingCondition& c, TLengthUnit unit, bool plain) {
    testing::TempDir dir;
    TReportState report;
    report.ResultFileName = "result.txt";
    report.LengthUnit = unit;
    TSolverState s;
    s.Condition = c;
    SetExactDigitsOnly(plain);
    TResultFile file;
    WriteConditions(report, file, c);
    WriteTableHeader(report, file);
    SetGridCount(s);
    SearchExitGradient(s, TSearchOptions{plain ? TSweepMethod::General : TSweepMethod::Specialised});
    ComputeProfiles(s);
    WriteResults(report, file, s.Tables, s.Result);
    SetExactDigitsOnly(false);
    return testing::ReadBytes(dir.Path() / "result.txt");
}

TEST(ReportBytes, FastAndPlainRunsWriteTheSameReport) {
    for (const TOperatingCondition c : {TOperatingCondition{4.0, 0.1, 0.5, 4.0, 50.0},
                                        TOperatingCondition{6.0, 0.1, 0.5, 4.0, 50.0},
                                        TOperatingCondition{1.0, 0.01, 0.03, 100.0, 0.1},
                                        TOperatingCondition{3.3, 0.013, 0.77, 0.3, 1234.0}}) {
        for (const TLengthUnit unit : {luMm, luCm}) {
            const std::string plain = Report(c, unit, true);
            const std::string fast = Report(c, unit, false);
            ASSERT_GT(plain.size(), 1000u);
            EXPECT_TRUE(plain == fast) << "L " << c.L << " H0 " << c.H0 << (unit == luMm ? " mm" : " cm");
        }
    }
}

}  // namespace
}  // namespace velmora
