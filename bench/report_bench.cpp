// Formatting the numbers of one report (the default case in millimetres):
// per row the position, pressure, P/Pmax, gradient, gap and eleven
// velocities with the report's notations and parameters.
#include <string>
#include <vector>

#include "bench_support.h"
#include "report/decimal_digits.h"
#include "report/number_notation.h"

namespace velmora::bench {
namespace {

struct TReportNumbers {
    std::vector<double> x, h, v;  // already scaled to mm and rounded to double, as PadFixed takes them
    std::vector<double> p, ratio;
    std::vector<long double> gradient;  // dP/dx times the extended 0.1
    std::size_t Count() const { return x.size() + h.size() + v.size() + p.size() + ratio.size() + gradient.size(); }
};

TReportNumbers ReportNumbers() {
    const TSolverState s = SolvedCase(DefaultCase());
    const TSolutionTables& t = s.Tables;
    TReportNumbers r;
    for (std::int32_t i = 0; i <= t.N; ++i) {
        r.x.push_back(static_cast<double>(static_cast<long double>(t.X[i]) * 10.0L));
        r.h.push_back(static_cast<double>(static_cast<long double>(t.H[i]) * 10.0L));
        for (const double v : t.V[i]) r.v.push_back(static_cast<double>(static_cast<long double>(v) * 10.0L));
        r.p.push_back(t.P[i]);
        r.ratio.push_back(t.PRatio[i]);
        r.gradient.push_back(static_cast<long double>(t.DPdx[i]) * 0.1L);
    }
    return r;
}

template <class FixedFn, class ExponentFn>
void Format(benchmark::State& state, FixedFn fixed, ExponentFn exponent) {
    const TReportNumbers r = ReportNumbers();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const double v : r.x) bytes += fixed(v, 6, 2).size();
        for (const double v : r.p) bytes += exponent(v, 3, 2).size();
        for (const double v : r.ratio) bytes += fixed(v, 6, 3).size();
        for (const long double v : r.gradient) bytes += exponent(v, 3, 2).size();
        for (const double v : r.h) bytes += fixed(v, 6, 2).size();
        for (const double v : r.v) bytes += fixed(v, 5, 1).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["number"] = PerUnit(static_cast<double>(r.Count()));
}

void BM_FormatReportFast(benchmark::State& state) {
    const TNotationSettings fast{'.', false};
    Format(state, [&](long double v, int p, int d) { return FixedNotation(v, p, d, fast); },
           [&](long double v, int p, int d) { return ExponentNotation(v, p, d, fast); });
}
void BM_FormatReportPlain(benchmark::State& state) { Format(state, FixedNotationExact, ExponentNotationExact); }
BENCHMARK(BM_FormatReportPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatReportFast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora::bench

BENCHMARK_MAIN();
