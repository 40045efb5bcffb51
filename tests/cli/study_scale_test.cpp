// velmora-cli study at scale, as a process: sampled studies and their
// summaries across threads and shards, sweeps over many axes, runs cut short
// and resumed, shards merged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_process.h"
#include "temp_dir.h"
#include "text_lines.h"

namespace velmora {
namespace {

using testing::CliResult;
using testing::Lines;
using testing::ReadBytes;
using testing::RunCli;
using testing::ShellQuote;
using testing::TempDir;
using testing::WriteBytes;

const std::string Plane = R"([blade]
length = "40 mm"
exit_gap = "0.1 mm"
inlet_gap = "0.5 mm"
[liquid]
viscosity = "5 Pa s"
[process]
speed = "0.4 m/s"
)";

// Five keys, every distribution; 100,000 cases (VELMORA_SCALE_CASES draws
// another count: the sanitizer run takes fewer).
std::string FiveKeys(int count) {
    return Plane + "[sample]\ncount = " + std::to_string(count) + R"(
seed = 11
vary = [
 { key = "process.speed", distribution = "normal", mean = "0.4 m/s", sd = "0.008 m/s" },
 { key = "liquid.viscosity", distribution = "log-normal", median = "5 Pa s", sigma = 0.1 },
 { key = "blade.exit_gap", distribution = "truncated-normal", mean = "0.1 mm", sd = "0.01 mm", from = "0.09 mm", to = "0.12 mm" },
 { key = "blade.length", distribution = "uniform", from = "39 mm", to = "41 mm" },
 { key = "blade.inlet_gap", distribution = "uniform", from = "0.45 mm", to = "0.55 mm" },
]
)";
}

int SampleCount() {
    const char* env = std::getenv("VELMORA_SCALE_CASES");
    if (env && *env) return std::atoi(env);
    return 100000;
}

TEST(StudyScale, ALatinHypercubeGivesOneSummaryOnOneOrFifteenThreadsOrFourShardsMerged) {
    const TempDir dir;
    const int count = SampleCount();
    ASSERT_GE(count, 100);
    WriteBytes("lhs.toml", FiveKeys(count));
    CliResult r = RunCli({"study", "lhs.toml", "--threads", "1", "--json", "one.jsonl", "--summary", "one.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"study", "lhs.toml", "--threads", "15", "--json", "fifteen.jsonl", "--summary", "fifteen.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> merge{"study", "merge"};
    for (int k = 0; k < 4; ++k) {
        const std::string part = "part" + std::to_string(k) + ".jsonl";
        r = RunCli({"study", "lhs.toml", "--shard", std::to_string(k) + "/4", "--json", part});
        ASSERT_EQ(r.status, 0) << r.err;
        merge.push_back(part);
    }
    std::reverse(merge.begin() + 2, merge.end());  // the order of the files does not matter
    merge.insert(merge.end(), {"--json", "merged.jsonl", "--summary", "merged.json"});
    r = RunCli(merge);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string summary = ReadBytes("one.json");
    EXPECT_EQ(ReadBytes("fifteen.json"), summary);
    EXPECT_EQ(ReadBytes("merged.json"), summary);
    EXPECT_EQ(ReadBytes("merged.jsonl"), ReadBytes("one.jsonl"));
    EXPECT_EQ(ReadBytes("fifteen.jsonl"), ReadBytes("one.jsonl"));

    const nlohmann::json s = nlohmann::json::parse(summary);
    EXPECT_EQ(s["cases"], count);
    EXPECT_EQ(s["failed"], 0.0);
    // The draws as asked: the uniform length's mean and sd, 1 mm / sqrt(3).
    EXPECT_NEAR(s["figures"]["blade.length"]["mean"].get<double>(), 0.040, 1e-6);
    EXPECT_NEAR(s["figures"]["blade.length"]["sd"].get<double>(), 0.001 / std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(s["figures"]["process.speed"]["p50"].get<double>(), 0.4, 1e-4);
    EXPECT_GE(s["figures"]["blade.exit_gap"]["min"].get<double>(), 0.09e-3);
    // Hp = Q/U tracks the gaps; its percentiles are ordered.
    const nlohmann::json& hp = s["figures"]["wet_thickness"];
    EXPECT_EQ(hp["count"], count);
    EXPECT_LT(hp["p1"].get<double>(), hp["p5"].get<double>());
    EXPECT_LT(hp["p5"].get<double>(), hp["p50"].get<double>());
    EXPECT_LT(hp["p95"].get<double>(), hp["p99"].get<double>());
    // Every line of the study once, in order of index.
    const std::vector<std::string> lines = Lines(ReadBytes("one.jsonl"));
    ASSERT_EQ(lines.size(), std::size_t(count));
    EXPECT_EQ(nlohmann::json::parse(lines.back())["index"], count - 1);
}

// Five axes, 20,000 cases, one of them following another.
const std::string FiveAxes = Plane + R"([sweep]
vary = [
 { key = "process.speed", from = "0.1 m/s", to = "2 m/s", count = 20, scale = "log" },
 { key = "liquid.viscosity", from = "0.1 Pa s", to = "10 Pa s", count = 20, scale = "log" },
 { key = "blade.exit_gap", values = ["50 um", "100 um", "200 um", "400 um", "800 um"] },
 { key = "blade.inlet_gap", values = ["0.9 mm", "1 mm", "1.5 mm", "2 mm", "3 mm"], follows = "blade.exit_gap" },
 { key = "blade.length", from = "20 mm", to = "60 mm", count = 10 },
]
)";

// Runs `case_file` on one thread with --resume `file` and kills it (-9) once
// the file holds `lines` lines, or after two minutes if it writes none.
void KillAfterLines(const std::string& case_file, const std::string& file, int lines) {
    const std::string cli = ShellQuote(VELMORA_CLI_PATH);
    const std::string cut = cli + " study " + case_file + " --threads 1 --resume " + file + " & pid=$!; "
                            "i=0; while [ $i -lt 6000 ] && [ \"$(wc -l < " + file + " 2>/dev/null || echo 0)\" -lt " +
                            std::to_string(lines) + " ]; do sleep 0.02; i=$((i + 1)); done; kill -9 $pid; wait $pid";
    ASSERT_NE(std::system(cut.c_str()), -1);
}

TEST(StudyScale, ASweepCutShortAndResumedIsTheWholeSweep) {
    const TempDir dir;
    // 20,000 cases on one thread take some seconds: it is killed well before.
    // A run that is to be resumable writes with --resume from the start
    // (--json puts its file in place only when whole).
    WriteBytes("grid.toml", FiveAxes);
    KillAfterLines("grid.toml", "cut.jsonl", 3000);
    const std::size_t before = Lines(ReadBytes("cut.jsonl")).size();
    ASSERT_GE(before, 3000u);
    ASSERT_LT(before, 20000u) << "finished before it was killed";
    CliResult r = RunCli({"study", "grid.toml", "--threads", "2", "--resume", "cut.jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"study", "grid.toml", "--threads", "2", "--json", "whole.jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> resumed = Lines(ReadBytes("cut.jsonl")), whole = Lines(ReadBytes("whole.jsonl"));
    ASSERT_EQ(whole.size(), 20000u);
    // Mixed radix: length fastest, the inlet gap with its exit gap.
    const nlohmann::json j = nlohmann::json::parse(whole[10 * 2 + 7]);
    EXPECT_DOUBLE_EQ(j["inputs"]["blade"]["exit_gap"].get<double>(), 200e-6);
    EXPECT_DOUBLE_EQ(j["inputs"]["blade"]["inlet_gap"].get<double>(), 1.5e-3);
    EXPECT_DOUBLE_EQ(j["inputs"]["blade"]["length"].get<double>(), 0.02 + 7 * 0.04 / 9);
    // Resuming a whole file adds nothing.
    r = RunCli({"study", "grid.toml", "--resume", "whole.jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(ReadBytes("whole.jsonl")).size(), 20000u);
    const auto byIndex = [](const std::string& a, const std::string& b) {
        return nlohmann::json::parse(a)["index"].get<std::size_t>() < nlohmann::json::parse(b)["index"].get<std::size_t>();
    };
    std::sort(resumed.begin(), resumed.end(), byIndex);
    EXPECT_EQ(resumed, whole);
}

TEST(StudyScale, ACsvSweepCutShortAndResumedIsTheWholeSweepAndItsSummary) {
    const TempDir dir;
    WriteBytes("grid.toml", FiveAxes);
    KillAfterLines("grid.toml", "cut.csv", 3000);
    const std::size_t before = Lines(ReadBytes("cut.csv")).size();
    ASSERT_GE(before, 3000u);
    ASSERT_LT(before, 20001u) << "finished before it was killed";
    CliResult r = RunCli({"study", "grid.toml", "--threads", "2", "--resume", "cut.csv", "--summary", "resumed.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"study", "grid.toml", "--threads", "2", "--csv", "whole.csv", "--summary", "whole.json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string whole = ReadBytes("whole.csv");
    ASSERT_EQ(Lines(whole).size(), 20001u);
    // CSV rows are written in order of index: sorted by index, the file is itself.
    EXPECT_EQ(ReadBytes("cut.csv"), whole);
    // The rows read back give the summary the uninterrupted run computed.
    EXPECT_EQ(ReadBytes("resumed.json"), ReadBytes("whole.json"));
    // Resuming a whole file adds nothing.
    r = RunCli({"study", "grid.toml", "--resume", "whole.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadBytes("whole.csv"), whole);
}

TEST(StudyScale, ACsvCutAnywhereLosesItsCutRecordAndIsRedone) {
    const TempDir dir;
    // The default case has backflow: its rows hold quoted cells ("[[x0,x1]]").
    const std::vector<std::string> sweep{"study", "--sweep", "process.speed=10 mm/s:100 mm/s:9"};
    std::vector<std::string> args = sweep;
    args.insert(args.end(), {"--csv", "whole.csv"});
    ASSERT_EQ(RunCli(args).status, 0);
    const std::string whole = ReadBytes("whole.csv");
    const std::vector<std::string> lines = Lines(whole);
    ASSERT_EQ(lines.size(), 10u);
    const std::size_t header = lines[0].size() + 1;
    const std::size_t row3 = whole.find(lines[3]);
    const std::size_t quoted = whole.find(",\"[[", row3);
    ASSERT_NE(quoted, std::string::npos) << "no quoted cell in " << lines[3];
    struct Cut {
        const char* where;
        std::string bytes;
    };
    const std::vector<Cut> cuts{
        {"nothing written", ""},
        {"in the header", whole.substr(0, header / 2)},
        {"the header without its line feed", whole.substr(0, header - 1)},
        {"after the header", whole.substr(0, header)},
        {"in a number", whole.substr(0, row3 + 3)},
        {"in a quoted cell", whole.substr(0, quoted + 6)},
        {"before a row's line feed", whole.substr(0, row3 + lines[3].size())},
        {"after a row's line feed", whole.substr(0, row3 + lines[3].size() + 1)},
        // A line feed inside quotes does not end a record: this one is cut.
        {"after a line feed in quotes", whole.substr(0, quoted + 1) + "\"[[0.01,\n"},
        {"the whole file", whole},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.where);
        WriteBytes("cut.csv", cut.bytes);
        std::vector<std::string> resume = sweep;
        resume.insert(resume.end(), {"--resume", "cut.csv"});
        const CliResult r = RunCli(resume);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadBytes("cut.csv"), whole);
    }
}

TEST(StudyScale, ACsvOfAnotherSweepOrShardOrWithABrokenRowIsNotResumed) {
    const TempDir dir;
    const std::vector<std::string> sweep{"study", "--sweep", "process.speed=10 mm/s:100 mm/s:9"};
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = sweep;
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    };
    ASSERT_EQ(run({"--csv", "whole.csv"}).status, 0);
    ASSERT_EQ(run({"--shard", "0/3", "--csv", "shard0.csv"}).status, 0);
    ASSERT_EQ(RunCli({"study", "--sweep", "liquid.viscosity=1 Pa s:2 Pa s:3", "--csv", "other.csv"}).status, 0);
    ASSERT_EQ(RunCli({"study", "--sweep", "process.speed=10 mm/s:90 mm/s:9", "--csv", "speeds.csv"}).status, 0);
    ASSERT_EQ(run({"--json", "lines.jsonl"}).status, 0);
    const std::string whole = ReadBytes("whole.csv");
    const std::vector<std::string> lines = Lines(whole);
    WriteBytes("lines.csv", ReadBytes("lines.jsonl"));
    WriteBytes("short.csv", lines[0] + "\n" + lines[1] + "\n" + lines[2].substr(0, lines[2].rfind(',')) + "\n");
    WriteBytes("open.csv", lines[0] + "\n" + lines[1] + "\n\"x\"y,1\n");
    WriteBytes("long.csv", whole + lines[9] + "\n");
    struct Refusal {
        std::string file;
        std::vector<std::string> extra;
        std::string message;
    };
    const std::vector<Refusal> refusals{
        {"other.csv", {}, "other.csv:1: not the columns of this sweep's CSV"},
        {"lines.csv", {}, "lines.csv:1: not the columns of this sweep's CSV"},
        {"speeds.csv", {}, "speeds.csv:3: process.speed is not that of case 1 (a row of another sweep or shard)"},
        {"shard0.csv", {"--shard", "1/3"}, "shard0.csv:2: process.speed is not that of case 1 (a row of another sweep or shard)"},
        {"short.csv", {}, "short.csv:3: not a row of this sweep's CSV ("},
        {"open.csv", {}, "open.csv:3: not a row of this sweep's CSV (not CSV)"},
        {"long.csv", {}, "long.csv:11: more rows than the 9 cases of this sweep"},
    };
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.file);
        const std::string before = ReadBytes(f.file);
        std::vector<std::string> extra = f.extra;
        extra.insert(extra.end(), {"--resume", f.file});
        const CliResult r = run(extra);
        EXPECT_EQ(r.status, 2);
        const std::string prefix = "velmora-cli: study: --resume: " + f.message;
        EXPECT_EQ(r.err.substr(0, prefix.size()), prefix);
        EXPECT_EQ(ReadBytes(f.file), before) << "a refused file is left as it was";
    }
    // A shard's CSV resumes as that shard.
    const std::string shard = ReadBytes("shard0.csv");
    WriteBytes("shard0.csv", shard.substr(0, shard.size() - 5));
    ASSERT_EQ(run({"--shard", "0/3", "--resume", "shard0.csv"}).status, 0);
    EXPECT_EQ(ReadBytes("shard0.csv"), shard);
}

TEST(StudyScale, MergeNamesMissingAndRepeatedCasesAndForeignLines) {
    const TempDir dir;
    const std::vector<std::string> sweep{"study", "--sweep", "process.speed=0.1 m/s:1 m/s:10", "--sweep",
                                         "liquid.viscosity=1 Pa s:2 Pa s:3"};
    for (const char* k : {"0", "1", "2"}) {
        std::vector<std::string> args = sweep;
        args.insert(args.end(), {"--shard", std::string(k) + "/3", "--json", std::string("s") + k + ".jsonl"});
        ASSERT_EQ(RunCli(args).status, 0);
    }
    WriteBytes("other.jsonl", "{\"index\":0,\"cases\":7,\"inputs\":{}}\n");
    WriteBytes("cut.jsonl", ReadBytes("s2.jsonl") + "{\"index\":29,\"ca");
    WriteBytes("plain.jsonl", "{\"flow_rate\": 1}\n");
    struct Row {
        std::vector<std::string> files;
        int status;
        std::string message;
    };
    const std::vector<Row> rows{
        {{"s0.jsonl", "s1.jsonl", "s2.jsonl"}, 0, ""},
        {{"s0.jsonl", "s2.jsonl"}, 1, "velmora-cli: study merge: 10 of 30 cases missing: 1, 4, 7, 10, 13, 16, 19, 22, 25, 28\n"},
        {{"s0.jsonl", "s1.jsonl", "s2.jsonl", "s1.jsonl"}, 1,
         "velmora-cli: study merge: 10 cases given more than once: 1, 4, 7, 10, 13, 16, 19, 22, 25, 28\n"},
        {{"s0.jsonl", "other.jsonl"}, 1, "velmora-cli: study merge: other.jsonl:1: a line of a sweep of 7 cases, the lines before are of 30\n"},
        {{"s0.jsonl", "s1.jsonl", "cut.jsonl"}, 1, "velmora-cli: study merge: cut.jsonl:11: not a line of a sweep"},
        {{"plain.jsonl"}, 1, "velmora-cli: study merge: plain.jsonl:1: not a line of a sweep (it starts with no index and case count)\n"},
        {{"none.jsonl"}, 2, "velmora-cli: study merge: none.jsonl: cannot be read\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.files.back());
        std::vector<std::string> args{"study", "merge"};
        args.insert(args.end(), row.files.begin(), row.files.end());
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err.substr(0, row.message.size()), row.message);
        if (row.status != 0) {
            EXPECT_EQ(r.out, "");
        }
    }
    std::vector<std::string> whole = sweep;
    whole.insert(whole.end(), {"--json", "-"});
    EXPECT_EQ(RunCli({"study", "merge", "s2.jsonl", "s0.jsonl", "s1.jsonl"}).out, RunCli(whole).out);

    // A resume file of another sweep, or of another shard, is refused before anything runs.
    std::vector<std::string> resume = sweep;
    resume.insert(resume.end(), {"--resume", "other.jsonl"});
    CliResult r = RunCli(resume);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "velmora-cli: study: --resume: other.jsonl:1: a line of a sweep of 7 cases; this one has 30\n");
    resume.back() = "s1.jsonl";
    resume.insert(resume.end(), {"--shard", "0/3"});
    r = RunCli(resume);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "velmora-cli: study: --resume: s1.jsonl:1: case 1 is not of shard 0/3\n");
    resume.insert(resume.end(), {"--json", "x.jsonl"});
    EXPECT_EQ(RunCli(resume).err, "velmora-cli: study: --resume: appends to its own file; give no --json or --csv with it\n");
}

}  // namespace
}  // namespace velmora
