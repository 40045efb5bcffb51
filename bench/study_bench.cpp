// The study engine: one case of each liquid and shape, a loaded blade, and a
// 10,000-case sweep on one thread and on all cores. The sweep's parallel
// efficiency against the machine's ceilings is velmora_sweep_bench's.
#include <benchmark/benchmark.h>

#include <vector>

#include "cases/case_file.h"
#include "study/study.h"

namespace velmora::study {
namespace {

// The calculator's default case in SI units, as velmora-cli study runs it.
Case Default() { return cases::DefaultCase().base; }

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

}  // namespace
}  // namespace velmora::study

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
