#include "report_errors.h"

#include <cerrno>

namespace velmora {

EConvertError::EConvertError(const std::string& text) : Exception("not a number: '" + text + "'"), text_(text) {}

EInOutError::EInOutError(int code, int systemError)
    : Exception("I/O error " + std::to_string(code)), code_(code), systemError_(systemError) {}

EFileReplaced::EFileReplaced() : EInOutError(in_out_code::FileNotFound, ENOENT) {}

int InOutErrorCode(int e) {
    switch (e) {
        case ENOENT: return in_out_code::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG: return in_out_code::InvalidFileName;
        case EMFILE:
        case ENFILE: return in_out_code::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS: return in_out_code::AccessDenied;
        case ENOSPC:
        case EDQUOT: return in_out_code::DiskFull;
        default: return e;
    }
}

}  // namespace velmora
