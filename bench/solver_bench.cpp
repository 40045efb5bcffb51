// The solver: one pass of Runge-Kutta-Gill steps over the grid, and the
// whole search with the profiles, each the fast way and the plain way.
#include "bench_support.h"

#include "solver/runge_kutta_gill.h"

namespace velmora::bench {
namespace {

// One pass over the 4000 intervals of the default case with the converged
// Hp: the general step (the gradient formed at each of the four stages).
void BM_PassPlain(benchmark::State& state) {
    TSolverState s = SolvedCase(DefaultCase());
    TSolutionTables& t = s.Tables;
    for (auto _ : state) {
        for (std::int32_t i = t.N; i >= 1; --i) {
            s.CurrentGap = t.H[i];
            TRkgVector y{};
            y[0] = t.P[i];
            RungeKuttaGillStep(s, 1, y, t.X[i], IntegrationStep);
            t.P[i - 1] = y[0];
        }
        benchmark::DoNotOptimize(t.P[0]);
    }
    state.counters["step"] = PerUnit(t.N);
}
BENCHMARK(BM_PassPlain);

// The same pass by the specialised sweep.
void BM_PassFast(benchmark::State& state) {
    TSolverState s = SolvedCase(DefaultCase());
    TSpecialisedSweep sweep;
    if (!sweep.Prepare(s, TSweepMethod::Specialised)) state.SkipWithError("the fast sweep declined");
    for (auto _ : state) {
        sweep.Run(s, false);
        benchmark::DoNotOptimize(s.Tables.P[0]);
    }
    state.counters["step"] = PerUnit(s.Tables.N);
}
BENCHMARK(BM_PassFast);

// SearchExitGradient alone: per grid step of the search (passes x
// intervals) when every pass is swept, and per search as it runs in the
// programs, deciding most passes from the inlet estimate.
void Search(benchmark::State& state, const TOperatingCondition& c, TSweepMethod method, TPassSkipping skipping) {
    TSolverState s;
    s.Condition = c;
    for (auto _ : state) {
        SetGridCount(s);
        SearchExitGradient(s, TSearchOptions{method, skipping});
        benchmark::DoNotOptimize(s.Tables.P[0]);
    }
    state.counters["step"] = PerUnit(static_cast<double>(s.SearchPasses) * s.Tables.N);
    state.counters["search"] = PerUnit(1);
    state.counters["swept"] = s.SweptPasses;
    state.counters["passes"] = s.SearchPasses;
}
constexpr TPassSkipping kAll = TPassSkipping::Off;
constexpr TPassSkipping kSkip = TPassSkipping::DecidedPasses;
void BM_SearchDefaultPlain(benchmark::State& state) { Search(state, DefaultCase(), TSweepMethod::General, kAll); }
void BM_SearchDefaultFast(benchmark::State& state) { Search(state, DefaultCase(), TSweepMethod::Specialised, kAll); }
void BM_SearchDefaultSkip(benchmark::State& state) { Search(state, DefaultCase(), TSweepMethod::Specialised, kSkip); }
void BM_SearchWidePlain(benchmark::State& state) { Search(state, WideCase(), TSweepMethod::General, kAll); }
void BM_SearchWideFast(benchmark::State& state) { Search(state, WideCase(), TSweepMethod::Specialised, kAll); }
void BM_SearchWideSkip(benchmark::State& state) { Search(state, WideCase(), TSweepMethod::Specialised, kSkip); }
BENCHMARK(BM_SearchDefaultPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDefaultFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchDefaultSkip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWidePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWideFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchWideSkip)->Unit(benchmark::kMillisecond);

// SearchExitGradient plus ComputeProfiles, per solve.
void Solve(benchmark::State& state, const TOperatingCondition& c, TSweepMethod method) {
    TSolverState s;
    s.Condition = c;
    for (auto _ : state) {
        SetGridCount(s);
        SearchExitGradient(s, TSearchOptions{method});
        ComputeProfiles(s);
        benchmark::DoNotOptimize(s.Result.Pmax);
    }
    state.counters["run"] = PerUnit(1);
}
void BM_SolveDefaultPlain(benchmark::State& state) { Solve(state, DefaultCase(), TSweepMethod::General); }
void BM_SolveDefaultFast(benchmark::State& state) { Solve(state, DefaultCase(), TSweepMethod::Specialised); }
void BM_SolveWidePlain(benchmark::State& state) { Solve(state, WideCase(), TSweepMethod::General); }
void BM_SolveWideFast(benchmark::State& state) { Solve(state, WideCase(), TSweepMethod::Specialised); }
BENCHMARK(BM_SolveDefaultPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveDefaultFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveWidePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveWideFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
