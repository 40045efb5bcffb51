// Sweep plans: lazy axes, followers, the mixed-radix index of a grid.
#include "study/sweep_plan.h"

#include <cmath>
#include <limits>

#include "study/study.h"

namespace velmora::study {

namespace {

[[noreturn]] void Refuse(const std::string& key, const std::string& message) {
    throw StudyError(StudyError::Kind::InvalidInput, key, message);
}

const SweepAxis* FindAxis(const std::vector<SweepAxis>& axes, const std::string& key) {
    for (const SweepAxis& a : axes) {
        if (a.key == key) return &a;
    }
    return nullptr;
}

}  // namespace

double SweepAxis::at(std::size_t i) const {
    if (!range) return values[i];
    const Range& r = *range;
    if (r.count == 1 || i == 0) return r.from;
    if (i + 1 == r.count) return r.to;
    const double t = static_cast<double>(i) / static_cast<double>(r.count - 1);
    if (r.log) {
        const double a = std::log(r.from), b = std::log(r.to);
        return std::exp(a + (b - a) * t);
    }
    return r.from + (r.to - r.from) * t;
}

std::vector<double> SweepAxis::Values() const {
    if (!range) return values;
    std::vector<double> v(size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = at(i);
    return v;
}

SweepAxis LinearAxis(std::string key, double from, double to, std::size_t count) {
    SweepAxis a;
    a.key = std::move(key);
    a.range = SweepAxis::Range{from, to, count, false};
    return a;
}

SweepAxis LogAxis(std::string key, double from, double to, std::size_t count) {
    if (!(from > 0.0) || !(to > 0.0)) Refuse(key, "A logarithmic range needs positive ends.");
    SweepAxis a;
    a.key = std::move(key);
    a.range = SweepAxis::Range{from, to, count, true};
    return a;
}

std::vector<double> LinearRange(double from, double to, std::size_t count) {
    return LinearAxis("", from, to, count).Values();
}

std::vector<double> LogRange(double from, double to, std::size_t count) {
    return LogAxis("", from, to, count).Values();
}

std::size_t SweepCaseCount(const SweepPlan& plan) {
    if (plan.sample) return plan.sample->count;
    std::size_t n = 1;
    for (const SweepAxis& a : plan.axes) {
        if (!a.follows.empty()) continue;
        if (a.size() != 0 && n > std::numeric_limits<std::size_t>::max() / a.size())
            Refuse(a.key, "The sweep has more cases than can be counted.");
        n *= a.size();
    }
    return n;
}

std::vector<std::string> VariedKeys(const SweepPlan& plan) {
    std::vector<std::string> keys;
    if (plan.sample) {
        for (const SampledKey& k : plan.sample->keys) keys.push_back(k.key);
    } else {
        for (const SweepAxis& a : plan.axes) keys.push_back(a.key);
    }
    return keys;
}

void VariedValues(const SweepPlan& plan, std::size_t index, std::vector<double>& out) {
    if (plan.sample) {
        const std::size_t n = plan.sample->keys.size();
        out.resize(n);
        for (std::size_t k = 0; k < n; ++k) out[k] = SampleValue(*plan.sample, k, index);
        return;
    }
    const std::size_t n = plan.axes.size();
    out.resize(n);
    // Mixed radix over the leading axes, the last one fastest; a follower
    // takes its leader's position, found in a later pass.
    std::size_t rest = index;
    for (std::size_t k = n; k-- > 0;) {
        const SweepAxis& a = plan.axes[k];
        if (!a.follows.empty()) continue;
        const std::size_t position = rest % a.size();
        rest /= a.size();
        out[k] = static_cast<double>(position);
    }
    for (std::size_t k = 0; k < n; ++k) {
        const SweepAxis& a = plan.axes[k];
        if (!a.follows.empty()) continue;
        const auto position = static_cast<std::size_t>(out[k]);
        for (std::size_t f = 0; f < n; ++f) {
            if (plan.axes[f].follows == a.key) out[f] = plan.axes[f].at(position);
        }
        out[k] = a.at(position);
    }
}

void CheckPlan(const SweepPlan& plan) {
    if (plan.shard_count == 0 || plan.shard_index >= plan.shard_count)
        Refuse("", "The shard number must be below the number of shards.");
    Case probe = plan.base;
    if (plan.sample) {
        if (!plan.axes.empty()) Refuse("", "A study is either a sweep or a sample, not both.");
        const SampleDesign& d = *plan.sample;
        if (d.count == 0) Refuse("", "A sample needs a count of 1 or more.");
        for (std::size_t k = 0; k < d.keys.size(); ++k) {
            const SampledKey& s = d.keys[k];
            SetQuantity(probe, s.key, 0.0);  // unknown keys throw here
            for (std::size_t j = 0; j < k; ++j) {
                if (d.keys[j].key == s.key) Refuse(s.key, "The key is sampled twice.");
            }
            const bool finite = std::isfinite(s.a) && std::isfinite(s.b);
            switch (s.distribution) {
            case Distribution::Uniform:
                if (!finite || !(s.a <= s.b)) Refuse(s.key, "A uniform distribution needs finite ends, from <= to.");
                break;
            case Distribution::Normal:
                if (!finite || !(s.b >= 0)) Refuse(s.key, "A normal distribution needs a standard deviation of 0 or more.");
                break;
            case Distribution::LogNormal:
                if (!finite || !(s.a > 0) || !(s.b >= 0))
                    Refuse(s.key, "A log-normal distribution needs a median above 0 and a sigma of 0 or more.");
                break;
            case Distribution::TruncatedNormal:
                if (!finite || !(s.b > 0) || !(s.low < s.high) || !std::isfinite(s.low) || !std::isfinite(s.high))
                    Refuse(s.key, "A truncated normal distribution needs a standard deviation above 0 and from < to.");
                break;
            }
        }
        return;
    }
    for (std::size_t k = 0; k < plan.axes.size(); ++k) {
        const SweepAxis& a = plan.axes[k];
        SetQuantity(probe, a.key, 0.0);  // unknown keys throw here
        if (a.size() == 0) Refuse(a.key, "The sweep has no values.");
        for (std::size_t j = 0; j < k; ++j) {
            if (plan.axes[j].key == a.key) Refuse(a.key, "The key is varied twice.");
        }
        if (a.follows.empty()) continue;
        const SweepAxis* leader = FindAxis(plan.axes, a.follows);
        if (leader == nullptr || leader == &a) Refuse(a.key, "It follows '" + a.follows + "', which the sweep does not vary.");
        if (!leader->follows.empty())
            Refuse(a.key, "It follows '" + a.follows + "', which itself follows '" + leader->follows + "'.");
        if (leader->size() != a.size())
            Refuse(a.key, "It follows '" + a.follows + "' with " + std::to_string(a.size()) + " values where that has " +
                              std::to_string(leader->size()) + ".");
    }
    SweepCaseCount(plan);
}

}  // namespace velmora::study
