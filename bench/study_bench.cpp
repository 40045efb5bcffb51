// The study engine: one case of each liquid and shape, a loaded blade, and a
// 10,000-case sweep on one thread and on all cores. After the benchmarks the
// program prints the sweep's parallel efficiency from 1 to k threads and to
// all cores, beside that of loops of register arithmetic measured the same
// way (what the machine itself gives, the ceiling for the sweep) and the
// share of CPU time that the host of a virtual machine took meanwhile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "cases/case_file.h"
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

// Seconds one call of `run` takes.
template <class Run>
double Seconds(Run run) {
    const auto a = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The same register arithmetic on every thread, each on a thread of its own:
// the time grows with the count only as far as the machine cannot run the
// threads at once (a clock that drops with load, a host that runs other
// guests, hardware threads that share a core). One chain of multiply-adds
// waits on each result and leaves most of a core idle, so it does not feel
// a neighbour on the same core; two chains of divisions keep the core's
// divider busy, as the engine's quadrature does, and do feel one.
enum class Arithmetic { OneChain, Divisions };

void ArithmeticOnly(unsigned threads, Arithmetic kind) {
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k)
        pool.emplace_back([kind] {
            if (kind == Arithmetic::OneChain) {
                double x = 1.0;
                for (int i = 0; i < 20000000; ++i) {
                    x = x * 1.0000001 + 1e-9;
                    benchmark::DoNotOptimize(x);
                }
                return;
            }
            double s = 0.0, t = 0.0;
            for (int i = 1; i < 5000000; ++i) {
                double x = i;
                benchmark::DoNotOptimize(x);  // one scalar division each, not vectors
                s += 1.0 / x;
                t += 1.0 / (x + 0.5);
            }
            benchmark::DoNotOptimize(s + t);
        });
    for (std::thread& t : pool) t.join();
}

// The machine's CPU time so far, from Linux's /proc/stat: the time spent
// running (user, nice, system, irq, softirq) and the time the host took from
// this virtual machine while it wanted to run (steal). Zeros elsewhere.
struct CpuTimes {
    double running = 0.0, stolen = 0.0;
};

CpuTimes ReadCpuTimes() {
    CpuTimes t;
    if (std::FILE* f = std::fopen("/proc/stat", "r")) {
        double user, nice, system, idle, iowait, irq, softirq, steal;
        if (std::fscanf(f, "cpu %lf %lf %lf %lf %lf %lf %lf %lf", &user, &nice, &system, &idle, &iowait, &irq,
                        &softirq, &steal) == 8)
            t = {user + nice + system + irq + softirq, steal};
        std::fclose(f);
    }
    return t;
}

struct Scaling {
    double one_thread;  // seconds of the sweep on 1 thread
    double sweep, one_chain, divisions;  // efficiencies from 1 to k threads, 0..1
    double stolen;  // share of CPU time the host took during the k-thread runs, 0..1
};

// Efficiencies from 1 to k threads from the shortest of 15 timings of each,
// the 1-thread and k-thread runs taken in turn. Other work on the machine
// only ever adds time, and taking the runs in turn gives both the same quiet
// moments, so load that comes and goes does not enter the ratio.
Scaling ScalingTo(unsigned threads) {
    double best[3][2] = {{HUGE_VAL, HUGE_VAL}, {HUGE_VAL, HUGE_VAL}, {HUGE_VAL, HUGE_VAL}};
    double running = 0.0, stolen = 0.0;
    for (int i = 0; i < 15; ++i)
        for (int n = 0; n < 2; ++n) {
            const unsigned t = n == 0 ? 1 : threads;
            const CpuTimes before = ReadCpuTimes();
            best[0][n] = std::min(best[0][n], Seconds([&] { SweepOnce(t); }));
            best[1][n] = std::min(best[1][n], Seconds([&] { ArithmeticOnly(t, Arithmetic::OneChain); }));
            best[2][n] = std::min(best[2][n], Seconds([&] { ArithmeticOnly(t, Arithmetic::Divisions); }));
            const CpuTimes after = ReadCpuTimes();
            if (n == 1) {
                running += after.running - before.running;
                stolen += after.stolen - before.stolen;
            }
        }
    return {best[0][0], best[0][0] / (threads * best[0][1]), best[1][0] / best[1][1], best[2][0] / best[2][1],
            running + stolen > 0.0 ? stolen / (running + stolen) : 0.0};
}

void PrintScaling() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<unsigned> counts;
    for (unsigned k : {2u, 4u, 8u})
        if (k < cores) counts.push_back(k);
    counts.push_back(cores);
    std::printf("\nparallel efficiency from 1 thread (shortest of 15 runs)\n"
                "                      sweep   arithmetic: one chain   divisions   host's share (k threads)\n");
    Scaling all{};
    for (unsigned k : counts) {
        all = ScalingTo(k);
        std::printf("  %2u threads%s %5.0f %% %18.0f %% %10.0f %% %17.0f %%\n", k, k == cores ? " (all)" : "      ",
                    100 * all.sweep, 100 * all.one_chain, 100 * all.divisions, 100 * all.stolen);
    }
    std::printf("10,000-case Newtonian sweep: %.1f ms on 1 thread, %.1f ms on all %u cores; "
                "parallel efficiency %.0f %%\n",
                1e3 * all.one_thread, 1e3 * all.one_thread / (cores * all.sweep), cores, 100 * all.sweep);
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
