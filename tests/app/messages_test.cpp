#include <gtest/gtest.h>

#include "app/messages.h"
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
}

}  // namespace
}  // namespace velmora
