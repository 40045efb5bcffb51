// A file replaced whole, in process: bytes streamed across the write buffer
// arrive whole and in order, the replaced file keeps its mode, and a write
// that fails part-way leaves the earlier file as it was, with no temporary
// file beside it and the errno of that write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "fault_support.h"
#include "files/replacing_file.h"

namespace velmora {
namespace {

using testing::ReadBytes;
using testing::Snapshot;
using testing::WriteBytes;
namespace fs = std::filesystem;

// Pieces of many sizes, so that the buffer (64 KiB) fills in the middle of one.
std::string Streamed(TReplacingFile& file, std::size_t total) {
    std::string expected;
    for (std::size_t i = 0; expected.size() < total; ++i) {
        const std::string piece(1 + (i * 7919) % 5000, static_cast<char>('a' + i % 26));
        expected += piece;
        if (!file.Write(piece)) break;
    }
    return expected;
}

TEST(ReplacingFile, StreamedBytesArriveWholeAndTheModeIsKept) {
    const testing::TempDir dir;
    WriteBytes("out.txt", "earlier\n");
    fs::permissions("out.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TReplacingFile file;
    ASSERT_EQ(file.Open("out.txt").Cause, FileOpenCause::None);
    const std::string expected = Streamed(file, 1'000'000);
    // Nothing is in place before the commit.
    EXPECT_EQ(ReadBytes("out.txt"), "earlier\n");
    ASSERT_EQ(file.Commit().Cause, FileOpenCause::None);
    EXPECT_EQ(ReadBytes("out.txt"), expected);
    EXPECT_EQ(fs::status("out.txt").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Snapshot(dir.Path()).size(), 1u);
}

TEST(ReplacingFile, AFailedWriteLeavesTheEarlierFile) {
    const testing::TempDir dir;
    WriteBytes("out.txt", "earlier\n");
    const testing::TTreeSnapshot before = Snapshot(dir.Path());
    {
        const testing::FileSizeLimit limit(200'000);
        TReplacingFile file;
        ASSERT_EQ(file.Open("out.txt").Cause, FileOpenCause::None);
        Streamed(file, 1'000'000);
        EXPECT_EQ(file.Error(), EFBIG);
        EXPECT_FALSE(file.Write("more"));
        const TWriteTarget done = file.Commit();
        EXPECT_EQ(done.Cause, FileOpenCause::Other);
        EXPECT_EQ(done.SystemError, EFBIG);
    }
    testing::ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
    // Abandoned without a commit: the same.
    {
        TReplacingFile file;
        ASSERT_EQ(file.Open("out.txt").Cause, FileOpenCause::None);
        file.Write("never put in place");
    }
    testing::ExpectOthersUnchanged(before, Snapshot(dir.Path()), {});
}

}  // namespace
}  // namespace velmora
