// Sweep plans: many axes and followers in mixed radix, lazy axes, sampled
// studies (strata, distributions, seeds), determinism across threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <unistd.h>

#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;

double Phi(double x) { return 0.5 * std::erfc(-x / std::numbers::sqrt2); }
double PhiDensity(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2 * std::numbers::pi); }

SweepPlan FourAxesOneFollower() {
    SweepPlan s;
    s.base = DefaultCase();
    s.axes = {{"process.speed", {0.1, 0.2}},
              LogAxis("liquid.viscosity", 1.0, 100.0, 3),
              {"blade.exit_gap", {1e-4, 2e-4, 3e-4}},
              LinearAxis("blade.length", 0.03, 0.05, 5)};
    s.axes[2].follows = "liquid.viscosity";
    return s;
}

TEST(SweepPlan, IndexIsMixedRadixOverTheLeadingAxesAndFollowersMoveWithTheirLeader) {
    const SweepPlan s = FourAxesOneFollower();
    ASSERT_EQ(SweepCaseCount(s), 2u * 3u * 5u);
    EXPECT_EQ(VariedKeys(s), (std::vector<std::string>{"process.speed", "liquid.viscosity", "blade.exit_gap", "blade.length"}));
    // Nested loops, the last leading axis innermost.
    std::size_t index = 0;
    std::vector<double> v;
    for (const double speed : {0.1, 0.2}) {
        for (std::size_t j = 0; j < 3; ++j) {
            const double viscosity = std::vector<double>{1.0, 10.0, 100.0}[j];
            const double gap = std::vector<double>{1e-4, 2e-4, 3e-4}[j];
            for (const double length : {0.03, 0.035, 0.04, 0.045, 0.05}) {
                VariedValues(s, index, v);
                SCOPED_TRACE(index);
                EXPECT_EQ(v[0], speed);
                EXPECT_NEAR(v[1], viscosity, 1e-13 * viscosity);
                EXPECT_EQ(v[2], gap);
                EXPECT_NEAR(v[3], length, 1e-17);
                ++index;
            }
        }
    }
}

TEST(SweepPlan, LazyAxesHitTheirEndsAndAreNotStored) {
    const SweepAxis lin = LinearAxis("process.speed", 1.0, 2.0, 5);
    EXPECT_EQ(lin.Values(), (std::vector<double>{1.0, 1.25, 1.5, 1.75, 2.0}));
    const SweepAxis huge = LogAxis("process.speed", 1e-3, 1e5, 100000000);
    EXPECT_TRUE(huge.values.empty());
    EXPECT_EQ(huge.front(), 1e-3);
    EXPECT_EQ(huge.back(), 1e5);
    EXPECT_NEAR(huge.at(50000000), 10.0 * std::pow(1e8, 0.5 / 99999999.0 * 0.0) * std::pow(1e8, (50000000.0 - 99999999.0 / 2) / 99999999.0), 1e-9);
    EXPECT_THROW(LogAxis("process.speed", -1.0, 1.0, 3), StudyError);
}

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST(SweepPlan, ASweepOverAHundredMillionValuesStartsWithoutTheirMemory) {
    SweepPlan s;
    s.base = DefaultCase();
    s.axes = {LinearAxis("process.speed", 0.01, 1.0, 100000000)};
    s.threads = 2;
    const long before = ResidentKilobytes();
    std::atomic<std::size_t> delivered{0};
    Sweep(s, [&](const SweepItem& item) {
        EXPECT_TRUE(item.result) << item.error;
        ++delivered;
    }, [&] { return delivered >= 20; });
    EXPECT_GE(delivered, 20u);
    // 10^8 doubles would be 800 MB; a few MB of slack for the threads.
    EXPECT_LT(ResidentKilobytes() - before, 20000);
}

TEST(SweepPlan, FaultsNameTheKey) {
    struct Row {
        const char* what;
        std::vector<SweepAxis> axes;
        std::string key, message;
    };
    SweepAxis follower{"liquid.viscosity", {1.0, 2.0}};
    follower.follows = "process.speed";
    SweepAxis orphan = follower;
    orphan.follows = "blade.length";
    SweepAxis chained{"blade.length", {0.01, 0.02}};
    chained.follows = "liquid.viscosity";
    const std::vector<Row> rows{
        {"empty axis", {{"process.speed", {}}}, "process.speed", "The sweep has no values."},
        {"twice", {{"process.speed", {1.0}}, {"process.speed", {2.0}}}, "process.speed", "The key is varied twice."},
        {"counts differ", {{"process.speed", {1.0, 2.0, 3.0}}, follower}, "liquid.viscosity",
         "It follows 'process.speed' with 2 values where that has 3."},
        {"leader not varied", {{"process.speed", {1.0, 2.0}}, orphan}, "liquid.viscosity",
         "It follows 'blade.length', which the sweep does not vary."},
        {"chain", {{"process.speed", {1.0, 2.0}}, follower, chained}, "blade.length",
         "It follows 'liquid.viscosity', which itself follows 'process.speed'."},
        {"too many cases", {LinearAxis("process.speed", 1, 2, std::size_t{1} << 40), LinearAxis("blade.length", 1, 2, std::size_t{1} << 40)},
         "blade.length", "The sweep has more cases than can be counted."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SweepPlan s;
        s.base = DefaultCase();
        s.axes = row.axes;
        try {
            CheckPlan(s);
            ADD_FAILURE() << "accepted";
        } catch (const StudyError& e) {
            EXPECT_EQ(e.key(), row.key);
            EXPECT_EQ(std::string(e.what()), row.message);
        }
    }
}

TEST(NormalQuantile, InvertsTheDistributionFunctionIntoTheFarTails) {
    // Tabulated quantiles.
    EXPECT_NEAR(NormalQuantile(0.975), 1.959963984540054, 1e-14);
    EXPECT_NEAR(NormalQuantile(0.05), -1.6448536269514722, 1e-14);
    EXPECT_NEAR(NormalQuantile(Phi(1.0)), 1.0, 1e-14);
    EXPECT_EQ(NormalQuantile(0.5), 0.0);
    for (double p = 1e-300; p < 0.5; p *= 3.7) {
        SCOPED_TRACE(p);
        const double x = NormalQuantile(p);
        // Phi's relative sensitivity to x is about x^2 in the tail: a
        // quantile right to the last bit of x still moves Phi by x^2 eps.
        EXPECT_NEAR(Phi(x) / p, 1.0, std::max(1e-13, 4e-16 * x * x));
        // 1 - p keeps the digits of p only while p is not far below eps.
        if (p > 1e-6) {
            EXPECT_NEAR(NormalQuantile(1.0 - p), -x, 1e-10 * std::abs(x));
        }
    }
}

SampleDesign Design(std::size_t count, SampleMethod method, std::uint64_t seed = 7) {
    SampleDesign d;
    d.count = count;
    d.seed = seed;
    d.method = method;
    d.keys = {{"process.speed", Distribution::Normal, 10.0, 0.2, 0, 0},
              {"liquid.viscosity", Distribution::LogNormal, 0.5, 0.1, 0, 0},
              {"blade.exit_gap", Distribution::TruncatedNormal, 20e-6, 2e-6, 18e-6, 25e-6},
              {"liquid.index", Distribution::Uniform, 0.5, 0.9, 0, 0},
              {"blade.length", Distribution::TruncatedNormal, 1.0, 0.1, 1.3, 1.4}};
    return d;
}

TEST(Sample, LatinHypercubeHitsEveryStratumOncePerKey) {
    // Counts below, at and just above a power of four, and a large odd one.
    for (const std::size_t count : {1ul, 2ul, 3ul, 1000ul, 4096ul, 4097ul, 200003ul}) {
        const SampleDesign d = Design(count, SampleMethod::LatinHypercube);
        for (std::size_t k = 0; k < d.keys.size(); ++k) {
            std::vector<char> hit(count, 0);
            for (std::size_t i = 0; i < count; ++i) {
                const double u = SampleProbability(d, k, i);
                ASSERT_TRUE(u > 0 && u < 1);
                const auto stratum = static_cast<std::size_t>(u * static_cast<double>(count));
                ASSERT_LT(stratum, count);
                ASSERT_EQ(hit[stratum]++, 0) << "count " << count << " key " << k << " case " << i;
            }
        }
    }
    // The keys' strata are not the same permutation, nor the identity.
    const SampleDesign d = Design(1000, SampleMethod::LatinHypercube);
    std::size_t same = 0, ordered = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        const auto s0 = static_cast<std::size_t>(SampleProbability(d, 0, i) * 1000);
        same += s0 == static_cast<std::size_t>(SampleProbability(d, 1, i) * 1000);
        ordered += s0 == i;
    }
    EXPECT_LT(same, 10u);
    EXPECT_LT(ordered, 10u);
}

TEST(Sample, DrawsFollowTheirDistributions) {
    // Sample moments against closed forms, within five standard errors.
    for (const SampleMethod method : {SampleMethod::Random, SampleMethod::LatinHypercube}) {
        SCOPED_TRACE(method == SampleMethod::Random ? "random" : "latin hypercube");
        const std::size_t n = 100000;
        const SampleDesign d = Design(n, method);
        std::vector<std::vector<double>> x(d.keys.size());
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t k = 0; k < d.keys.size(); ++k) x[k].push_back(SampleValue(d, k, i));
        }
        const auto mean = [](const std::vector<double>& v) {
            double s = 0;
            for (const double e : v) s += e;
            return s / static_cast<double>(v.size());
        };
        const auto sd = [&](const std::vector<double>& v) {
            const double m = mean(v);
            double s = 0;
            for (const double e : v) s += (e - m) * (e - m);
            return std::sqrt(s / static_cast<double>(v.size() - 1));
        };
        const double se = 5 / std::sqrt(static_cast<double>(n));
        EXPECT_NEAR(mean(x[0]), 10.0, 0.2 * se);
        EXPECT_NEAR(sd(x[0]), 0.2, 0.2 * se);
        std::vector<double> logs;
        for (const double v : x[1]) logs.push_back(std::log(v));
        EXPECT_NEAR(mean(logs), std::log(0.5), 0.1 * se);
        EXPECT_NEAR(sd(logs), 0.1, 0.1 * se);
        // Truncated normal: mu + sigma (phi(a) - phi(b)) / (Phi(b) - Phi(a)).
        for (const std::size_t k : {2u, 4u}) {
            const SampledKey& s = d.keys[k];
            const double a = (s.low - s.a) / s.b, b = (s.high - s.a) / s.b;
            const double z = Phi(b) - Phi(a);
            const double m = s.a + s.b * (PhiDensity(a) - PhiDensity(b)) / z;
            const double var = s.b * s.b * (1 + (a * PhiDensity(a) - b * PhiDensity(b)) / z -
                                            std::pow((PhiDensity(a) - PhiDensity(b)) / z, 2));
            EXPECT_NEAR(mean(x[k]), m, std::sqrt(var) * se) << k;
            EXPECT_NEAR(sd(x[k]), std::sqrt(var), std::sqrt(var) * se) << k;
            EXPECT_GE(*std::min_element(x[k].begin(), x[k].end()), s.low);
            EXPECT_LE(*std::max_element(x[k].begin(), x[k].end()), s.high);
        }
        EXPECT_NEAR(mean(x[3]), 0.7, 0.4 / std::sqrt(12.0) * se);
        EXPECT_NEAR(sd(x[3]), 0.4 / std::sqrt(12.0), 0.4 / std::sqrt(12.0) * se);
    }
}

TEST(Sample, DrawsDependOnTheSeedAndTheCaseOnly) {
    const SampleDesign d = Design(5000, SampleMethod::LatinHypercube, 7);
    const SampleDesign other = Design(5000, SampleMethod::LatinHypercube, 8);
    std::size_t equal = 0;
    for (std::size_t i = 0; i < 5000; ++i) equal += SampleValue(d, 0, i) == SampleValue(other, 0, i);
    EXPECT_LT(equal, 5u);
    // A sweep on 7 threads and a shard on one: the same draws, the same bits.
    SweepPlan s;
    s.base = DefaultCase();
    s.sample = d;
    s.sample->keys = {{"process.speed", Distribution::Normal, 0.4, 0.01, 0, 0},
                      {"liquid.viscosity", Distribution::Uniform, 0.5, 0.9, 0, 0}};
    s.sample->count = 600;
    s.threads = 7;
    std::map<std::size_t, std::vector<double>> seven;
    std::map<std::size_t, double> flow;
    Sweep(s, [&](const SweepItem& item) {
        seven[item.index] = item.varied;
        ASSERT_TRUE(item.result) << item.error;
        flow[item.index] = item.result->flow_rate;
        EXPECT_EQ(item.result->inputs.process.speed, item.varied[0]);
    });
    ASSERT_EQ(seven.size(), 600u);
    s.threads = 1;
    s.shard_index = 2;
    s.shard_count = 3;
    std::size_t seen = 0;
    Sweep(s, [&](const SweepItem& item) {
        EXPECT_EQ(item.index % 3, 2u);
        EXPECT_EQ(item.varied, seven.at(item.index));
        EXPECT_EQ(std::memcmp(&item.result->flow_rate, &flow.at(item.index), sizeof(double)), 0);
        ++seen;
    });
    EXPECT_EQ(seen, 200u);
}

TEST(Sample, SkippedCasesAreNotRun) {
    SweepPlan s;
    s.base = DefaultCase();
    s.axes = {LinearAxis("process.speed", 0.1, 1.0, 50)};
    s.threads = 3;
    s.skip = [](std::size_t index) { return index % 5 != 0; };
    std::set<std::size_t> run;
    Sweep(s, [&](const SweepItem& item) { run.insert(item.index); });
    EXPECT_EQ(run, (std::set<std::size_t>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
}

}  // namespace
}  // namespace velmora::study
