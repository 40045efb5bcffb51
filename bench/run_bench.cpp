// A whole run as the batch front end makes it: RunCalculation from the five
// texts to the result file, written into a temporary folder.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/run_command.h"
#include "bench_support.h"
#include "report/decimal_digits.h"

namespace velmora::bench {
namespace {

// The plain way: the general sweep in the search and std::to_chars for
// every number. The fast way is what RunCalculation does by itself.
void WholeRun(benchmark::State& state, const char* widthMm, bool plain) {
    std::string folder = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = folder + "/result.txt";
    TAppState app;
    TConditionTexts texts;
    texts.L = widthMm;
    SetExactDigitsOnly(plain);
    // The plain way is RunCalculation with the general search in place of the fast one.
    const TSearchOptions search(plain ? TSweepMethod::General : TSweepMethod::Specialised);
    for (auto _ : state) {
        RunCalculation(app, luMm, texts, file, search);
    }
    SetExactDigitsOnly(false);
    state.counters["run"] = PerUnit(1);
    std::filesystem::remove_all(folder);
}

void BM_RunDefaultPlain(benchmark::State& state) { WholeRun(state, "40.0", true); }
void BM_RunDefaultFast(benchmark::State& state) { WholeRun(state, "40.0", false); }
void BM_RunWidePlain(benchmark::State& state) { WholeRun(state, "60.0", true); }
void BM_RunWideFast(benchmark::State& state) { WholeRun(state, "60.0", false); }
BENCHMARK(BM_RunDefaultPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunDefaultFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWidePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWideFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
