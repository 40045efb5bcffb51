// The study engine: one case of each liquid and shape, a loaded blade, and a
// 10,000-case sweep on one thread and on all cores. After the benchmarks the
// program prints the sweep's parallel efficiency from 1 to k threads and to
// all cores, beside two ceilings measured the same way: the same 10,000
// cases solved with no runner at all (each thread a fixed share, nothing
// shared), and a loop of register arithmetic. Where hardware threads share
// cores or the clock drops under load, neither ceiling reaches 100 %; what
// the sweep's runner costs is the gap between the sweep and the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/study_io/case_file.h"
#include "study/study.h"

namespace velmora::study {
namespace {

// The calculator's default case in SI units, as velmora-cli study runs it.
Case Default() { return study_io::DefaultCase().base; }

Case Shaped(GapShape shape) {
    Case c = Default();
    c.blade.shape = shape;
    if (shape == GapShape::Table) {
        c.blade.table_x = {0.0, 0.01, 0.02, 0.03, 0.04};
        c.blade.table_h = {5e-3, 3.4e-3, 2.2e-3, 1.4e-3, 1e-3};
    }
    return c;
}

Case PowerLaw() {
    Case c = Default();
    c.liquid.model = LiquidModel::PowerLaw;
    c.liquid.consistency = 30.0;
    c.liquid.index = 0.5;
    return c;
}

Case Carreau() {
    Case c = Default();
    c.liquid.model = LiquidModel::CarreauYasuda;
    c.liquid.zero_shear_viscosity = 50.0;
    c.liquid.infinite_shear_viscosity = 0.05;
    c.liquid.time_constant = 0.02;
    c.liquid.index = 0.5;
    return c;
}

void Run(benchmark::State& state, const Case& c) {
    for (auto _ : state) benchmark::DoNotOptimize(Solve(c).flow_rate);
}

void BM_NewtonianPlane(benchmark::State& s) { Run(s, Shaped(GapShape::Plane)); }
void BM_NewtonianExponential(benchmark::State& s) { Run(s, Shaped(GapShape::Exponential)); }
void BM_NewtonianTable(benchmark::State& s) { Run(s, Shaped(GapShape::Table)); }
void BM_PowerLawPlane(benchmark::State& s) { Run(s, PowerLaw()); }
void BM_CarreauYasudaPlane(benchmark::State& s) { Run(s, Carreau()); }
void BM_LoadedBladeNewtonian(benchmark::State& s) {
    Case c = Default();
    c.process.mode = Mode::Load;
    c.process.load = 200.0;
    Run(s, c);
}
void BM_LoadedBladePowerLaw(benchmark::State& s) {
    Case c = PowerLaw();
    c.process.mode = Mode::Load;
    c.process.load = 40.0;
    Run(s, c);
}
void BM_LoadedBladeCarreauYasuda(benchmark::State& s) {
    Case c = Carreau();
    c.process.mode = Mode::Load;
    c.process.load = 40.0;
    Run(s, c);
}
BENCHMARK(BM_NewtonianPlane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewtonianExponential)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewtonianTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PowerLawPlane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarreauYasudaPlane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedBladeNewtonian)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadedBladePowerLaw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadedBladeCarreauYasuda)->Unit(benchmark::kMicrosecond);

// 100 speeds by 100 viscosities of the default case.
SweepPlan TenThousand(unsigned threads) {
    SweepPlan s;
    s.base = Default();
    s.axes = {{"process.speed", LogRange(0.01, 2.0, 100)}, {"liquid.viscosity", LogRange(0.05, 50.0, 100)}};
    s.threads = threads;
    return s;
}

void SweepOnce(unsigned threads) {
    std::size_t n = 0;
    Sweep(TenThousand(threads), [&](const SweepItem& i) { n += i.result.has_value(); });
    benchmark::DoNotOptimize(n);
}

void BM_Sweep10000(benchmark::State& state) {
    for (auto _ : state) SweepOnce(static_cast<unsigned>(state.range(0)));
}
BENCHMARK(BM_Sweep10000)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The median of five timings of `run`.
template <class Run>
double MedianSeconds(Run run) {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const auto a = std::chrono::steady_clock::now();
        run();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[2];
}

// Runs job(k) for k < threads, each on a thread of its own.
template <class Job>
void OnThreads(unsigned threads, Job job) {
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) pool.emplace_back([&job, k] { job(k); });
    for (std::thread& t : pool) t.join();
}

// The sweep's 10,000 cases split into fixed shares, solved with no runner.
void EngineOnly(unsigned threads) {
    const SweepPlan plan = TenThousand(1);
    const std::vector<double>& speeds = plan.axes[0].values;
    const std::vector<double>& viscosities = plan.axes[1].values;
    const std::size_t total = speeds.size() * viscosities.size();
    OnThreads(threads, [&](unsigned k) {
        double sum = 0.0;
        for (std::size_t i = k; i < total; i += threads) {
            Case c = plan.base;
            c.process.speed = speeds[i % speeds.size()];
            c.liquid.viscosity = viscosities[i / speeds.size()];
            sum += Solve(c).flow_rate;
        }
        benchmark::DoNotOptimize(sum);
    });
}

// The same register arithmetic on every thread: the time a thread takes
// grows with the count only as far as the machine cannot run them at once.
void ArithmeticOnly(unsigned threads) {
    OnThreads(threads, [](unsigned) {
        double x = 1.0;
        for (int i = 0; i < 20000000; ++i) {
            x = x * 1.0000001 + 1e-9;
            benchmark::DoNotOptimize(x);
        }
    });
}

struct Scaling {
    double sweep, engine, arithmetic;  // efficiencies from 1 thread, 0..1
};

Scaling ScalingTo(unsigned threads, const Scaling& one) {
    const double n = threads;
    return {one.sweep / (n * MedianSeconds([&] { SweepOnce(threads); })),
            one.engine / (n * MedianSeconds([&] { EngineOnly(threads); })),
            one.arithmetic / MedianSeconds([&] { ArithmeticOnly(threads); })};
}

void PrintScaling() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const Scaling one{MedianSeconds([] { SweepOnce(1); }), MedianSeconds([] { EngineOnly(1); }),
                      MedianSeconds([] { ArithmeticOnly(1); })};
    std::printf("\n10,000-case Newtonian sweep: %.1f ms on 1 thread\n", one.sweep * 1e3);
    std::printf("parallel efficiency from 1 thread   sweep   no runner   arithmetic\n");
    std::vector<unsigned> counts;
    for (unsigned k : {2u, 4u, 8u})
        if (k < cores) counts.push_back(k);
    counts.push_back(cores);
    Scaling all{1.0, 1.0, 1.0};
    for (unsigned k : counts) {
        all = ScalingTo(k, one);
        std::printf("  %2u threads%s %18.0f %% %9.0f %% %10.0f %%\n", k, k == cores ? " (all)" : "      ",
                    100 * all.sweep, 100 * all.engine, 100 * all.arithmetic);
    }
    std::printf("10,000-case Newtonian sweep on all %u cores: parallel efficiency %.0f %%, "
                "%.0f %% of what this machine gives plain arithmetic\n",
                cores, 100 * all.sweep, 100 * all.sweep / all.arithmetic);
}

}  // namespace
}  // namespace velmora::study

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    velmora::study::PrintScaling();
    return 0;
}
