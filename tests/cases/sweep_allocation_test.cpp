// Heap allocations on a sweep's hot path, counted (support/allocation_count.h).
// A sweep allocates nothing per case beyond what Solve itself allocates, on
// one thread or several; a solved case's JSON line and CSV row allocate
// nothing once the item's strings have grown to a line's length; and Solve
// itself allocates, for a Newtonian case, only what its result keeps.
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "cases/case_file.h"
#include "cases/sweep_text.h"
#include "study/study.h"

namespace velmora::cases {
namespace {

using test::AllocationsOf;

// Newtonian cases of every gap shape but a table (whose points each result
// copies), and a power-law liquid, whose film builds a flow-curve table.
struct Plan {
    const char* name;
    study::SweepPlan plan;
};
std::vector<Plan> Plans() {
    std::vector<Plan> plans;
    study::SweepPlan s;
    s.base = DefaultCase().base;
    s.axes = {study::LogAxis("process.speed", 0.01, 2.0, 25), study::LogAxis("liquid.viscosity", 0.05, 50.0, 40)};
    plans.push_back({"Newtonian plane", s});
    s.base.blade.shape = study::GapShape::Exponential;
    plans.push_back({"Newtonian exponential", s});
    study::SweepPlan p;
    p.base = DefaultCase().base;
    p.base.liquid.model = study::LiquidModel::PowerLaw;
    p.base.liquid.consistency = 30.0;
    p.base.liquid.index = 0.5;
    p.axes = {study::LogAxis("process.speed", 0.01, 2.0, 200)};
    plans.push_back({"power law", p});
    return plans;
}

// What Solve itself allocates for the plan's cases, solved one by one.
long long SolveAllocations(const study::SweepPlan& plan) {
    const std::vector<std::string> keys = study::VariedKeys(plan);
    std::vector<double> v;
    study::Case c = plan.base;
    return AllocationsOf([&] {
        for (std::size_t i = 0; i < study::SweepCaseCount(plan); ++i) {
            study::VariedValues(plan, i, v);
            for (std::size_t k = 0; k < keys.size(); ++k) study::SetQuantity(c, keys[k], v[k]);
            try {
                study::Solve(c);
            } catch (const study::StudyError&) {
            }
        }
    });
}

// A Newtonian case's Solve allocates the storage its result keeps and
// nothing else: its backflow list when it has one; and where it warns, the
// warnings' list and texts (each text built from a few pieces).
TEST(SweepAllocations, NewtonianSolveOnlyItsResultsLists) {
    std::size_t quiet = 0, warned = 0;
    for (const Plan& p : Plans()) {
        if (p.plan.base.liquid.model != study::LiquidModel::Newtonian) continue;
        SCOPED_TRACE(p.name);
        const std::vector<std::string> keys = study::VariedKeys(p.plan);
        std::vector<double> v;
        study::Case c = p.plan.base;
        for (std::size_t i = 0; i < study::SweepCaseCount(p.plan); ++i) {
            study::VariedValues(p.plan, i, v);
            for (std::size_t k = 0; k < keys.size(); ++k) study::SetQuantity(c, keys[k], v[k]);
            study::Result r;
            const long long solve = AllocationsOf([&] { r = study::Solve(c); });
            const long long backflow = r.backflow.empty() ? 0 : 1;
            if (r.warnings.empty()) {
                ++quiet;
                ASSERT_EQ(solve, backflow) << "case " << i;
            } else {
                ++warned;
                ASSERT_LE(solve, backflow + 1 + 4 * static_cast<long long>(r.warnings.size())) << "case " << i;
            }
        }
    }
    EXPECT_GT(quiet, 0u) << "cases without a warning, whose count is exact";
    EXPECT_GT(warned, 0u);
}

TEST(SweepAllocations, NoneOfTheSweepsOwnPerCase) {
    for (const Plan& p : Plans()) {
        const long long cases = static_cast<long long>(study::SweepCaseCount(p.plan));
        const long long solve = SolveAllocations(p.plan);
        ASSERT_GT(solve, 0) << "the count sees the engine's allocations";
        for (const unsigned threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(threads) + " threads");
            study::SweepPlan plan = p.plan;
            plan.threads = threads;
            std::size_t solved = 0;
            const long long sweep = AllocationsOf([&] {
                study::Sweep(plan, [&](const study::SweepItem& item) { solved += item.result.has_value(); });
            });
            EXPECT_EQ(solved, static_cast<std::size_t>(cases));
            // A few per sweep and per thread (threads, their buffers, the
            // first results' storage); one a case would be `cases` more.
            EXPECT_LE(sweep - solve, 8 + 8 * static_cast<long long>(threads)) << cases << " cases";
        }
    }
}

TEST(SweepAllocations, NoneToWriteASolvedCasesTexts) {
    for (const Plan& p : Plans()) {
        SCOPED_TRACE(p.name);
        std::vector<study::SweepItem> solved;
        study::Sweep(p.plan, [&](const study::SweepItem& item) { solved.push_back(item); });
        const SweepText text(p.plan);
        study::SweepItem item;  // one item for every case, as a worker reuses its own
        const auto write = [&] {
            for (study::SweepItem& s : solved) {
                item.index = s.index;
                std::swap(item.result, s.result);  // moved, not copied
                text.Prepare(item, true, true);
                std::swap(item.result, s.result);
            }
        };
        write();  // the strings grow to the longest line
        EXPECT_EQ(AllocationsOf(write), 0) << solved.size() << " cases";
        EXPECT_FALSE(item.texts[0].empty());
        EXPECT_FALSE(item.texts[1].empty());
    }
}

}  // namespace
}  // namespace velmora::cases
