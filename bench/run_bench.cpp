// A whole run as the batch front end makes it: RunCalculation from the five
// texts to the result file, written into a temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/run_command.h"
#include "bench_support.h"
#include "solver/kernel.h"

namespace velmora::bench {
namespace {

class TQuietScreen : public IScreen {
public:
    void ShowMessage(const std::string&) override {}
    void ShowCompletionDialog() override {}
    void RefreshFileList() override {}
};

// The plain way: the general sweep in the search and std::to_chars for
// every number. The fast way is what RunCalculation does by itself.
void WholeRun(benchmark::State& state, const char* widthMm, TKernel kernel) {
    const bool plain = kernel == TKernel::General;
    const TKernelOverride use(kernel);
    std::string folder = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = folder + "/result.txt";
    TAppState app;
    TQuietScreen screen;
    TConditionTexts texts;
    texts.L = widthMm;
    for (auto _ : state) {
        if (plain) {
            // RunCalculation with the general search in place of the fast one.
            app.Report.LengthUnit = luMm;
            ReadConditions(app, texts, screen);
            app.Report.ResultFileName = file;
            TResultFile report;
            WriteConditions(app.Report, report, app.Solver.Condition);
            WriteTableHeader(app.Report, report);
            SetGridCount(app.Solver);
            SearchExitGradient(app.Solver, TSearchOptions{TKernel::General});
            ComputeProfiles(app.Solver);
            WriteResults(app.Report, report, app.Solver.Tables, app.Solver.Result);
        } else {
            RunCalculation(app, luMm, texts, file, screen);
        }
    }
    state.counters["run"] = PerUnit(1);
    std::filesystem::remove_all(folder);
}

void BM_RunDefaultPlain(benchmark::State& state) { WholeRun(state, "40.0", TKernel::General); }
void BM_RunWidePlain(benchmark::State& state) { WholeRun(state, "60.0", TKernel::General); }
BENCHMARK(BM_RunDefaultPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWidePlain)->Unit(benchmark::kMillisecond);

// The fast way once per kernel this processor can execute.
const bool kRegistered = [] {
    for (const TKernel k : RunnableKernels()) {
        if (k == TKernel::General) continue;
        const std::string tail = std::string("/") + KernelName(k);
        benchmark::RegisterBenchmark(("BM_RunDefaultFast" + tail).c_str(), WholeRun, "40.0", k)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_RunWideFast" + tail).c_str(), WholeRun, "60.0", k)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
