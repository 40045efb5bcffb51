// Sweeps: cases over one or two axes, run on worker threads, streamed to a sink.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "study/study.h"

namespace velmora::study {

std::vector<double> LinearRange(double from, double to, std::size_t count) {
    std::vector<double> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = count == 1 ? from : from + (to - from) * (static_cast<double>(i) / (count - 1));
    if (count > 1) v.back() = to;
    return v;
}

std::vector<double> LogRange(double from, double to, std::size_t count) {
    if (!(from > 0.0) || !(to > 0.0))
        throw StudyError(StudyError::Kind::InvalidInput, "", "A logarithmic range needs positive ends.");
    std::vector<double> v(count);
    const double a = std::log(from), b = std::log(to);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = count == 1 ? from : std::exp(a + (b - a) * (static_cast<double>(i) / (count - 1)));
    if (count > 1) {
        v.front() = from;
        v.back() = to;
    }
    return v;
}

std::size_t SweepCaseCount(const SweepPlan& plan) {
    std::size_t n = 1;
    for (const SweepAxis& a : plan.axes) n *= a.values.size();
    return n;
}

namespace {

void CheckPlan(const SweepPlan& plan) {
    if (plan.axes.size() > 2)
        throw StudyError(StudyError::Kind::InvalidInput, "", "A sweep varies one or two quantities.");
    if (plan.shard_count == 0 || plan.shard_index >= plan.shard_count)
        throw StudyError(StudyError::Kind::InvalidInput, "",
                         "The shard number must be below the number of shards.");
    Case probe = plan.base;
    for (const SweepAxis& a : plan.axes) SetQuantity(probe, a.key, 0.0);  // unknown keys throw here
}

SweepItem RunOne(const SweepPlan& plan, std::size_t index) {
    SweepItem item;
    item.index = index;
    Case c = plan.base;
    // Row-major: the last axis varies fastest.
    std::size_t rest = index;
    item.varied.resize(plan.axes.size());
    for (std::size_t k = plan.axes.size(); k-- > 0;) {
        const auto& values = plan.axes[k].values;
        const double v = values[rest % values.size()];
        rest /= values.size();
        item.varied[k] = v;
        SetQuantity(c, plan.axes[k].key, v);
    }
    try {
        item.result = Solve(c);
    } catch (const std::exception& e) {
        item.error = e.what();
    }
    return item;
}

}  // namespace

void Sweep(const SweepPlan& plan, const std::function<void(const SweepItem&)>& sink,
           const std::function<bool()>& cancel) {
    CheckPlan(plan);
    const std::size_t total = SweepCaseCount(plan);
    const std::size_t first = plan.shard_index, stride = plan.shard_count;
    const std::size_t count = total > first ? (total - first + stride - 1) / stride : 0;
    unsigned threads = plan.threads ? plan.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(count, 1)));

    // The claim counter, the stop flag (read before every case) and the
    // sink's lock each on a cache line of its own (64 bytes on x86-64), so
    // that a claim or a lock does not take the flag's line from every core.
    alignas(64) std::atomic<std::size_t> next{0};
    alignas(64) std::atomic<bool> stop{false};
    alignas(64) std::mutex sink_mutex;
    std::exception_ptr failure;
    if (cancel && cancel()) return;
    // Workers claim a few cases at a time, solve them, and hand the chunk's
    // results to the sink under one lock: one lock a chunk, not a case,
    // keeps the lock's cache line from passing between cores for every case.
    constexpr std::size_t kChunk = 4;
    auto work = [&] {
        std::vector<SweepItem> done;
        done.reserve(kChunk);
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const std::size_t begin = next.fetch_add(kChunk);
            if (begin >= count) return;
            const std::size_t end = std::min(count, begin + kChunk);
            done.clear();
            for (std::size_t k = begin; k < end; ++k) {
                if (stop.load(std::memory_order_relaxed)) return;
                done.push_back(RunOne(plan, first + k * stride));
            }
            std::lock_guard<std::mutex> lock(sink_mutex);
            for (const SweepItem& item : done) {
                if (stop) return;
                try {
                    sink(item);
                    if (cancel && cancel()) stop = true;
                } catch (...) {
                    failure = std::current_exception();
                    stop = true;
                }
            }
        }
    };
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        pool.reserve(threads);
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
        for (std::thread& t : pool) t.join();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora::study
