/*
 * Turns the cause of a failed open, or the errno of a failed write, into a phrase for a message.
 * Open failures start from the classified cause and add the system's text, while write failures
 * translate chosen errno values directly and quote the system only for the rest.
 */
#include "files/failure_text.h"

#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

// The switch has no default, so a compiler can warn when a new cause lacks a text. Other, or a
// value outside the enumeration, reaches the last return.
const char* OpenCauseText(FileOpenCause cause, int systemError) {
    switch (cause) {
        case FileOpenCause::None: return "no failure";
        case FileOpenCause::InvalidName: return "the name is empty or not valid";
        case FileOpenCause::NameTooLong: return "the name is too long";
        case FileOpenCause::NoSuchFolder: return "no such folder";
        case FileOpenCause::IsFolder: return "the name is that of a folder";
        case FileOpenCause::PermissionDenied: return "permission denied";
        // This cause covers both a read-only file and a read-only file system; only the errno
        // tells them apart.
        case FileOpenCause::ReadOnly:
            return systemError == EROFS ? "the file system is read-only" : "the file is read-only";
        case FileOpenCause::Locked: return "locked by another program";
        case FileOpenCause::SymlinkRefused:
            return "a symlink refused: it leads nowhere, or it belongs to another user in a shared folder";
        case FileOpenCause::Other: break;
    }
    return "the system refused it";
}

}  // namespace

std::string OpenFailureReason(FileOpenCause cause, int systemError) {
    std::string text = OpenCauseText(cause, systemError);
    // Zero means no errno is known; strerror(0) would add a misleading success text.
    if (systemError != 0) text.append(": ").append(std::strerror(systemError));
    return text;
}

std::string WriteFailureReason(int systemError) {
    switch (systemError) {
        case ENOSPC: return "the disk is full";
        case EDQUOT: return "the disk quota is used up";
        case EFBIG: return "the file size limit was reached (see ulimit -f)";
        case EPIPE: return "the program reading the output has closed it";
        case EIO: return "the device reported an input/output error";
        case 0: return "";
        default: return std::string("the system reported: ") + std::strerror(systemError);
    }
}

}  // namespace velmora
