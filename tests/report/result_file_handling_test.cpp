// Result file writer: how the three phases behave when the file exists, cannot
// be opened, is a link, is held by another program, is replaced during the run
// or cannot be written.
#include "result_file_fixture.h"

namespace {

using namespace velmora::testing::result_file;

TEST_F(ResultFileTest, ExistingFileIsReplacedByExactlyOneReport) {
    report_.ResultFileName = Path("fresh.txt");
    WriteReport(LengthUnit::Millimetre, WorkedExample(), SmallTables(), SmallResult());
    const std::string single = ReadBytes(Path("fresh.txt"));

    const std::string earlier = single + single + std::string(100000, 'x') + "\r\n";
    WriteBytes(Path("result.txt"), earlier);
    report_.ResultFileName = Path("result.txt");
    WriteReport(LengthUnit::Millimetre, WorkedExample(), SmallTables(), SmallResult());
    EXPECT_EQ(ReadBytes(Path("result.txt")), single);
}

// A record lock (fcntl) on the whole file, held through a descriptor of its
// own, as a program that locks records would hold it.
class HeldRecordLock {
public:
    explicit HeldRecordLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLK, &lock) == 0;
    }
    ~HeldRecordLock() { ::close(fd_); }
    HeldRecordLock(const HeldRecordLock&) = delete;
    HeldRecordLock& operator=(const HeldRecordLock&) = delete;
    bool Held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// Whether another holder could take an exclusive flock on the file now.
bool FlockFree(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST_F(ResultFileTest, FileThatCannotBeOpenedIsLeftAsItWasWithTheCause) {
    const std::string old = "earlier report\r\n";
    const std::size_t dirLength = dir_.string().size();
    ASSERT_LT(dirLength, 200u);
    fs::create_directory(Path("shared"));
    fs::permissions(Path("shared"), fs::perms::all | fs::perms::sticky_bit);
    WriteBytes(Path("target.txt"), old);
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        std::string file;
        std::function<void(const std::string&)> prepare;
        FileOpenCause cause;
        std::string keptFile;  // a file that must keep `old`; empty: the name must not become a file
        bool locked = false;
        bool recordLocked = false;
        bool needsRoot = false;
    };
    const auto nothing = [](const std::string&) {};
    const Case cases[] = {
        {"missing folder", Path("no-such-folder/result.txt"), nothing, FileOpenCause::NoSuchFolder, ""},
        {"empty name", "", nothing, FileOpenCause::InvalidName, ""},
        {"name of 260 characters", Path(std::string(260 - dirLength - 1, 'n')), nothing, FileOpenCause::NameTooLong,
         ""},
        {"read-only file", Path("read-only.txt"),
         [&](const std::string& f) {
             WriteBytes(f, old);
             fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         FileOpenCause::ReadOnly, Path("read-only.txt")},
        {"folder of that name", Path("folder.txt"), [](const std::string& f) { fs::create_directory(f); },
         FileOpenCause::IsFolder, ""},
        {"file flock-ed by another holder", Path("locked.txt"), [&](const std::string& f) { WriteBytes(f, old); },
         FileOpenCause::Locked, Path("locked.txt"), true},
        {"file record-locked by another holder", Path("record.txt"), [&](const std::string& f) { WriteBytes(f, old); },
         FileOpenCause::Locked, Path("record.txt"), false, true},
        {"link to nothing", Path("dangling.txt"),
         [&](const std::string& f) { fs::create_symlink(Path("nowhere.txt"), f); }, FileOpenCause::SymlinkRefused,
         ""},
        {"another user's link in a sticky world-writable folder", Path("shared/result.txt"),
         [&](const std::string& f) {
             fs::create_symlink(Path("target.txt"), f);
             ASSERT_EQ(::lchown(f.c_str(), 65534, 65534), 0);
         },
         FileOpenCause::SymlinkRefused, Path("target.txt"), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) {
            std::printf("[  SKIPPED ] %s: needs root to give a link another owner\n", c.name);
            continue;
        }
        ASSERT_LE(c.file.size(), 260u);
        c.prepare(c.file);
        TReportState report;
        report.ResultFileName = c.file;
        report.FileOk = true;
        const std::size_t descriptors = OpenDescriptorCount();
        {
            std::unique_ptr<HeldLock> lock;
            std::unique_ptr<HeldRecordLock> record;
            if (c.locked) lock = std::make_unique<HeldLock>(c.file);
            if (c.recordLocked) {
                record = std::make_unique<HeldRecordLock>(c.file);
                ASSERT_TRUE(record->Held());
            }
            velmora::TResultFile file;
            EXPECT_EQ(velmora::WriteConditions(report, file, WorkedExample()), c.cause);
            EXPECT_FALSE(file.IsOpen());
        }
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        EXPECT_FALSE(report.FileOk);
        if (!c.keptFile.empty()) {
            EXPECT_EQ(ReadBytes(c.keptFile), old);
        } else if (!c.file.empty()) {
            EXPECT_FALSE(fs::is_regular_file(c.file));
        }
    }
    EXPECT_FALSE(fs::exists(Path("nowhere.txt"))) << "a link to nothing created its target";
}

// Links that may be followed: the running user's own, and any link in a
// folder that is neither world-writable nor sticky. The report goes to the
// link's target; the link stays a link.
TEST_F(ResultFileTest, PermittedLinksLeadToTheirTarget) {
    fs::create_directory(Path("private"));
    WriteBytes(Path("target.txt"), "earlier\r\n");
    fs::create_symlink(Path("target.txt"), Path("own.txt"));
    fs::create_symlink(Path("target.txt"), Path("private/other.txt"));
    std::vector<std::string> links{Path("own.txt")};
    if (::geteuid() == 0 && ::lchown(Path("private/other.txt").c_str(), 65534, 65534) == 0) {
        links.push_back(Path("private/other.txt"));
    }
    for (const std::string& link : links) {
        SCOPED_TRACE(link);
        report_.ResultFileName = link;
        WriteReport(LengthUnit::Millimetre, WorkedExample(), SmallTables(), SmallResult());
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(SplitLines(ReadBytes(Path("target.txt"))).size(), static_cast<std::size_t>(SmallTables().N) + 17);
    }
}

// One run, one file: from the condition block to the close no other run
// and no program that locks with flock or with record locks can take the
// file, and each phase's lines are in it when the phase returns.
TEST_F(ResultFileTest, TheFileIsHeldFromTheConditionsToTheClose) {
    velmora::TResultFile file;
    ASSERT_EQ(velmora::WriteConditions(report_, file, WorkedExample()), FileOpenCause::None);
    const std::string conditions = ReadBytes(report_.ResultFileName);
    EXPECT_EQ(SplitLines(conditions).size(), 8u);
    EXPECT_FALSE(FlockFree(report_.ResultFileName));
    EXPECT_FALSE(HeldRecordLock(report_.ResultFileName).Held());
    {
        TReportState second = report_;
        velmora::TResultFile other;
        EXPECT_EQ(velmora::WriteConditions(second, other, WorkedExample()), FileOpenCause::Locked);
        EXPECT_FALSE(second.FileOk);
        EXPECT_EQ(ReadBytes(report_.ResultFileName), conditions) << "the second run wrote";
    }
    velmora::WriteTableHeader(report_, file);
    EXPECT_EQ(SplitLines(ReadBytes(report_.ResultFileName)).size(), 11u);
    EXPECT_FALSE(FlockFree(report_.ResultFileName));
    velmora::WriteResults(report_, file, SmallTables(), SmallResult());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(FlockFree(report_.ResultFileName));
    EXPECT_TRUE(HeldRecordLock(report_.ResultFileName).Held());
}

// Before the close the name must still lead to the file written: a file
// removed, or another file put in its place, ends the run with an I/O
// error, and the other file is not written to.
TEST_F(ResultFileTest, CloseRaisesWhenTheNameNoLongerLeadsToTheFile) {
    const std::string other = "another file\r\n";
    const struct {
        const char* name;
        std::function<void(const fs::path& file)> change;
        bool raises;
    } cases[] = {
        {"unchanged", [](const fs::path&) {}, false},
        {"removed", [](const fs::path& f) { fs::remove(f); }, true},
        {"another file renamed over it",
         [&](const fs::path& f) {
             WriteBytes(f.string() + ".new", other);
             fs::rename(f.string() + ".new", f);
         },
         true},
        {"replaced by a link to another file",
         [&](const fs::path& f) {
             WriteBytes(f.parent_path() / "other.txt", other);
             fs::remove(f);
             fs::create_symlink(f.parent_path() / "other.txt", f);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Path("other.txt"));
        const std::size_t descriptors = OpenDescriptorCount();
        velmora::TResultFile file;
        ASSERT_EQ(velmora::WriteConditions(report_, file, WorkedExample()), FileOpenCause::None);
        velmora::WriteTableHeader(report_, file);
        c.change(report_.ResultFileName);
        if (c.raises) {
            try {
                velmora::WriteResults(report_, file, SmallTables(), SmallResult());
                ADD_FAILURE() << "no EFileReplaced";
            } catch (const velmora::EFileReplaced& e) {
                EXPECT_EQ(e.Code(), 2);
            }
            if (fs::exists(report_.ResultFileName)) {
                EXPECT_EQ(ReadBytes(report_.ResultFileName), other);
            }
        } else {
            EXPECT_NO_THROW(velmora::WriteResults(report_, file, SmallTables(), SmallResult()));
        }
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(OpenDescriptorCount(), descriptors + 0);
    }
}

// A relative name is checked where it was opened, whatever the current
// folder has become by the close.
TEST_F(ResultFileTest, RelativeNameIsCheckedInTheFolderItWasOpenedIn) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory("elsewhere");
    report_.ResultFileName = "result.txt";
    velmora::TResultFile file;
    ASSERT_EQ(velmora::WriteConditions(report_, file, WorkedExample()), FileOpenCause::None);
    fs::current_path(dir_ / "elsewhere");
    EXPECT_NO_THROW(velmora::WriteTableHeader(report_, file));
    EXPECT_NO_THROW(velmora::WriteResults(report_, file, SmallTables(), SmallResult()));
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(dir_ / "elsewhere" / "result.txt"));
    EXPECT_EQ(SplitLines(ReadBytes(dir_ / "result.txt")).size(), static_cast<std::size_t>(SmallTables().N) + 17);
}

TEST_F(ResultFileTest, FailedWriteRaisesDiskFullAndClosesTheFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TSolutionTables largest = ZeroPoint();
    largest.N = 6000;  // far more bytes than one buffer holds: fails before the close
    const struct {
        const char* name;
        std::function<void(TReportState&, velmora::TResultFile&)> phase;
    } cases[] = {
        {"conditions",
         [](TReportState& r, velmora::TResultFile& f) { velmora::WriteConditions(r, f, WorkedExample()); }},
        {"heading", [](TReportState& r, velmora::TResultFile& f) { velmora::WriteTableHeader(r, f); }},
        {"results",
         [](TReportState& r, velmora::TResultFile& f) { velmora::WriteResults(r, f, SmallTables(), SmallResult()); }},
        {"largest results",
         [&](TReportState& r, velmora::TResultFile& f) { velmora::WriteResults(r, f, largest, SmallResult()); }},
    };
    for (const auto& c : cases) {
        for (const bool fileOk : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fileOk ? ", FileOk true" : ", FileOk false"));
            TReportState report;
            report.ResultFileName = "/dev/full";
            report.FileOk = fileOk;
            const std::size_t descriptors = OpenDescriptorCount();
            {
                velmora::TResultFile file;
                if (std::string(c.name) != "conditions") {
                    ASSERT_EQ(file.Open("/dev/full"), FileOpenCause::None);
                }
                try {
                    c.phase(report, file);
                    ADD_FAILURE() << "no EInOutError";
                } catch (const velmora::EInOutError& e) {
                    EXPECT_EQ(e.Code(), 101);
                    EXPECT_EQ(e.SystemError(), ENOSPC);
                }
            }
            EXPECT_EQ(OpenDescriptorCount(), descriptors);
            EXPECT_EQ(report.FileOk, fileOk);  // a failed write leaves the flag alone
        }
    }
}

}  // namespace
