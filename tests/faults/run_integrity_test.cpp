// One run, one file, through velmora-cli: a second run while one runs, the
// file swapped or removed during the run, planted links, a refused width,
// the CSV's guards, a closed pipe and a locale whose decimal separator is a
// comma.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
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

// velmora-cli started in the background in the current folder.
class BackgroundCli {
public:
    explicit BackgroundCli(const std::vector<std::string>& args) {
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen("background.out", "w", stdout);
            std::freopen("background.err", "w", stderr);
            std::vector<char*> argv{const_cast<char*>(VELMORA_CLI_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::setenv("LC_ALL", "C", 1);
            ::execv(VELMORA_CLI_PATH, argv.data());
            ::_exit(127);
        }
    }
    ~BackgroundCli() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    BackgroundCli(const BackgroundCli&) = delete;
    BackgroundCli& operator=(const BackgroundCli&) = delete;

    bool Running() {
        if (status_ >= 0) return false;
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == 0) return true;
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
        return false;
    }
    int Wait() {
        if (status_ < 0) {
            int raw = 0;
            ::waitpid(pid_, &raw, 0);
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
        }
        return status_;
    }
    std::string Err() const { return ReadBytes("background.err"); }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Waits until the file holds the condition block and heading but no row yet,
// that is while the run solves; false when the run got past it first.
bool WaitForTheSolve(BackgroundCli& run, const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline && run.Running()) {
        // The condition block and the heading are 11 lines of under 120 bytes.
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(file, ec);
        if (!ec && size > 0 && size < 11 * 120) {
            const std::string bytes = ReadBytes(file);
            std::size_t lines = 0;
            for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
            if (lines == 11 && bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// A blade that takes long enough to solve (several tenths of a second).
const std::vector<std::string> Wide{"--width", "5000"};

struct RunIntegrity : ::testing::Test {
    testing::TempDir dir;
};

// Two runs on the same file: the second, started while the first solves,
// is refused before it writes anything; the first report is whole and the
// same bytes as a lone run's.
TEST_F(RunIntegrity, SecondRunWhileOneRunsIsRefused) {
    ASSERT_EQ(RunCli({"--width", "5000", "--output", "lone.txt"}).status, 0);
    const std::string lone = ReadBytes("lone.txt");
    fs::remove("lone.txt");
    BackgroundCli first(Wide);
    ASSERT_TRUE(WaitForTheSolve(first, "result.txt")) << "the first run was never seen solving";
    const std::string during = ReadBytes("result.txt");
    const TCliResult second = RunCli({"--width", "1500"});
    const bool overlapped = first.Running();
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err,
              "velmora-cli: result.txt: File can not open! (locked by another program: Resource temporarily "
              "unavailable)\n");
    ASSERT_EQ(first.Wait(), 0) << first.Err();
    EXPECT_TRUE(overlapped) << "the first run ended before the second was refused";
    EXPECT_EQ(lone.compare(0, during.size(), during), 0) << "the second run wrote into the first's file";
    EXPECT_TRUE(ReadBytes("result.txt") == lone) << "the first report is not that of a lone run";
}

// The file swapped for another (renamed over it, or a link to another file)
// or removed during the run: exit 1 with the I/O error, and the other file
// untouched.
TEST_F(RunIntegrity, FileSwappedOrRemovedDuringTheRunIsAnError) {
    const std::string other = "another file\r\n";
    const struct {
        const char* name;
        std::function<void()> swap;
        bool otherAtTheName;
    } cases[] = {
        {"another file renamed over it",
         [&] {
             WriteBytes("incoming.txt", other);
             fs::rename("incoming.txt", "result.txt");
         },
         true},
        {"a link to another file",
         [&] {
             fs::remove("result.txt");
             fs::create_symlink("other.txt", "result.txt");
         },
         true},
        {"removed", [] { fs::remove("result.txt"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("result.txt");
        WriteBytes("other.txt", other);
        BackgroundCli run(Wide);
        ASSERT_TRUE(WaitForTheSolve(run, "result.txt"));
        c.swap();
        EXPECT_EQ(run.Wait(), 1);
        EXPECT_EQ(run.Err(),
                  "velmora-cli: result.txt: the report file could not be written: the file was removed or replaced "
                  "while the run wrote it (ファイルが見つかりません.)\n");
        EXPECT_EQ(ReadBytes("other.txt"), other);
        if (c.otherAtTheName) {
            EXPECT_TRUE(ReadBytes("result.txt") == other) << "the rows went into the other file";
        } else {
            EXPECT_FALSE(fs::exists("result.txt"));
        }
    }
}

// Links planted where other users may write: another user's link in a
// world-writable sticky folder is not followed, and a link to nothing
// creates nothing. "File can not open!" and no file changes.
TEST_F(RunIntegrity, PlantedLinksAreNotFollowed) {
    fs::create_directory("shared");
    fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
    WriteBytes("target.txt", "somebody's file\r\n");
    fs::permissions("target.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(dir.Path() / "target.txt", "shared/result.txt");
    fs::create_symlink(dir.Path() / "nowhere.txt", "dangling.txt");
    const bool planted = ::geteuid() == 0 && ::lchown("shared/result.txt", 65534, 65534) == 0;
    const testing::TTreeSnapshot before = Snapshot(dir.Path());
    std::vector<std::string> names{"dangling.txt"};
    if (planted) {
        names.push_back("shared/result.txt");
    } else {
        std::printf("[  SKIPPED ] another user's link: needs root to give it another owner\n");
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const TCliResult r = RunCli({"--output", name});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "velmora-cli: " + name +
                             ": File can not open! (a symlink refused: it leads nowhere, or it belongs to another "
                             "user in a shared folder)\n");
        ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
    }
}

// A width the run refuses for its size leaves the earlier report untouched.
TEST_F(RunIntegrity, RefusedWidthLeavesTheEarlierReport) {
    ASSERT_EQ(RunCli({}).status, 0);
    const testing::TTreeSnapshot before = Snapshot(dir.Path());
    for (const char* width : {"20000", "-5"}) {
        SCOPED_TRACE(width);
        const TCliResult r = RunCli({"--width", width});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot be calculated"), std::string::npos) << r.err;
        ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
    }
}

// The CSV has the report's guards: never the report's own file, never a
// read-only file, never another user's planted link; a file that cannot be
// written keeps what it held, and no temporary file stays behind.
TEST_F(RunIntegrity, CsvIsGuardedLikeTheReport) {
    ASSERT_EQ(RunCli({}).status, 0);
    const std::string report = ReadBytes("result.txt");
    WriteBytes("read-only.csv", "kept\n");
    fs::permissions("read-only.csv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("result.txt", "link-to-report.csv");
    fs::create_directory("sub");
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"the report's name", {"--csv", "result.txt"}, 2,
         "velmora-cli: --csv: 'result.txt' is the report file; the CSV needs a name of its own\n"},
        {"the report's name by another path", {"--csv", "sub/../result.txt"}, 2,
         "velmora-cli: --csv: 'sub/../result.txt' is the report file; the CSV needs a name of its own\n"},
        {"a link to the report", {"--csv", "link-to-report.csv"}, 2,
         "velmora-cli: --csv: 'link-to-report.csv' is the report file; the CSV needs a name of its own\n"},
        {"the report's name, given as the report too", {"--output", "other.txt", "--csv", "other.txt"}, 2,
         "velmora-cli: --csv: 'other.txt' is the report file; the CSV needs a name of its own\n"},
        {"a read-only file", {"--output", "second.txt", "--csv", "read-only.csv"}, 1,
         "velmora-cli: read-only.csv: the CSV file cannot be written (the file is read-only)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TTreeSnapshot before = Snapshot(dir.Path());
        const TCliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        ExpectOthersUnchanged(before, Snapshot(dir.Path()), {"second.txt"});
    }
    EXPECT_EQ(ReadBytes("result.txt"), report);

    // A file size limit that the report fits in but the CSV does not.
    WriteBytes("table.csv", "earlier table\n");
    const testing::TTreeSnapshot before = Snapshot(dir.Path());
    const TCliResult r = RunCli({"--output", "third.txt", "--csv", "table.csv"}, 60, "ulimit -f 1100; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmora-cli: table.csv: the CSV file cannot be written (the file size limit was reached "
                     "(see ulimit -f))\n");
    ExpectOthersUnchanged(before, Snapshot(dir.Path()), {"third.txt"});
}

// A closed pipe: the run ends with the system's I/O error and exit 1, not
// silently by SIGPIPE.
TEST_F(RunIntegrity, ClosedPipeIsAnIoError) {
    const std::string cmd = "LC_ALL=C " + ShellQuote(VELMORA_CLI_PATH) +
                            " --output /dev/stdout 2>pipe.err | head -c1 >/dev/null; exit ${PIPESTATUS[0]}";
    const int raw = std::system(("bash -c " + ShellQuote(cmd)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_EQ(ReadBytes("pipe.err"),
              "velmora-cli: /dev/stdout: the report file could not be written: the program reading the output has "
              "closed it (I/O エラー (32))\n");
}

// In a locale whose decimal separator is a comma the defaults are written
// with it, so a run without options works and prints its numbers so.
TEST_F(RunIntegrity, DefaultsRunInACommaLocale) {
    const std::string make = "localedef -i de_DE -f UTF-8 " + ShellQuote((dir.Path() / "de_DE.UTF-8").string()) +
                             " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0 || !fs::exists(dir.Path() / "de_DE.UTF-8")) {
        GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
    }
    // The C library keeps a few bytes of a locale loaded from LOCPATH for the
    // process's lifetime; the leak checker of a sanitized build is told so.
    const std::string cmd = "LOCPATH=" + ShellQuote(dir.Path().string()) +
                            " LC_ALL=de_DE.UTF-8 ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " +
                            ShellQuote(VELMORA_CLI_PATH) + " >comma.out 2>comma.err";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << ReadBytes("comma.err");
    const std::string report = ReadBytes("result.txt");
    EXPECT_NE(report.find("  Blade Width L (mm)             = 40,00\r\n"), std::string::npos);
    EXPECT_NE(report.find("  Viscosity \x83\xCA(Pa.s)             = 50,00\r\n"), std::string::npos);
    EXPECT_NE(ReadBytes("comma.out").find("Hp/H0              = 0,832972334331243"), std::string::npos)
        << ReadBytes("comma.out");
}

}  // namespace
}  // namespace velmora
