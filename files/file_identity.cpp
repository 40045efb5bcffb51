/*
 * Collects what the system knows of a name, its device and inode if it exists and its resolved
 * path, and compares two such records. Inode numbers are unique only within a device, so both are
 * compared.
 */
#include "files/file_identity.h"

#include <sys/stat.h>

#include <stdlib.h>

#include <climits>

#include "files/write_target.h"

namespace velmora {

namespace {

// If "out" resolves to "/data/out", a missing "out/new.txt" becomes "/data/out/new.txt".
std::string Resolved(const std::string& name) {
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) != nullptr) return resolved;
    // A file to be created: its folder resolved, its own part as given.
    const std::size_t slash = name.find_last_of('/');
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    if (::realpath(FolderOf(name).c_str(), resolved) == nullptr) return "";
    const std::string folder = resolved;
    // The root already ends in a slash; without this case "/new.txt" would become "//new.txt".
    return (folder == "/" ? "" : folder) + "/" + last;
}

}  // namespace

TFileIdentity IdentityOf(const std::string& name) {
    TFileIdentity id;
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        id.exists = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
    }
    id.path = Resolved(name);
    return id;
}

// The path stays empty, so this identity can match only another existing file.
TFileIdentity IdentityOf(dev_t device, ino_t inode) {
    TFileIdentity id;
    id.exists = true;
    id.device = device;
    id.inode = inode;
    return id;
}

bool SameFile(const TFileIdentity& a, const TFileIdentity& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    // Two unresolved names both have empty paths and must not count as one file.
    return !a.path.empty() && a.path == b.path;
}

}  // namespace velmora
