// Sweeps: the cases of a plan, run on worker threads, streamed to a sink.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "study/study.h"

namespace velmora::study {

namespace {

SweepItem RunOne(const SweepPlan& plan, const std::vector<std::string>& keys, std::size_t index) {
    SweepItem item;
    item.index = index;
    Case c = plan.base;
    VariedValues(plan, index, item.varied);
    for (std::size_t k = 0; k < item.varied.size(); ++k) SetQuantity(c, keys[k], item.varied[k]);
    try {
        item.result = Solve(c);
    } catch (const std::exception& e) {
        item.error = e.what();
    }
    return item;
}

}  // namespace

void Sweep(const SweepPlan& plan, const std::function<void(const SweepItem&)>& sink,
           const std::function<bool()>& cancel, const std::function<void(SweepItem&)>& prepare) {
    CheckPlan(plan);
    const std::vector<std::string> keys = VariedKeys(plan);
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
                if (cancel && cancel()) {
                    stop = true;
                    return;
                }
                const std::size_t index = first + k * stride;
                if (plan.skip && plan.skip(index)) continue;
                done.push_back(RunOne(plan, keys, index));
                if (prepare) {
                    try {
                        prepare(done.back());
                    } catch (...) {
                        std::lock_guard<std::mutex> lock(sink_mutex);
                        if (!failure) failure = std::current_exception();
                        stop = true;
                        return;
                    }
                }
            }
            std::lock_guard<std::mutex> lock(sink_mutex);
            for (const SweepItem& item : done) {
                if (stop) return;
                try {
                    sink(item);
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
