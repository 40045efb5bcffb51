#include "report_errors.h"

#include <cerrno>

namespace velmora {

EConvertError::EConvertError(const std::string& text) : Exception("not a number: '" + text + "'"), text_(text) {}

EInOutError::EInOutError(int code, int systemError)
    : Exception("I/O error " + std::to_string(code)), code_(code), systemError_(systemError) {}

EFileReplaced::EFileReplaced() : EInOutError(2, ENOENT) {}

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
