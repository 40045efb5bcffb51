// Report names that are odd or cannot be opened, and a report that another
// process holds: one table of scenarios, each run through the run command
// in this process and through velmora-cli as a process. In every case the
// report under that name, or "File can not open!" with its cause and
// nothing changed; no descriptor left open, no other file touched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "calculator/run_command.h"
#include "fault_support.h"
#include "recording_screen.h"
#include "report/decimal_separator.h"

namespace velmora {
namespace {

using testing::ChildProcessLock;
using testing::ExpectOthersUnchanged;
using testing::OpenDescriptors;
using testing::ReadBytes;
using testing::RunCli;
using testing::Snapshot;
using testing::TCliResult;
using testing::WriteBytes;
namespace fs = std::filesystem;

const std::string Folder(200, 'd');

struct Scenario {
    const char* name;
    std::string file;  // relative to the test's folder
    bool written;      // the report under that name; otherwise "File can not open!"
    FileOpenCause cause;
    std::string reason;         // what velmora-cli says after "File can not open!"
    std::string existing = "";  // bytes of a file already there, which a refusal keeps
    bool locked = false;        // another process holds the file during the run
};

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios{
        {"bytes that are not UTF-8 (Shift_JIS mu, 0xFF 0xFE)", "r\x83\xCA\xFF\xFE.txt", true, FileOpenCause::None,
         ""},
        {"259 characters", Folder + "/" + std::string(58, 'f'), true, FileOpenCause::None, ""},
        {"260 characters", Folder + "/" + std::string(59, 'f'), false, FileOpenCause::NameTooLong,
         "the name is too long: File name too long"},
        {"260 characters, the file already there", Folder + "/" + std::string(59, 'e'), false,
         FileOpenCause::NameTooLong, "the name is too long: File name too long", "kept\r\n"},
        {"259 characters in one name, longer than a file name may be", std::string(259, 'n'), false,
         FileOpenCause::NameTooLong, "the name is too long: File name too long"},
        {"the report locked by another process", "result.txt", false, FileOpenCause::Locked,
         "locked by another program: Resource temporarily unavailable", "an earlier report\r\n", true},
    };
    return scenarios;
}

struct ReportNames : ::testing::TestWithParam<Scenario> {
    void SetUp() override {
        SetDecimalSeparator('.');
        fs::create_directory(Folder);
        WriteBytes("neighbour.txt", "another report\r\n");
        if (!GetParam().existing.empty()) WriteBytes(GetParam().file, GetParam().existing);
    }

    // The default report, written once under a plain name.
    static const std::string& DefaultReport() {
        static const std::string bytes = [] {
            testing::TempDir elsewhere;
            TAppState state;
            EXPECT_TRUE(RunCalculation(state, LengthUnit::Millimetre, {}, "plain.txt").Accepted());
            return ReadBytes("plain.txt");
        }();
        return bytes;
    }

    // Runs `run` with the scenario's lock held, and checks what every
    // scenario must hold afterwards, whichever way the run was made.
    void Check(const std::function<void()>& run) {
        const Scenario& c = GetParam();
        const std::string& report = DefaultReport();
        const std::vector<std::string> descriptors = OpenDescriptors();
        const testing::TTreeSnapshot before = Snapshot(dir.Path());
        {
            std::unique_ptr<ChildProcessLock> lock;
            if (c.locked) {
                lock = std::make_unique<ChildProcessLock>(dir.Path() / c.file);
                ASSERT_TRUE(lock->Held());
            }
            run();
        }
        EXPECT_EQ(OpenDescriptors(), descriptors);
        const std::set<std::string> exempt = c.written ? std::set<std::string>{c.file} : std::set<std::string>{};
        ExpectOthersUnchanged(before, Snapshot(dir.Path()), exempt);
        std::error_code ec;  // a name too long for the file system is an error of its own
        if (c.written) {
            EXPECT_TRUE(ReadBytes(c.file) == report);
        } else if (c.existing.empty()) {
            EXPECT_FALSE(fs::exists(c.file, ec));
        }
    }

    testing::TempDir dir;
};

TEST_P(ReportNames, ThroughTheRunCommand) {
    const Scenario& c = GetParam();
    Check([&] {
        TAppState state;
        testing::RecordingScreen screen;
        state.Solver.SearchPasses = -1;
        const TRunOutcome outcome = RunCalculation(state, LengthUnit::Millimetre, {}, c.file, screen);
        EXPECT_EQ(outcome.Result, c.written ? RunResult::Accepted : RunResult::FileNotOpened);
        EXPECT_EQ(outcome.OpenCause, c.cause);
        EXPECT_EQ(state.Report.FileOk, c.written);
        EXPECT_EQ(screen.dialogs, c.written ? 1 : 0);
        EXPECT_EQ(screen.messages,
                  c.written ? std::vector<std::string>{} : std::vector<std::string>{"File can not open!"});
        if (!c.written) {
            EXPECT_EQ(state.Solver.SearchPasses, -1) << "the solver ran";
        }
    });
}

TEST_P(ReportNames, ThroughTheCli) {
    const Scenario& c = GetParam();
    Check([&] {
        const TCliResult r = RunCli({"--output", c.file});
        if (c.written) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "velmora-cli: " + c.file + ": File can not open! (" + c.reason + ")\n");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ReportNames, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace velmora
