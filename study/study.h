#pragma once
// The study engine's entry points. Everything is computed in double with an
// error estimate; nothing here touches the calculator's arithmetic or report.
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "study/study_case.h"
#include "study/study_result.h"
#include "study/sweep_plan.h"

namespace velmora::study {

// A case the engine refuses (a closing or negative gap, a zero or negative
// speed, viscosity or consistency, n out of range, ...) or cannot solve.
// `key` names the quantity in the case-file spelling ("blade.exit_gap",
// "liquid.index", ...), empty when no single quantity is to blame.
class StudyError : public std::runtime_error {
public:
    enum class Kind { InvalidInput, NotConverged };
    StudyError(Kind kind, std::string key, const std::string& message)
        : std::runtime_error(message), kind_(kind), key_(std::move(key)) {}
    Kind kind() const { return kind_; }
    const std::string& key() const { return key_; }
private:
    Kind kind_;
    std::string key_;
};

// How a case is solved. `reference`: the plain path with tight tolerances
// (the flow curve integrated across every gap, integrals to 1e-13, outer
// solves to 1e-14), several times slower: what the error estimates of the
// ordinary path are checked against.
struct SolveSettings {
    bool reference = false;
};

// Solves one case. Throws StudyError: InvalidInput for a case the engine
// refuses, NotConverged when no solution exists (the message says which
// quantity cannot be reached and why) or a figure leaves the double range.
Result Solve(const Case& c, const SolveSettings& settings = {});
// p(x), h(x), u(x, y) and psi(x, y) of a solved case on `points` x stations
// and `layers` y stations.
Profiles ComputeProfiles(const Result& r, std::size_t points = 201, std::size_t layers = 21);

// Sets one quantity of a case by its case-file key ("process.speed",
// "liquid.viscosity", "blade.length", ...) in SI units. Throws StudyError
// (InvalidInput) for an unknown key.
void SetQuantity(Case& c, const std::string& key, double value);  // value in SI units
double GetQuantity(const Case& c, const std::string& key);

// A sweep: a grid of `axes` (the last axis that follows no other varies
// fastest: the index is mixed-radix over the grid's dimensions), or, when
// `sample` is set, a sampled study (no axes).
struct SweepPlan {
    Case base;
    std::vector<SweepAxis> axes;
    std::optional<SampleDesign> sample;
    std::size_t shard_index = 0;   // run cases whose index % shard_count == shard_index
    std::size_t shard_count = 1;
    unsigned threads = 0;          // 0: all cores
    // Cases for which skip(index) is true are not run (already done, as in
    // a resumed run); called from the worker threads.
    std::function<bool(std::size_t)> skip;
};

// One finished case of a sweep: its index in the full sweep, the varied
// values (in the order of VariedKeys), and the result or the error text.
struct SweepItem {
    std::size_t index = 0;
    std::vector<double> varied;
    std::optional<Result> result;
    std::string error;
    std::vector<std::string> texts;  // what the caller's `prepare` made of it, or empty
};

// Runs the cases of `plan` in parallel (the calling thread one of the
// workers) and calls `sink` from one thread at a time as each finishes (in any order; each item carries its index). A true
// return from `cancel` stops the sweep early: it is polled before every
// case, by any worker thread, so it must be safe to call from several
// threads at once. `prepare`, when given, runs on the worker thread right
// after each case, before the item goes to the sink: the place for work on
// an item that need not wait for the sink's lock (turning it into text).
// Results are identical whatever the thread count and order. An item is its
// worker's own and is reused for the worker's next cases (its vectors and
// strings keep their storage, so that a case costs the sweep no allocation):
// a sink that keeps an item copies it.
void Sweep(const SweepPlan& plan, const std::function<void(const SweepItem&)>& sink,
           const std::function<bool()>& cancel = {}, const std::function<void(SweepItem&)>& prepare = {});

}  // namespace velmora::study
