// Whole reports written the plain way (the general kernel: general sweep,
// exact conversion of every number) and with every other kernel this
// processor can execute must be the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "recording_screen.h"
#include "report/decimal_digits.h"
#include "report/result_file.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"
#include "solver/kernel.h"
#include "temp_dir.h"

namespace velmora {
namespace {

std::string Report(const TOperatingCondition& c, TLengthUnit unit, TKernel kernel) {
    const TKernelOverride use(kernel);
    testing::TempDir dir;
    testing::RecordingScreen screen;
    TReportState report;
    report.ResultFileName = "result.txt";
    report.LengthUnit = unit;
    TSolverState s;
    s.Condition = c;
    WriteConditions(report, c, screen);
    WriteTableHeader(report, screen);
    SetGridCount(s);
    SearchExitGradient(s);
    ComputeProfiles(s);
    WriteResults(report, s.Tables, s.Result, screen);
    return testing::ReadBytes(dir.Path() / "result.txt");
}

TEST(ReportBytes, FastAndPlainRunsWriteTheSameReport) {
    for (const TOperatingCondition c : {TOperatingCondition{4.0, 0.1, 0.5, 4.0, 50.0},
                                        TOperatingCondition{6.0, 0.1, 0.5, 4.0, 50.0},
                                        TOperatingCondition{1.0, 0.01, 0.03, 100.0, 0.1},
                                        TOperatingCondition{3.3, 0.013, 0.77, 0.3, 1234.0}}) {
        for (const TLengthUnit unit : {luMm, luCm}) {
            const std::string plain = Report(c, unit, TKernel::General);
            ASSERT_GT(plain.size(), 1000u);
            for (const TKernel k : RunnableKernels()) {
                EXPECT_TRUE(plain == Report(c, unit, k))
                    << KernelName(k) << ": L " << c.L << " H0 " << c.H0 << (unit == luMm ? " mm" : " cm");
            }
        }
    }
}

}  // namespace
}  // namespace velmora
