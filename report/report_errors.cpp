#include "report_errors.h"

#include <cerrno>

namespace velmora {

EConvertError::EConvertError(const std::string& text)
    : Exception(std::string("'").append(text).append("' は浮動小数点数ではありません")) {}

EInOutError::EInOutError(int code, int systemError)
    : Exception(InOutErrorMessage(code)), code_(code), systemError_(systemError) {}

EFileReplaced::EFileReplaced() : EInOutError(2, ENOENT) {}

std::string InOutErrorMessage(int code) {
    switch (code) {
        case 2: return "ファイルが見つかりません";
        case 3: return "ファイル名の指定が間違っています";
        case 4: return "オープンしたファイルが多すぎます";
        case 5: return "ファイルへのアクセスが拒否されました";
        case 100: return "ファイルの末尾以降を読み込みました";
        case 101: return "ディスクがいっぱいです";
        case 106: return "入力値が数値ではありません";
        default: {
            std::string text = "I/O エラー (";
            text.append(std::to_string(code)).push_back(')');
            return text;
        }
    }
}

int InOutErrorCode(int e) {
    switch (e) {
        case ENOENT: return 2;
        case ENOTDIR:
        case ENAMETOOLONG: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EROFS: return 5;
        case ENOSPC:
        case EDQUOT: return 101;
        default: return e;
    }
}

}  // namespace velmora
