#pragma once
// Whether two names lead to one file: an existing file by its device and
// inode (links followed), a name that does not exist yet by its resolved
// path (the folder resolved, the last part as given).
#include <string>

#include <sys/types.h>

namespace velmora {

struct TFileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;  // resolved; empty when the folder cannot be resolved
};

TFileIdentity IdentityOf(const std::string& name);
// The identity of a file already open and read (see TInputFile).
TFileIdentity IdentityOf(dev_t device, ino_t inode);

bool SameFile(const TFileIdentity& a, const TFileIdentity& b);

}  // namespace velmora
