// Sweeps: the cases of a plan, run on worker threads, streamed to a sink.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "study/case_keys.h"
#include "study/study.h"

namespace velmora::study {

namespace {

// What a worker thread reuses from case to case: its own copy of the base
// case with the varied keys' places in it found once, and the items of a
// chunk, whose vectors and strings keep their storage. A case then costs
// the sweep no heap allocation of its own; only Solve allocates.
struct Worker {
    Worker(const SweepPlan& plan, const std::vector<std::string>& keys) : c(plan.base) {
        slots.reserve(keys.size());
        for (const std::string& key : keys) {
            const CaseKey* k = FindCaseKey(key);
            slots.push_back(k->slot(c));  // CheckPlan has found every key
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Run(const SweepPlan& plan, std::size_t index, SweepItem& item) {
        item.index = index;
        VariedValues(plan, index, item.varied);
        for (std::size_t k = 0; k < slots.size(); ++k) {
            if (slots[k].plain) *slots[k].plain = item.varied[k];
            else *slots[k].optional = item.varied[k];
        }
        item.error.clear();
        try {
            item.result = Solve(c);
        } catch (const std::exception& e) {
            item.result.reset();
            item.error = e.what();
        }
    }

    Case c;
    std::vector<KeySlot> slots;
};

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
        Worker worker(plan, keys);
        std::array<SweepItem, kChunk> done;
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const std::size_t begin = next.fetch_add(kChunk);
            if (begin >= count) return;
            const std::size_t end = std::min(count, begin + kChunk);
            std::size_t held = 0;
            for (std::size_t k = begin; k < end; ++k) {
                if (stop.load(std::memory_order_relaxed)) return;
                if (cancel && cancel()) {
                    stop = true;
                    return;
                }
                const std::size_t index = first + k * stride;
                if (plan.skip && plan.skip(index)) continue;
                SweepItem& item = done[held++];
                worker.Run(plan, index, item);
                if (prepare) {
                    try {
                        prepare(item);
                    } catch (...) {
                        std::lock_guard<std::mutex> lock(sink_mutex);
                        if (!failure) failure = std::current_exception();
                        stop = true;
                        return;
                    }
                }
            }
            std::lock_guard<std::mutex> lock(sink_mutex);
            for (std::size_t i = 0; i < held; ++i) {
                if (stop) return;
                const SweepItem& item = done[i];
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
