#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>

#include "calculator/messages.h"
#include "report/report_errors.h"
#include "solver/errors.h"

namespace velmora {
namespace {

TEST(ApplicationTitle, FromTheProgramFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"MYPROG.EXE", "Myprog"},        {"tool.new.exe", "tool"},   {"/usr/local/bin/velmora", "velmora"},
        {"build/Velmora-CLI", "Velmora-cli"}, {"./.hidden", ""},     {"ABC", "Abc"},
    };
    for (const auto& [path, title] : cases) EXPECT_EQ(ApplicationTitle(path), title) << path;
}

TEST(ErrorDisplay, FullStopRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc", "abc."},
        {"File can not open!", "File can not open!"},
        {"0 による浮動小数点数除算", "0 による浮動小数点数除算."},
        {"I/O エラー (21)", "I/O エラー (21)"},
        {"", ""},
        {"done.", "done."},
        {"a-", "a-"},
        {"x,", "x,"},
        {"value 5", "value 5."},
        {"trailing ", "trailing "},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(WithFullStop(text), shown) << text;
}

TEST(ErrorDisplay, MessagesOfEachFailure) {
    EXPECT_EQ(ErrorDisplayText(EZeroDivide()), "0 による浮動小数点数除算.");
    EXPECT_EQ(ErrorDisplayText(EInvalidOp()), "不正な浮動小数点数演算命令.");
    EXPECT_EQ(ErrorDisplayText(EOverflow()), "浮動小数点数のオーバーフロー.");
    EXPECT_EQ(ErrorDisplayText(EConvertError("abc")), "'abc' は浮動小数点数ではありません.");
    const std::pair<int, const char*> io[] = {
        {2, "ファイルが見つかりません."},       {3, "ファイル名の指定が間違っています."},
        {4, "オープンしたファイルが多すぎます."}, {5, "ファイルへのアクセスが拒否されました."},
        {100, "ファイルの末尾以降を読み込みました."}, {101, "ディスクがいっぱいです."},
        {106, "入力値が数値ではありません."},     {21, "I/O エラー (21)"},
    };
    for (const auto& [code, text] : io) EXPECT_EQ(ErrorDisplayText(EInOutError(code)), text) << code;
    EXPECT_EQ(ErrorDisplayText(EFileReplaced()), "ファイルが見つかりません.");
    EXPECT_EQ(ErrorDisplayText(ECancelled()), "The calculation was cancelled.");
    EXPECT_EQ(ErrorDisplayText(ENotConverged()),
              "The calculation does not converge for these operating conditions: the inlet pressure did not change "
              "sign within 1000 passes. Check that the gaps, the film speed and the viscosity are positive.");
    EXPECT_EQ(ErrorDisplayText(EGridSizeError(SolverErrorKind::GridTooLarge)),
              "The blade width is too large: it gives more than 1,000,000 grid intervals of 0.001 cm (a blade "
              "wider than 10 m), which cannot be calculated.");
    EXPECT_EQ(ErrorDisplayText(EGridSizeError(SolverErrorKind::GridNegative)),
              "The blade width is negative: it gives a negative number of grid intervals, which cannot be "
              "calculated.");
    EXPECT_EQ(ErrorDisplayText(std::runtime_error("other")), "other.") << "any other failure shows its what()";
}

// The plain-English reasons of the command line: the cause first, the
// system's own message after it.
TEST(Reasons, OpenFailuresAndIoCodes) {
    EXPECT_EQ(OpenFailureReason(FileOpenCause::NoSuchFolder, ENOENT), "no such folder: No such file or directory");
    EXPECT_EQ(OpenFailureReason(FileOpenCause::Locked, EWOULDBLOCK),
              "locked by another program: Resource temporarily unavailable");
    EXPECT_EQ(OpenFailureReason(FileOpenCause::ReadOnly, 0), "the file is read-only");
    EXPECT_EQ(OpenFailureReason(FileOpenCause::ReadOnly, EROFS),
              "the file system is read-only: Read-only file system");
    EXPECT_EQ(OpenFailureReason(FileOpenCause::NameTooLong, ENAMETOOLONG), "the name is too long: File name too long");
    EXPECT_EQ(InOutFailureReason(27, EFBIG, false), "the file size limit was reached (see ulimit -f)");
    EXPECT_EQ(InOutFailureReason(27, 0, false), "the file size limit was reached (see ulimit -f)");
    EXPECT_EQ(InOutFailureReason(101, ENOSPC, false), "the disk is full");
    EXPECT_EQ(InOutFailureReason(32, EPIPE, false), "the program reading the output has closed it");
    EXPECT_EQ(InOutFailureReason(2, ENOENT, true), "the file was removed or replaced while the run wrote it");
}

}  // namespace
}  // namespace velmora
