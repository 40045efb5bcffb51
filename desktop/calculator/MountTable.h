#pragma once
// The mounted file systems the drive box offers: the mount table without
// the kernel's pseudo file systems and the images that packages are
// mounted from, each entry labelled with its volume label or share.
#include <QString>
#include <vector>

#include "desktop/common/Artwork.h"
#include "desktop/common/FolderAccess.h"

namespace velmora::desktop {

struct MountEntry {
    PathBytes MountPoint;
    QString Text;  // mount point, then the volume label in brackets or the share name
    DriveKind Kind = DriveKind::Fixed;
};

// Whether a file system of `type` mounted at `mountPoint` is offered.
// Left out: kernel and pseudo file systems (proc, sysfs, devtmpfs, devpts,
// cgroup, autofs, ...), images (squashfs, overlay, erofs), everything below
// /proc, /sys, /dev and /run except removable media in /run/media, and
// tmpfs except /tmp and /dev/shm when `writable`. Removable media and
// network mounts are kept.
bool IsOfferedFileSystem(const QString& type, const PathBytes& mountPoint, bool writable);

// The offered file systems of a mount table in /proc/self/mounts format
// ("/" always present), sorted by mount point; a later mount on the same
// point replaces an earlier one.
std::vector<MountEntry> MountedFileSystems(const PathBytes& mountTable = "/proc/self/mounts");

// The entry whose mount point holds `path` (the longest one that does), or -1.
int HoldingEntry(const std::vector<MountEntry>& entries, const PathBytes& path);

}  // namespace velmora::desktop
