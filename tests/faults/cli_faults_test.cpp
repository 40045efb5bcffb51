// velmora-cli as a process, given typed texts and names with control
// characters, and a disk or a file size limit too small for the report: the
// exit status, the one line on standard error, the report, and no other
// file touched. Odd and overlong names and a locked report are scenarios of
// report_name_scenarios_test.cpp.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "fault_support.h"
#include "report/report_errors.h"

namespace velmora {
namespace {

using testing::ChildProcessLock;
using testing::ExpectOthersUnchanged;
using testing::ReadBytes;
using testing::RunCli;
using testing::SmallFileSystem;
using testing::Snapshot;
using testing::TCliResult;
using testing::WriteBytes;
namespace fs = std::filesystem;

struct CliFaults : ::testing::Test {
    testing::TempDir dir;

    // The report of the default run, under a plain name.
    std::string DefaultReport() {
        const TCliResult r = RunCli({"--output", "plain.txt"});
        EXPECT_EQ(r.status, 0) << r.err;
        std::string bytes = ReadBytes("plain.txt");
        fs::remove("plain.txt");
        return bytes;
    }
};

// A typed text or name with a line break still gives exactly one line, with
// the control characters shown escaped.
TEST_F(CliFaults, ControlCharactersStayOnOneLine) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--speed", "1\n2"}, 2, "velmora-cli: --speed: '1\\n2': Input data is not proper, try again!\n"},
        {{"--width", "\t40"}, 2, "velmora-cli: --width: '\\t40': Input data is not proper, try again!\n"},
        {{"--output", "no/such\r\nfolder\x1B.txt"}, 1, "velmora-cli: no/such\\r\\nfolder\\x1B.txt: File can not open! (no such folder: No such file or directory)\n"},
        {{"--unit", "m\nm"}, 2, "velmora-cli: --unit: 'm\\nm' is not a unit; use mm or cm\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const TCliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(CliFaults, DiskTooSmallForTheReport) {
    SmallFileSystem small(64 * 1024);
    if (!small.Mounted()) GTEST_SKIP() << small.Why() << "; the /dev/full case of the CLI tests still runs";
    const std::string report = DefaultReport();
    WriteBytes(small.Root() / "neighbour.txt", "another report\r\n");
    const testing::TTreeSnapshot before = Snapshot(small.Root());

    const fs::path file = small.Root() / "result.txt";
    const TCliResult r = RunCli({"--output", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.err, "velmora-cli: " + file.string() + ": the report file could not be written: the disk is full (" +
                         "ディスクがいっぱいです.)\n");
    const std::string kept = ReadBytes(file);
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), report.size());
    EXPECT_EQ(kept, report.substr(0, kept.size()));
    ExpectOthersUnchanged(before, Snapshot(small.Root()), {"result.txt"});
}

// A file size limit (ulimit -f) makes the write fail with EFBIG: an I/O
// error on one line and exit 1, not the end of the program by SIGXFSZ.
TEST_F(CliFaults, FileSizeLimitIsAWriteError) {
    const std::string report = DefaultReport();
    const TCliResult r = RunCli({}, 60, "ulimit -f 100; ");  // 100 blocks of 512 or 1024 bytes
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.err, "velmora-cli: result.txt: the report file could not be written: the file size limit was reached "
                     "(see ulimit -f) (I/O エラー (27))\n");
    const std::string kept = ReadBytes("result.txt");
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), report.size());
    EXPECT_EQ(kept, report.substr(0, kept.size()));
}

}  // namespace
}  // namespace velmora
