// The file system failing between and during the three phases of the result
// file, driven phase by phase: a disk that fills up, the folder removed, the
// file replaced or made read-only, another process trying to lock it. In
// every case: the message or error, no descriptor left open, no other file
// touched.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calculator/run_command.h"
#include "fault_support.h"
#include "recording_screen.h"
#include "report/decimal_separator.h"
#include "report/report_errors.h"
#include "report/result_file.h"
#include "solver/exit_gradient_search.h"
#include "solver/gap_model.h"
#include "solver/profiles.h"

namespace velmora {
namespace {

using testing::ChildProcessLock;
using testing::ExpectOthersUnchanged;
using testing::OpenDescriptors;
using testing::ReadBytes;
using testing::SmallFileSystem;
using testing::Snapshot;
using testing::TTreeSnapshot;
using testing::WriteBytes;
namespace fs = std::filesystem;

const std::string CannotOpen = "File can not open!";

// The window's initial values, solved once: 4001 rows, about 520 kB.
const TSolverState& DefaultSolution() {
    static const TSolverState solved = [] {
        TSolverState s;
        s.Condition = {4.0, 0.1, 0.5, 4.0, 50.0};
        SetGridCount(s);
        SearchExitGradient(s);
        ComputeProfiles(s);
        return s;
    }();
    return solved;
}

// The bytes of the complete report, and how many of them the first one and
// the first two phases write.
struct TReference {
    std::string bytes;
    std::size_t afterConditions = 0;
    std::size_t afterHeading = 0;
};

const TReference& Reference() {
    static const TReference reference = [] {
        testing::TempDir dir;
        TReportState report;
        report.ResultFileName = "reference.txt";
        const TSolverState& s = DefaultSolution();
        TReference r;
        TResultFile file;
        WriteConditions(report, file, s.Condition);
        r.afterConditions = fs::file_size("reference.txt");
        WriteTableHeader(report, file);
        r.afterHeading = fs::file_size("reference.txt");
        WriteResults(report, file, s.Tables, s.Result);
        r.bytes = ReadBytes("reference.txt");
        return r;
    }();
    return reference;
}

struct TPhaseOutcome {
    int failedPhase = 0;  // the phase that raised EInOutError; 0 when none did
    int code = 0;
    bool replaced = false;  // the failure was EFileReplaced
    std::string what;
    FileOpenCause cause = FileOpenCause::None;  // of phase 1's open
};

// The three phases as the run command calls them, with before(k) called
// right before phase k; a raised EInOutError ends the run, as it does there.
TPhaseOutcome RunPhases(TReportState& report, const std::function<void(int)>& before) {
    const TSolverState& s = DefaultSolution();
    TPhaseOutcome outcome;
    int phase = 1;
    try {
        TResultFile file;
        before(phase);
        outcome.cause = WriteConditions(report, file, s.Condition);
        if (report.FileOk) {
            before(++phase);
            WriteTableHeader(report, file);
            before(++phase);
            WriteResults(report, file, s.Tables, s.Result);
        }
    } catch (const EInOutError& e) {
        outcome.failedPhase = phase;
        outcome.code = e.Code();
        outcome.replaced = dynamic_cast<const EFileReplaced*>(&e) != nullptr;
        outcome.what = e.what();
    }
    return outcome;
}

struct PhaseFaults : ::testing::Test {
    void SetUp() override { SetDecimalSeparator('.'); }
    testing::TempDir dir;
};

// A disk that fills up. On a small tmpfs the disk is filled completely right
// before a phase, or is simply too small for the rows. The heading always
// fits into the block the condition block has already taken, so a full disk
// before phase 2 fails only in phase 3; phase 2 itself fails when the file
// size limit ends just after the condition block (code 27), and then the
// rows are never written.
TEST_F(PhaseFaults, FullDiskRaisesDiskFullAndKeepsWhatWasWritten) {
    const TReference& ref = Reference();
    struct Case {
        const char* name;
        int fillBefore;  // phase before which the disk is made full; 0: never
        bool sizeLimit;  // the file size limit ends after the condition block (no tmpfs needed)
        int failedPhase;
        std::size_t leastKept, mostKept;  // bytes of the report that must survive, a prefix of the reference
    };
    const Case cases[] = {
        {"full before the condition block", 1, false, 1, 0, 0},
        {"full before the heading", 2, false, 3, ref.afterHeading, ref.bytes.size() - 1},
        {"full before the rows", 3, false, 3, ref.afterHeading, ref.bytes.size() - 1},
        {"fills up during the rows", 0, false, 3, ref.afterHeading + 1, ref.bytes.size() - 1},
        {"file size limit reached in the heading", 0, true, 2, ref.afterConditions, ref.afterConditions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallFileSystem small(64 * 1024);
        if (!c.sizeLimit && !small.Mounted()) {
            // Without a tmpfs only the /dev/full cases here and in the report tests run.
            std::printf("[  SKIPPED ] %s: %s\n", c.name, small.Why().c_str());
            continue;
        }
        const fs::path root = small.Mounted() ? small.Root() : dir.Path();
        WriteBytes(root / "neighbour.txt", "another report\r\n");
        fs::create_directory(root / "sub");
        WriteBytes(root / "sub" / "other.txt", std::string(3000, 'o'));
        const fs::path file = root / "result.txt";

        TReportState report;
        report.ResultFileName = file.string();
        const std::vector<std::string> descriptors = OpenDescriptors();
        TTreeSnapshot before;
        std::optional<testing::FileSizeLimit> limit;
        const TPhaseOutcome outcome = RunPhases(report, [&](int phase) {
            if (phase == c.fillBefore) {
                ASSERT_GT(small.FillUp("filler"), 0u);
            }
            if (c.sizeLimit && phase == 2) limit.emplace(ref.afterConditions);
            before = Snapshot(root);
        });
        limit.reset();

        const int code = c.sizeLimit ? 27 : 101;
        EXPECT_EQ(outcome.failedPhase, c.failedPhase);
        EXPECT_EQ(outcome.code, code);
        EXPECT_EQ(report.FileOk, c.failedPhase > 1);  // a failed first phase does not set it
        EXPECT_EQ(OpenDescriptors(), descriptors);
        ExpectOthersUnchanged(before, Snapshot(root), {"result.txt"});
        const std::string kept = ReadBytes(file);
        EXPECT_GE(kept.size(), c.leastKept);
        EXPECT_LE(kept.size(), c.mostKept);
        EXPECT_EQ(kept, ref.bytes.substr(0, kept.size())) << "not a prefix of the complete report";
    }
}

// The file or its folder goes away, the file is replaced (by a folder, by
// another file renamed over it, by a link to another file), made read-only
// or sought by another process's lock after phase 1 or phase 2. The run
// keeps writing the file it opened: a file that is no longer under its name
// ends phase 3 with EFileReplaced (code 2) and nothing else is written to;
// a read-only mode or another process's lock cannot get in the way, and the
// report is whole.
TEST_F(PhaseFaults, FileOrFolderChangedBetweenPhases) {
    enum TKept { kGone, kFolderGone, kEmptyFolder, kOther, kWhole };
    struct Fault {
        const char* name;
        std::function<void(const fs::path& file)> apply;
        TKept kept;
    };
    const std::string other = "another file\r\n";
    bool lockTaken = false;
    const Fault faults[] = {
        {"file deleted", [](const fs::path& file) { fs::remove(file); }, kGone},
        {"folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); }, kFolderGone},
        {"file replaced by a folder",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         kEmptyFolder},
        {"another file renamed over it",
         [&](const fs::path& file) {
             WriteBytes(file.string() + ".tmp", other);
             fs::rename(file.string() + ".tmp", file);
         },
         kOther},
        {"file replaced by a link to another file",
         [&](const fs::path& file) {
             WriteBytes(file.parent_path() / "other.txt", other);
             fs::remove(file);
             fs::create_symlink("other.txt", file);
         },
         kOther},
        {"file made read-only",
         [](const fs::path& file) {
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         kWhole},
        {"another process tries to lock the file",
         [&](const fs::path& file) { lockTaken = ChildProcessLock(file).Held(); }, kWhole},
    };
    const TReference& ref = Reference();
    for (const Fault& fault : faults) {
        for (const int faultBefore : {2, 3}) {
            SCOPED_TRACE(std::string(fault.name) + " before phase " + std::to_string(faultBefore));
            fs::remove_all("out");
            fs::create_directory("out");
            WriteBytes("neighbour.txt", "another report\r\n");
            WriteBytes("out/other.txt", "next to the report\r\n");
            const fs::path file = dir.Path() / "out" / "result.txt";

            TReportState report;
            report.ResultFileName = file.string();
            const std::vector<std::string> descriptors = OpenDescriptors();
            TTreeSnapshot before;
            lockTaken = false;
            const TPhaseOutcome outcome = RunPhases(report, [&](int phase) {
                if (phase != faultBefore) return;
                fault.apply(file);
                before = Snapshot(dir.Path());
            });

            EXPECT_TRUE(report.FileOk);  // only the first phase sets it
            EXPECT_FALSE(lockTaken) << "another process took the lock during the run";
            EXPECT_EQ(OpenDescriptors(), descriptors);
            ExpectOthersUnchanged(before, Snapshot(dir.Path()), fault.kept == kWhole ? std::set<std::string>{"out/result.txt"} : std::set<std::string>{});
            if (fault.kept == kWhole) {
                EXPECT_EQ(outcome.failedPhase, 0) << outcome.what;
                EXPECT_EQ(ReadBytes(file), ref.bytes);
            } else {
                EXPECT_EQ(outcome.failedPhase, 3);
                EXPECT_TRUE(outcome.replaced);
                EXPECT_EQ(outcome.code, 2);
            }
            switch (fault.kept) {
                case kGone: EXPECT_FALSE(fs::exists(file)); break;
                case kFolderGone: EXPECT_FALSE(fs::exists(file.parent_path())); break;
                case kEmptyFolder: EXPECT_TRUE(fs::is_directory(file) && fs::is_empty(file)); break;
                case kOther: EXPECT_EQ(ReadBytes(file), other); break;
                case kWhole: break;
            }
            if (fs::exists(file)) fs::permissions(file, fs::perms::owner_all);
        }
    }
}

}  // namespace
}  // namespace velmora
