#pragma once
// What a sweep runs: a grid over any number of axes, or a sampled study, as a
// plan that gives case i's varied values from i alone. Nothing is stored per
// case, so a plan of 10^8 cases costs no more memory than one of ten, and the
// values of a case do not depend on the thread count or the shard split.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::study {

// One varied quantity of a grid. Either `values` (a list, SI) or `range`
// (from..to in count steps, linear or logarithmic, computed when asked).
// An axis that `follows` another moves with it as a table row: position j of
// the leader takes value j of every follower (same count); it adds no
// dimension to the grid.
struct SweepAxis {
    SweepAxis() = default;
    SweepAxis(std::string k, std::vector<double> v) : key(std::move(k)), values(std::move(v)) {}

    std::string key;              // case-file key of the varied quantity
    std::vector<double> values;   // SI, when no range is given
    struct Range {
        double from = 0, to = 0;
        std::size_t count = 0;
        bool log = false;
    };
    std::optional<Range> range;
    std::string follows;          // key of the axis it moves with, or empty

    std::size_t size() const { return range ? range->count : values.size(); }
    double at(std::size_t i) const;   // the i-th value, i < size()
    double front() const { return at(0); }
    double back() const { return at(size() - 1); }
    std::vector<double> Values() const;  // every value (for short axes)
};

// Axes whose values are computed when asked; the i-th value equals
// LinearRange(...)[i] or LogRange(...)[i]. LogAxis throws StudyError for ends
// that are not positive.
SweepAxis LinearAxis(std::string key, double from, double to, std::size_t count);
SweepAxis LogAxis(std::string key, double from, double to, std::size_t count);
std::vector<double> LinearRange(double from, double to, std::size_t count);
std::vector<double> LogRange(double from, double to, std::size_t count);

// A sampled study: `count` cases whose keys are drawn from their
// distributions. Case i's draws depend only on (seed, i): a counter-based
// generator, no state carried from case to case. Latin hypercube: for every
// key the cases fall into `count` strata of equal probability, each stratum
// hit by exactly one case (a seeded bijection of [0, count) picks it).
enum class SampleMethod { LatinHypercube, Random };
enum class Distribution { Uniform, Normal, LogNormal, TruncatedNormal };
struct SampledKey {
    std::string key;
    Distribution distribution = Distribution::Uniform;
    // Uniform: from a to b. Normal: mean a, standard deviation b.
    // Log-normal: median a, b the standard deviation of ln(value).
    // Truncated normal: mean a, standard deviation b, kept within [low, high].
    double a = 0, b = 0;
    double low = 0, high = 0;
};
struct SampleDesign {
    std::size_t count = 0;
    std::uint64_t seed = 0;
    SampleMethod method = SampleMethod::LatinHypercube;
    std::vector<SampledKey> keys;
};

// Case i's value of key k (SI), and its probability u in (0, 1) under the
// key's distribution (the stratum of a Latin hypercube is floor(u count)).
double SampleProbability(const SampleDesign& design, std::size_t k, std::size_t i);
double SampleValue(const SampleDesign& design, std::size_t k, std::size_t i);
// The inverse of the standard normal distribution function, p in (0, 1).
double NormalQuantile(double p);

struct Case;

struct SweepPlan;
// The number of cases (throws StudyError when it exceeds the size type).
std::size_t SweepCaseCount(const SweepPlan& plan);
// The varied keys in the order of SweepItem::varied.
std::vector<std::string> VariedKeys(const SweepPlan& plan);
// Case `index`'s varied values, in the order of VariedKeys.
void VariedValues(const SweepPlan& plan, std::size_t index, std::vector<double>& out);
// Checks axes (followers, counts, repeated keys) and distributions; throws
// StudyError naming the key at fault.
void CheckPlan(const SweepPlan& plan);

}  // namespace velmora::study
