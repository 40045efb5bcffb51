// velmora-cli's sweep writer, which puts the cases of a sweep in index order
// under the sink's lock, its allocations counted (support/allocation_count.h):
// once its blocks and its pool of waiting places have grown, a case that arrives
// before earlier ones, and a case that arrives in turn, allocate nothing
// (but where a line is longer than any its place held before).
// The file it writes holds the lines in index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "allocation_count.h"
#include "cases/case_file.h"
#include "cli/study_output.h"

namespace velmora::cli {
namespace {

TEST(SweepWriterAllocations, NoneForACaseThatWaitsOrComesInTurn) {
    study::SweepPlan plan;
    plan.base = cases::DefaultCase().base;
    plan.axes = {study::LogAxis("process.speed", 0.01, 2.0, 40), study::LogAxis("liquid.viscosity", 0.05, 50.0, 25)};
    const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "sweep_writer_allocations.jsonl";
    std::vector<study::SweepItem> items;
    std::string expected;
    {
        OutputFile json(path.string());
        SweepWriter writer(plan, &json, nullptr);
        study::Sweep(plan, [&](const study::SweepItem& item) { items.push_back(item); }, {},
                     [&](study::SweepItem& item) { writer.Prepare(item); });
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
        for (const study::SweepItem& item : items) expected += item.texts[0];
        // Blocks of 16 cases, each given last first: 15 of them wait.
        const auto give = [&](std::size_t from, std::size_t to) {
            for (std::size_t b = from; b < to; b += 16)
                for (std::size_t i = std::min(to, b + 16); i-- > b;) writer.Add(items[i]);
        };
        give(0, 160);  // more than a block of the file: the blocks and the pool grow
        // A held place's strings grow where a line is longer than any it held
        // before: a few times in all, not once a case.
        EXPECT_LE(test::AllocationsOf([&] { give(160, items.size()); }), 8) << items.size() - 160 << " cases";
        writer.Flush();
        json.Finish();
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), expected);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 1000);
}

}  // namespace
}  // namespace velmora::cli
