// The files of velmora-cli study under faults: outputs that may not be
// written, outputs that name an input or each other, writes that fail during
// a sweep, and inputs that are not regular files or go past the parser's
// bounds. Each case states the exit status and message, and that no file
// other than the ones named changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fault_support.h"

namespace velmora {
namespace {

using testing::ExpectOthersUnchanged;
using testing::ReadBytes;
using testing::RunCli;
using testing::ShellQuote;
using testing::Snapshot;
using testing::TCliResult;
using testing::WriteBytes;
namespace fs = std::filesystem;

const char* const CaseText = R"([blade]
length = "40 mm"
exit_gap = "1 mm"
inlet_gap = "5 mm"
[liquid]
viscosity = "50 Pa s"
[process]
speed = "40 mm/s"
)";

const char* const TableCaseText = R"([blade]
shape = "table"
table = "gap.csv"
[liquid]
viscosity = "50 Pa s"
[process]
speed = "40 mm/s"
)";

const char* const GapText = "x [mm], h [mm]\n0, 5\n40, 1\n";

class StudyFileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes("case.toml", CaseText);
        WriteBytes("table.toml", TableCaseText);
        WriteBytes("gap.csv", GapText);
    }
    testing::TempDir dir;
};

// Outputs that may not be written: each is refused with exit 1 before a byte
// is written, and the file, or a link's target, keeps what it held. The
// link in a world-writable sticky folder belongs to another user (root gives
// it away), so the rule of protected links applies even to root.
TEST_F(StudyFileFaults, OutputsThatMayNotBeWrittenAreRefused) {
    WriteBytes("read-only.json", "kept\n");
    fs::permissions("read-only.json", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory("shared");
    fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
    WriteBytes("target.json", "somebody's file\n");
    fs::create_symlink(dir.Path() / "target.json", "shared/out.json");
    fs::create_symlink(dir.Path() / "nowhere.json", "dangling.json");
    const bool planted = ::geteuid() == 0 && ::lchown("shared/out.json", 65534, 65534) == 0;
    const std::string refusedLink =
        "a symlink refused: it leads nowhere, or it belongs to another user in a shared folder";
    struct Case {
        std::string name;
        std::string reason;
    };
    std::vector<Case> cases{{"read-only.json", "the file is read-only"}, {"dangling.json", refusedLink}};
    if (planted) {
        cases.push_back({"shared/out.json", refusedLink});
    } else {
        std::printf("[  SKIPPED ] another user's link: needs root to give it another owner\n");
    }
    for (const std::string option : {"--json", "--csv", "--profiles"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(option + " " + c.name);
            const testing::TTreeSnapshot before = Snapshot(dir.Path());
            const TCliResult r = RunCli({"study", "case.toml", option, c.name});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "velmora-cli: study: " + c.name + ": cannot be written (" + c.reason + ")\n");
            ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
        }
    }
}

// An output that names an input of the run, or another output, is refused
// with exit 2 before anything is computed or written: by the same name, by
// another path to it, through a link, and for a file that does not exist yet.
TEST_F(StudyFileFaults, OutputsNamingAnInputOrEachOtherAreRefused) {
    fs::create_directory("sub");
    fs::create_symlink("case.toml", "link.toml");
    const std::string sweep = "process.speed=10 mm/s:40 mm/s:3";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"the case file as --json", {"case.toml", "--json", "case.toml"},
         "--json: 'case.toml' is the case file of this run"},
        {"the case file by another path", {"case.toml", "--csv", "sub/../case.toml"},
         "--csv: 'sub/../case.toml' is the case file of this run ('case.toml')"},
        {"a link to the case file", {"case.toml", "--profiles", "link.toml"},
         "--profiles: 'link.toml' is the case file of this run ('case.toml')"},
        {"the case file and its gap table", {"table.toml", "--json", "table.toml", "--csv", "gap.csv"},
         "--json: 'table.toml' is the case file of this run"},
        {"the gap table", {"table.toml", "--csv", "./gap.csv"},
         "--csv: './gap.csv' is the gap table of this run ('gap.csv')"},
        {"one new file twice", {"case.toml", "--json", "same.out", "--csv", "same.out"},
         "--csv: 'same.out' is also the --json output"},
        {"one new file twice by two paths", {"case.toml", "--json", "same.out", "--profiles", "sub/../same.out"},
         "--profiles: 'sub/../same.out' is also the --json output ('same.out')"},
        {"one file twice in a sweep", {"case.toml", "--sweep", sweep, "--json", "same.out", "--csv", "same.out"},
         "--csv: 'same.out' is also the --json output"},
        {"standard output twice", {"case.toml", "--json", "-", "--csv", "-"},
         "--csv: standard output is already taken by --json (one format at most goes to '-')"},
        {"standard output twice in a sweep", {"case.toml", "--sweep", sweep, "--csv", "-", "--json", "-"},
         "--csv: standard output is already taken by --json (one format at most goes to '-')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"study"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing::TTreeSnapshot before = Snapshot(dir.Path());
        const TCliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "velmora-cli: study: " + c.err + "\n");
        EXPECT_EQ(r.out, "");
        ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
    }
    // /dev/null may take any number of outputs.
    const TCliResult r = RunCli({"study", "case.toml", "--json", "/dev/null", "--csv", "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A write that fails: the file keeps what it held (nothing half-written, no
// temporary file left), the run exits 1 with the system's reason for that
// write, and a sweep stops there instead of solving the cases to come.
TEST_F(StudyFileFaults, AFailedWriteStopsTheRunWithItsReason) {
    WriteBytes("earlier.json", "earlier results\n");
    // Far more cases than a second holds: a sweep that did not stop would time out.
    const std::string bigSweep = "process.speed=1 mm/s:100 mm/s:3000000";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string shellPrefix;
        std::string err;
    } cases[] = {
        {"a full device, one case", {"--json", "/dev/full"}, "",
         "/dev/full: cannot be written (the disk is full)"},
        {"a full device, a sweep", {"--sweep", bigSweep, "--csv", "/dev/full"}, "",
         "/dev/full: cannot be written (the disk is full)"},
        {"a file size limit, a sweep", {"--sweep", bigSweep, "--json", "earlier.json"}, "ulimit -f 64; ",
         "earlier.json: cannot be written (the file size limit was reached (see ulimit -f))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"study", "case.toml"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing::TTreeSnapshot before = Snapshot(dir.Path());
        const TCliResult r = RunCli(args, 20, c.shellPrefix);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "velmora-cli: study: " + c.err + "\n");
        ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
    }
}

// A reader that closes the pipe: the sweep stops at once and says so, rather
// than solving to the end and naming a stale error.
TEST_F(StudyFileFaults, AClosedPipeStopsASweep) {
    const std::string cmd = "LC_ALL=C timeout -s KILL 20 " + ShellQuote(VELMORA_CLI_PATH) +
                            " study case.toml --sweep 'process.speed=1 mm/s:100 mm/s:3000000' --json - "
                            "2>pipe.err | head -c1 >/dev/null; exit ${PIPESTATUS[0]}";
    const int raw = std::system(("bash -c " + ShellQuote(cmd)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadBytes("pipe.err"),
              "velmora-cli: study: standard output: cannot be written (the program reading the output has closed "
              "it)\n");
}

// Inputs that are not regular files are refused by name at once (a FIFO
// with no writer too), as case file and as gap table; so are inputs past the
// size caps and text past the parser's bounds, which once crashed it.
TEST_F(StudyFileFaults, InputsThatAreNotPlainCaseFilesAreRefused) {
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    WriteBytes("large.toml", "# " + std::string(1024 * 1024, 'x') + "\n");
    std::string dotted = "[blade]\n";
    for (int i = 0; i < 50000; ++i) dotted += i ? ".a" : "a";
    WriteBytes("dotted.toml", dotted + " = 1\n");
    WriteBytes("nested.toml", "[blade]\nlength = " + std::string(100000, '[') + "\n");
    const auto tableCase = [](const std::string& table) {
        return "[blade]\nshape = \"table\"\ntable = \"" + table + "\"\n";
    };
    WriteBytes("folder-table.toml", tableCase("folder"));
    WriteBytes("fifo-table.toml", tableCase("fifo"));
    WriteBytes("zero-table.toml", tableCase("/dev/zero"));
    const struct {
        const char* input;
        std::string err;
    } cases[] = {
        {"folder", "folder: is a folder, not a file"},
        {"fifo", "fifo: is a FIFO, not a file"},
        {"/dev/zero", "/dev/zero: is a character device, not a file"},
        {"large.toml", "large.toml: is larger than 1 MiB (the largest read)"},
        {"dotted.toml", "dotted.toml:2: a dotted key of more than 32 parts (the most a case file may use)"},
        {"nested.toml", "nested.toml:2: arrays and inline tables nested more than 32 deep (the most a case file may use)"},
        {"folder-table.toml", "folder-table.toml:3: blade.table: 'folder' is a folder, not a file"},
        {"fifo-table.toml", "fifo-table.toml:3: blade.table: 'fifo' is a FIFO, not a file"},
        {"zero-table.toml", "zero-table.toml:3: blade.table: '/dev/zero' is a character device, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const TCliResult r = RunCli({"study", c.input, "--json", "out.json"}, 10);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "velmora-cli: " + c.err + "\n");
        EXPECT_LT(r.seconds, 5);
        EXPECT_FALSE(fs::exists("out.json"));
    }
}

}  // namespace
}  // namespace velmora
