// Sweeps: the cases of a plan, run on worker threads, streamed to a sink.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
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

    // What the workers write, each on cache lines of its own (64 bytes on
    // x86-64): the claim counter, the stop flag (read before every case) and
    // the sink's lock with what it guards, so that a claim or a lock does not
    // take from every core a line that it reads for every case.
    struct alignas(64) Claims {
        std::atomic<std::size_t> next{0};
    } claims;
    struct alignas(64) Stop {
        std::atomic<bool> now{false};
    } stop;
    struct alignas(64) SinkLock {
        std::mutex mutex;
        std::exception_ptr failure;
    } sink_lock;
    if (cancel && cancel()) return;
    // Workers claim a few cases at a time, solve them, and hand the chunk's
    // results to the sink under one lock: one lock a chunk, not a case,
    // keeps the lock's cache line from passing between cores for every case.
    // Each worker reads, for every case, only its own copies of the plan and
    // of the callbacks, never a line that another thread writes.
    constexpr std::size_t kChunk = 4;
    // (A plan with long lists of values is shared instead: read by all, written by none.)
    std::size_t listed = 0;
    for (const SweepAxis& a : plan.axes) listed += a.values.size();
    const bool copied = listed <= (std::size_t{1} << 14);
    auto work = [&plan, &keys, &claims, &stop, &sink_lock, &sink, &cancel, &prepare, first, stride, count, copied] {
        std::optional<SweepPlan> copy;
        if (copied) copy.emplace(plan);
        const SweepPlan& own = copy ? *copy : plan;
        const std::function<bool()> cancelled = cancel;
        const std::function<void(SweepItem&)> prepared = prepare;
        Worker worker(own, keys);
        std::array<SweepItem, kChunk> done;
        const auto fail = [&] {
            std::lock_guard<std::mutex> lock(sink_lock.mutex);
            if (!sink_lock.failure) sink_lock.failure = std::current_exception();
            stop.now = true;
        };
        for (;;) {
            if (stop.now.load(std::memory_order_relaxed)) return;
            const std::size_t begin = claims.next.fetch_add(kChunk);
            if (begin >= count) return;
            const std::size_t end = std::min(count, begin + kChunk);
            std::size_t held = 0;
            for (std::size_t k = begin; k < end; ++k) {
                if (stop.now.load(std::memory_order_relaxed)) return;
                if (cancelled && cancelled()) {
                    stop.now = true;
                    return;
                }
                const std::size_t index = first + k * stride;
                if (own.skip && own.skip(index)) continue;
                SweepItem& item = done[held++];
                worker.Run(own, index, item);
                if (prepared) {
                    try {
                        prepared(item);
                    } catch (...) {
                        fail();
                        return;
                    }
                }
            }
            std::lock_guard<std::mutex> lock(sink_lock.mutex);
            for (std::size_t i = 0; i < held; ++i) {
                if (stop.now) return;
                try {
                    sink(done[i]);
                } catch (...) {
                    if (!sink_lock.failure) sink_lock.failure = std::current_exception();
                    stop.now = true;
                }
            }
        }
    };
    // The calling thread is one of the workers: it starts on the cases at
    // once instead of waiting for the others to be started, and then joined.
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    std::exception_ptr own;  // (the others' threads are joined before it goes on)
    try {
        work();
    } catch (...) {
        own = std::current_exception();
        stop.now = true;
    }
    for (std::thread& t : pool) t.join();
    if (own) std::rethrow_exception(own);
    if (sink_lock.failure) std::rethrow_exception(sink_lock.failure);
}

}  // namespace velmora::study
