// Sweeps: ranges, order, threads, shards, cancel, errors; quantities by key.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>

#include "study_cases.h"

namespace velmora::study {
namespace {

using testing::DefaultCase;

TEST(Ranges, LinearAndLogarithmicHitTheirEnds) {
    EXPECT_EQ(LinearRange(1.0, 2.0, 5), (std::vector<double>{1.0, 1.25, 1.5, 1.75, 2.0}));
    const auto log = LogRange(1e-3, 1e1, 5);
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log.front(), 1e-3);
    EXPECT_EQ(log.back(), 1e1);
    EXPECT_NEAR(log[2], 0.1, 1e-16);
    EXPECT_EQ(LinearRange(3.0, 7.0, 1), std::vector<double>{3.0});
    EXPECT_THROW(LogRange(0.0, 1.0, 3), StudyError);
}

SweepPlan TwoAxes() {
    SweepPlan s;
    s.base = DefaultCase();
    s.base.liquid.model = LiquidModel::PowerLaw;
    s.base.liquid.consistency = 50.0;
    s.axes = {{"liquid.index", {0.5, 0.8, 1.0}}, {"process.speed", LogRange(0.01, 1.0, 4)}};
    return s;
}

std::map<std::size_t, SweepItem> Collect(const SweepPlan& s) {
    std::map<std::size_t, SweepItem> items;
    Sweep(s, [&](const SweepItem& i) { EXPECT_TRUE(items.emplace(i.index, i).second) << i.index; });
    return items;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Sweep, EveryCaseOnceInRowMajorOrderWhateverTheThreads) {
    SweepPlan s = TwoAxes();
    ASSERT_EQ(SweepCaseCount(s), 12u);
    s.threads = 1;
    const auto one = Collect(s);
    s.threads = 7;
    const auto many = Collect(s);
    ASSERT_EQ(one.size(), 12u);
    ASSERT_EQ(many.size(), 12u);
    for (const auto& [index, item] : one) {
        // The last axis varies fastest.
        EXPECT_EQ(item.varied[0], s.axes[0].values[index / 4]);
        EXPECT_EQ(item.varied[1], s.axes[1].values[index % 4]);
        ASSERT_TRUE(item.result);
        EXPECT_EQ(item.result->inputs.liquid.index, item.varied[0]);
        const Result& a = *item.result;
        const Result& b = *many.at(index).result;
        EXPECT_TRUE(SameBits(a.flow_rate, b.flow_rate) && SameBits(a.load, b.load) &&
                    SameBits(a.max_pressure, b.max_pressure) && SameBits(a.error_estimate, b.error_estimate))
            << index;
    }
}

TEST(Sweep, ShardsSplitTheCasesByIndexModuloTheirCount) {
    SweepPlan s = TwoAxes();
    const auto all = Collect(s);
    std::size_t seen = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        s.shard_index = k;
        s.shard_count = 5;
        for (const auto& [index, item] : Collect(s)) {
            EXPECT_EQ(index % 5, k);
            EXPECT_TRUE(SameBits(item.result->flow_rate, all.at(index).result->flow_rate));
            ++seen;
        }
    }
    EXPECT_EQ(seen, all.size());
    s.shard_index = 5;
    EXPECT_THROW(Sweep(s, [](const SweepItem&) {}), StudyError);
}

TEST(Sweep, CancelStopsBetweenCases) {
    SweepPlan s;
    s.base = DefaultCase();
    s.axes = {{"process.speed", LinearRange(0.01, 1.0, 2000)}};
    s.threads = 4;
    std::atomic<std::size_t> delivered{0};
    Sweep(s, [&](const SweepItem&) { ++delivered; }, [&] { return delivered >= 10; });
    EXPECT_GE(delivered, 10u);
    EXPECT_LT(delivered, 20u);
}

TEST(Sweep, RefusedCasesCarryTheirMessage) {
    SweepPlan s;
    s.base = DefaultCase();
    s.axes = {{"process.speed", {0.1, 0.0, 0.2}}};
    const auto items = Collect(s);
    EXPECT_TRUE(items.at(0).result && items.at(2).result);
    EXPECT_FALSE(items.at(1).result);
    EXPECT_EQ(items.at(1).error, "The speed must be greater than zero.");
    s.axes = {{"process.sped", {0.1}}};
    try {
        Sweep(s, [](const SweepItem&) {});
        FAIL() << "ran";
    } catch (const StudyError& e) {
        EXPECT_EQ(e.key(), "process.sped");
    }
}

TEST(Quantities, EveryKeyReadsBackWhatWasSet) {
    const char* keys[] = {"blade.length", "blade.exit_gap", "blade.inlet_gap", "blade.angle",
                          "liquid.viscosity", "liquid.consistency", "liquid.index",
                          "liquid.zero_shear_viscosity", "liquid.infinite_shear_viscosity",
                          "liquid.time_constant", "liquid.a", "liquid.density", "liquid.solids",
                          "process.speed", "process.inlet_pressure", "process.load",
                          "process.target_coat_weight"};
    Case c;
    double v = 1.0;
    for (const char* k : keys) SetQuantity(c, k, v += 0.5);
    v = 1.0;
    for (const char* k : keys) EXPECT_EQ(GetQuantity(c, k), v += 0.5) << k;
    EXPECT_EQ(c.process.speed, 8.0);
    EXPECT_EQ(*c.blade.angle, 3.0);
    EXPECT_THROW(SetQuantity(c, "blade.colour", 1.0), StudyError);
    EXPECT_THROW(GetQuantity(Case{}, "liquid.density"), StudyError);  // not set
}

}  // namespace
}  // namespace velmora::study
