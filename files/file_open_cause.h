#pragma once
// Why a file that the program writes (the report, its CSV) could not be opened.
namespace velmora {

enum class FileOpenCause {
    None,
    InvalidName,       // empty, or holds a zero byte
    NameTooLong,       // more than 259 bytes, or a part longer than the file system takes
    NoSuchFolder,      // a folder of the name does not exist, or is not a folder
    IsFolder,          // the name is that of a folder
    PermissionDenied,  // the folder or the file may not be written
    ReadOnly,          // the file exists and nobody may write it, or the file system is read-only
    Locked,            // another program holds the file
    SymlinkRefused,    // a link that the running user may not follow, or a link to nothing
    Other,             // any other failure of the system; the errno says which
};

// The cause of a failed open(2) with this errno.
FileOpenCause OpenCauseOf(int errnoValue);

}  // namespace velmora
