// The sweep at scale, measured against the machine it runs on.
//
// 1. Heap allocations per case, single-threaded, counted by this program's
//    own operator new: of Solve alone on the sweep's cases, of the sweep
//    with a sink that only counts, and of the sweep streamed as velmora-cli
//    streams it (each case's JSON line and CSV row written on its worker
//    thread, appended to blocks under the sink's lock). The differences are
//    the sweep's own and the formatting's.
// 2. Parallel efficiency from 1 thread to k threads of the streamed sweep,
//    and beside it, measured interleaved in the same run, the machine's
//    ceilings: the same register arithmetic on every thread (one chain of
//    multiply-adds; two chains of divisions, which keep a core's divider
//    busy as the engine's quadrature does). The sweep's efficiency is
//    printed as a share of the divisions ceiling.
//
//    Beside it, from the process's CPU time, the share of the 1-thread
//    run's CPU time that k threads spend on the same cases (below 100 %:
//    work the threads make for each other, such as waiting on a shared
//    cache line or the allocator, rather than time the machine withholds);
//    and the median over the runs of each run's own share of its divisions
//    ceiling, measured right after it.
//
// usage: velmora_sweep_bench [--threads 1,2,4,...] [--runs N] [--cases N] [--only K] [--ceilings]
// Thread counts default to 2, 4, 8 and every core this process may run on
// (its affinity: taskset -c 0-3 gives 4). --only K runs the streamed sweep
// `runs` times on K threads and nothing else (for valgrind's instruction
// counts); --ceilings measures only the two ceilings, one line a thread
// count (bench/study_scale_bench.py runs it between its runs of velmora-cli).
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cases/case_file.h"
#include "cases/sweep_text.h"
#include "study/study.h"

// Every allocation of the program passes here; it is counted while
// `counting` is set (single-threaded phases only: the timed runs leave it
// off, so the count costs them one load of a line no one writes).
namespace {
std::atomic<bool> counting{false};
std::atomic<unsigned long long> allocations{0};
void* Allocate(std::size_t n) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace velmora::study {
namespace {

struct Options {
    std::vector<unsigned> threads;
    int runs = 15;
    std::size_t cases = 10000;
    unsigned only = 0;
    bool ceilings = false;
};

unsigned UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// `cases` Newtonian cases of the default case: speeds by viscosities, 100 viscosities.
SweepPlan NewtonianSweep(std::size_t cases, unsigned threads) {
    SweepPlan s;
    s.base = cases::DefaultCase().base;
    const std::size_t speeds = std::max<std::size_t>(1, cases / 100);
    s.axes = {LogAxis("process.speed", 0.01, 2.0, speeds), LogAxis("liquid.viscosity", 0.05, 50.0, 100)};
    s.threads = threads;
    return s;
}

// The sweep as velmora-cli streams it: each case's JSON line and CSV row
// made on its worker thread, the texts appended to blocks under the sink's
// lock and the blocks dropped (written, in the program) at 64 kB.
struct Streamed {
    explicit Streamed(const SweepPlan& plan) : text(plan) {}
    cases::SweepText text;
    std::string json, csv;
    std::size_t bytes = 0;
    double sink_seconds = 0;  // the time spent in the sink, under its lock
    void Run(const SweepPlan& plan) {
        Sweep(
            plan,
            [&](const SweepItem& item) {
                const auto begin = std::chrono::steady_clock::now();
                json += item.texts[0];
                csv += item.texts[1];
                if (json.size() >= (1u << 16) || csv.size() >= (1u << 16)) {
                    bytes += json.size() + csv.size();
                    json.clear();
                    csv.clear();
                }
                sink_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            },
            {}, [&](SweepItem& item) { text.Prepare(item, true, true); });
    }
};

double Seconds(const auto& run) {
    const auto a = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

// The CPU time of every thread of the process so far.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Allocations per case of `run` over `cases` cases, after a first run that
// fills whatever it keeps for reuse.
double AllocationsPerCase(std::size_t cases, const auto& run) {
    run();
    allocations = 0;
    counting = true;
    run();
    counting = false;
    return static_cast<double>(allocations.load()) / static_cast<double>(cases);
}

void PrintAllocations(std::size_t cases) {
    const SweepPlan plan = NewtonianSweep(cases, 1);
    const std::size_t n = SweepCaseCount(plan);
    const std::vector<std::string> keys = VariedKeys(plan);
    const double solve = AllocationsPerCase(n, [&] {
        std::vector<double> v;
        for (std::size_t i = 0; i < n; ++i) {
            Case c = plan.base;
            VariedValues(plan, i, v);
            for (std::size_t k = 0; k < keys.size(); ++k) SetQuantity(c, keys[k], v[k]);
            try {
                Solve(c);
            } catch (const std::exception&) {
            }
        }
    });
    const double sweep = AllocationsPerCase(n, [&] { Sweep(plan, [](const SweepItem&) {}); });
    Streamed streamed(plan);
    const double stream = AllocationsPerCase(n, [&] { streamed.Run(plan); });
    std::printf("heap allocations per case, %zu Newtonian cases on 1 thread:\n"
                "  Solve alone %.2f; the sweep %.2f (its own %.2f); streamed as JSON lines and CSV rows %.2f "
                "(the formatting's %.2f)\n",
                n, solve, sweep, sweep - solve, stream, stream - sweep);
}

// The same register arithmetic on every thread (see the top of the file).
enum class Arithmetic { OneChain, Divisions };

void ArithmeticOnly(unsigned threads, Arithmetic kind) {
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k)
        pool.emplace_back([kind] {
            if (kind == Arithmetic::OneChain) {
                volatile double sink;
                double x = 1.0;
                for (int i = 0; i < 20000000; ++i) {
                    x = x * 1.0000001 + 1e-9;
                    asm volatile("" : "+x"(x));
                }
                sink = x;
                (void)sink;
                return;
            }
            double s = 0.0, t = 0.0;
            for (int i = 1; i < 5000000; ++i) {
                double x = i;
                asm volatile("" : "+x"(x));  // one scalar division each, not vectors
                s += 1.0 / x;
                t += 1.0 / (x + 0.5);
            }
            volatile double sink = s + t;
            (void)sink;
        });
    for (std::thread& t : pool) t.join();
}

// The sweep's k shards as k 1-thread sweeps side by side, on threads of
// their own: the same cases and code with nothing shared between threads
// but the machine (and the allocator).
void ShardsApart(const SweepPlan& plan, unsigned threads) {
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k)
        pool.emplace_back([&plan, k, threads] {
            SweepPlan shard = plan;
            shard.threads = 1;
            shard.shard_index = k;
            shard.shard_count = threads;
            std::size_t solved = 0;
            Sweep(shard, [&](const SweepItem& item) { solved += item.result.has_value(); });
            if (solved == 0) std::puts("no case solved");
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

// The median and quartiles of `v` (linear between order statistics).
struct Spread {
    double low = 0, median = 0, high = 0;  // 25th, 50th, 75th percentiles
    double min = 0, max = 0;
};
Spread SpreadOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const auto at = [&](double p) {
        const double h = p * static_cast<double>(v.size() - 1);
        const auto i = static_cast<std::size_t>(h);
        return i + 1 < v.size() ? v[i] + (h - static_cast<double>(i)) * (v[i + 1] - v[i]) : v.back();
    };
    return {at(0.25), at(0.5), at(0.75), v.front(), v.back()};
}

struct Scaling {
    // Each run's own figures, 0..1: the streamed sweep's efficiency from 1 to
    // k threads, the divisions ceiling's, and the one as a share of the
    // other (the two measured back to back, so that both see the same load).
    Spread sweep, divisions, share;
    double of_medians = 0;                 // median sweep efficiency / median divisions efficiency
    double shortest = 0;                   // the shortest runs' sweep efficiency / the shortest runs' divisions'
    double engine = 0, apart = 0, one_chain = 0;  // medians: results only, shards apart, one chain
    double cpu = 0;       // the median of the 1-thread run's CPU time over the k-thread run's
    double locked = 0;    // the median share of the k-thread run's wall time spent in the sink (under its lock)
    double stolen = 0;    // the share of the machine's CPU time the host took during the runs
    double one_thread = 0, k_threads = 0;  // median seconds of the streamed sweep
};

// `runs` rounds; in each, every kind is measured on 1 and on k threads back
// to back, the order of the two turned from round to round (1, k; k, 1; ...)
// so that a load that rises or falls through a round weighs on both alike.
// Load from elsewhere only adds time: a round it hits shows as an outlier,
// which the median and the quartiles are not moved by.
Scaling ScalingTo(unsigned threads, const Options& o) {
    enum { kStreamed, kDivisions, kEngine, kOneChain, kApart, kKinds };
    std::vector<double> efficiency[kKinds], shares, cpus, locked;
    std::vector<double> seconds_one, seconds_k;
    double best[kKinds][2];
    for (auto& b : best) b[0] = b[1] = HUGE_VAL;
    double running = 0, stolen = 0;
    const SweepPlan one = NewtonianSweep(o.cases, 1), many = NewtonianSweep(o.cases, threads);
    Streamed streamed(one);
    for (int i = 0; i < o.runs; ++i) {
        double seconds[kKinds][2], cpu[2] = {0, 0}, sink = 0;
        const CpuTimes before = ReadCpuTimes();
        for (int m = 0; m < kKinds; ++m)
            for (int turn = 0; turn < 2; ++turn) {
                const int n = (turn + i) % 2;  // 0: one thread, 1: k threads
                const unsigned t = n == 0 ? 1 : threads;
                const SweepPlan& plan = n == 0 ? one : many;
                switch (m) {
                case kStreamed: {
                    const double c = CpuSeconds();
                    streamed.sink_seconds = 0;
                    seconds[m][n] = Seconds([&] { streamed.Run(plan); });
                    cpu[n] = CpuSeconds() - c;
                    if (n == 1) sink = streamed.sink_seconds;
                    break;
                }
                case kDivisions: seconds[m][n] = Seconds([&] { ArithmeticOnly(t, Arithmetic::Divisions); }); break;
                case kEngine:
                    seconds[m][n] = Seconds([&] {
                        std::size_t solved = 0;
                        Sweep(plan, [&](const SweepItem& item) { solved += item.result.has_value(); });
                        if (solved == 0) std::puts("no case solved");
                    });
                    break;
                case kOneChain: seconds[m][n] = Seconds([&] { ArithmeticOnly(t, Arithmetic::OneChain); }); break;
                case kApart: seconds[m][n] = Seconds([&] { ShardsApart(one, t); }); break;
                }
                best[m][n] = std::min(best[m][n], seconds[m][n]);
            }
        const CpuTimes after = ReadCpuTimes();
        running += after.running - before.running;
        stolen += after.stolen - before.stolen;
        for (int m = 0; m < kKinds; ++m) {
            const bool ceiling = m == kDivisions || m == kOneChain;
            efficiency[m].push_back(seconds[m][0] / ((ceiling ? 1.0 : threads) * seconds[m][1]));
        }
        shares.push_back(efficiency[kStreamed].back() / efficiency[kDivisions].back());
        cpus.push_back(cpu[0] / cpu[1]);
        locked.push_back(sink / seconds[kStreamed][1]);
        seconds_one.push_back(seconds[kStreamed][0]);
        seconds_k.push_back(seconds[kStreamed][1]);
    }
    Scaling s;
    s.sweep = SpreadOf(efficiency[kStreamed]);
    s.divisions = SpreadOf(efficiency[kDivisions]);
    s.share = SpreadOf(shares);
    s.of_medians = s.sweep.median / s.divisions.median;
    s.shortest = (best[kStreamed][0] / (threads * best[kStreamed][1])) / (best[kDivisions][0] / best[kDivisions][1]);
    s.engine = SpreadOf(efficiency[kEngine]).median;
    s.apart = SpreadOf(efficiency[kApart]).median;
    s.one_chain = SpreadOf(efficiency[kOneChain]).median;
    s.cpu = SpreadOf(cpus).median;
    s.locked = SpreadOf(locked).median;
    s.stolen = running + stolen > 0 ? stolen / (running + stolen) : 0;
    s.one_thread = SpreadOf(seconds_one).median;
    s.k_threads = SpreadOf(seconds_k).median;
    return s;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--ceilings") {
            o.ceilings = true;
            continue;
        }
        if (i + 1 == argc) break;
        const char* value = argv[++i];
        if (option == "--only") o.only = static_cast<unsigned>(std::max(1, std::atoi(value)));
        else if (option == "--runs") o.runs = std::max(1, std::atoi(value));
        else if (option == "--cases") o.cases = std::max(100ul, std::strtoul(value, nullptr, 10));
        else if (option == "--threads") {
            for (const char* p = value; *p;) {
                char* end;
                const unsigned long k = std::strtoul(p, &end, 10);
                if (end == p) break;
                if (k > 0) o.threads.push_back(static_cast<unsigned>(k));
                p = *end == ',' ? end + 1 : end;
            }
        }
    }
    if (o.threads.empty()) {
        const unsigned cores = UsableCores();
        for (unsigned k : {2u, 4u, 8u})
            if (k < cores) o.threads.push_back(k);
        o.threads.push_back(cores);
    }
    return o;
}

}  // namespace
}  // namespace velmora::study

int main(int argc, char** argv) {
    using namespace velmora::study;
    const Options o = Parse(argc, argv);
    if (o.only) {
        const SweepPlan plan = NewtonianSweep(o.cases, o.only);
        Streamed streamed(plan);
        for (int i = 0; i < o.runs; ++i) streamed.Run(plan);
        std::printf("%d runs of %zu cases on %u threads, %zu bytes of text\n", o.runs, SweepCaseCount(plan), o.only,
                    streamed.bytes);
        return 0;
    }
    if (o.ceilings) {
        // The machine's ceilings alone, one line a thread count: for a
        // program that measures its own sweep between calls of this one.
        for (unsigned k : o.threads) {
            double best[2][2] = {{HUGE_VAL, HUGE_VAL}, {HUGE_VAL, HUGE_VAL}};
            for (int i = 0; i < o.runs; ++i)
                for (int n = 0; n < 2; ++n) {
                    const unsigned t = n == 0 ? 1 : k;
                    best[0][n] = std::min(best[0][n], Seconds([&] { ArithmeticOnly(t, Arithmetic::OneChain); }));
                    best[1][n] = std::min(best[1][n], Seconds([&] { ArithmeticOnly(t, Arithmetic::Divisions); }));
                }
            std::printf("ceilings %u threads: one chain %.0f %%, divisions %.0f %%\n", k, 100 * best[0][0] / best[0][1],
                        100 * best[1][0] / best[1][1]);
        }
        return 0;
    }
    PrintAllocations(o.cases);
    std::printf("\nparallel efficiency from 1 thread to k of a %zu-case Newtonian sweep, %d rounds, each kind on 1 and k\n"
                "threads back to back; medians of the rounds, [quartiles] and (extremes):\n"
                "  threads  streamed / divisions ceiling, round by round  of the medians  of the shortest runs"
                "  |  streamed  divisions  results only  shards apart  one chain  CPU time 1/k  sink's lock  host's share"
                "  streamed on 1, k threads\n",
                o.cases, o.runs);
    for (unsigned k : o.threads) {
        const Scaling s = ScalingTo(k, o);
        std::printf("  %4u  %7.0f %% [%3.0f-%3.0f %%] (%3.0f-%3.0f %%) %12.0f %% %18.0f %%  | %6.0f %% [%3.0f-%3.0f] %6.0f %% [%3.0f-%3.0f]"
                    " %8.0f %% %11.0f %% %9.0f %% %10.0f %% %11.0f %% %10.0f %% %10.1f ms %6.1f ms\n",
                    k, 100 * s.share.median, 100 * s.share.low, 100 * s.share.high, 100 * s.share.min, 100 * s.share.max,
                    100 * s.of_medians, 100 * s.shortest, 100 * s.sweep.median, 100 * s.sweep.low, 100 * s.sweep.high,
                    100 * s.divisions.median, 100 * s.divisions.low, 100 * s.divisions.high, 100 * s.engine, 100 * s.apart,
                    100 * s.one_chain, 100 * s.cpu, 100 * s.locked, 100 * s.stolen, 1e3 * s.one_thread, 1e3 * s.k_threads);
        std::fflush(stdout);
    }
    return 0;
}
