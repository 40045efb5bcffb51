/*
 * Turns a mount table into the list of places a user can pick, and finds which of them holds a
 * given path. MountedFileSystems reads the table line by line, undoes its escapes, drops what
 * IsOfferedFileSystem refuses or what is not a directory, and gives the rest a kind and a text.
 * Volume labels are matched to devices through their resolved device paths. Mount points stay raw
 * bytes throughout; they are converted to QString for display and for Qt's file classes.
 * HoldingEntry then works on the finished list.
 */
#include "desktop/calculator/MountTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::desktop {

namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the escapes of the mount table ("\040" for a blank and the like).
PathBytes DecodeMountField(const QByteArray& field) {
    PathBytes decoded;
    for (int i = 0; i < field.size(); ++i) {
        // The last digit, at i + 3, must still lie inside the field, so a cut-off escape at the
        // end is copied as it stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
            IsOctalDigit(field[i + 3])) {
            decoded.append(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            decoded.append(field[i]);
        }
    }
    return decoded;
}

// Undoes the "\xHH" escapes of the names in /dev/disk/by-label.
QString DecodeLabel(const QString& name) {
    const QByteArray raw = QFile::encodeName(name);
    QByteArray decoded;
    for (int i = 0; i < raw.size(); ++i) {
        bool ok = false;
        // When the two characters after "\x" are not a hexadecimal number, ok stays false and the
        // backslash is copied literally. "My\x20Disk" becomes "My Disk".
        const int code = i + 3 < raw.size() && raw[i] == '\\' && raw[i + 1] == 'x' ? raw.mid(i + 2, 2).toInt(&ok, 16) : 0;
        if (ok) {
            decoded.append(static_cast<char>(code));
            i += 3;
        } else {
            decoded.append(raw[i]);
        }
    }
    // Converted after all bytes are collected, because one UTF-8 character may be spread over
    // several escapes.
    return QString::fromUtf8(decoded);
}

// Volume labels by the device they belong to.
std::map<QString, QString> VolumeLabels() {
    std::map<QString, QString> labels;
    const QDir byLabel("/dev/disk/by-label");
    for (const QFileInfo& link : byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // Each entry is a link to a device node. The resolved path is the key, so the lookup must
        // resolve its device in the same way; a dangling link resolves to an empty path and is
        // skipped.
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty()) labels[device] = DecodeLabel(link.fileName());
    }
    return labels;
}

// The added slash keeps siblings apart: "/media2" is not below "/media". The folder must come
// without a trailing slash, so "/" itself does not work here.
bool IsBelow(const PathBytes& path, const PathBytes& folder) {
    return path == folder || path.startsWith(folder + "/");
}

const QSet<QString>& NetworkTypes() {
    static const QSet<QString> types{"nfs",  "nfs4", "cifs", "smb3",      "smbfs", "sshfs",      "fuse.sshfs",
                                     "9p",   "afs",  "ceph", "glusterfs", "davfs", "fuse.rclone", "fuse.davfs2"};
    return types;
}

// The type decides before the location does, so a disc mounted below /media is a CdRom and not
// Removable.
DriveKind KindOf(const QString& type, const PathBytes& mountPoint) {
    if (NetworkTypes().contains(type)) return DriveKind::Network;
    if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
    if (type == "tmpfs" || type == "ramfs") return DriveKind::RamDisk;
    if (IsBelow(mountPoint, "/media") || IsBelow(mountPoint, "/run/media")) return DriveKind::Removable;
    return DriveKind::Fixed;
}

bool IsDirectory(const PathBytes& path) {
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

bool IsOfferedFileSystem(const QString& type, const PathBytes& mountPoint, bool writable) {
    static const QSet<QString> pseudoTypes{
        "proc",       "sysfs",     "devtmpfs",   "devpts",          "cgroup",       "cgroup2",       "mqueue",
        "debugfs",    "tracefs",   "securityfs", "pstore",          "bpf",          "autofs",        "configfs",
        "fusectl",    "hugetlbfs", "binfmt_misc", "efivarfs",       "nsfs",         "rpc_pipefs",    "selinuxfs",
        "ramfs",      "devfs",     "squashfs",   "overlay",         "erofs",        "fuse.gvfsd-fuse", "fuse.portal",
        "fuse.snapfuse", "fuse.lxcfs", "fuse.xdg-document-portal"};
    // Entries without an absolute mount point, such as "none", are refused here as well.
    if (!mountPoint.startsWith('/') || pseudoTypes.contains(type)) return false;
    // Decided before the system folders are checked, since /dev/shm lies below /dev and would be
    // refused there.
    if (type == "tmpfs") return (mountPoint == "/tmp" || mountPoint == "/dev/shm") && writable;
    // The order matters: network mounts and /run/media are accepted first, so a share mounted
    // below /run is still offered although the loop refuses /run.
    if (NetworkTypes().contains(type)) return true;
    if (IsBelow(mountPoint, "/run/media")) return true;
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
        if (IsBelow(mountPoint, system)) return false;
    }
    return true;
}

std::vector<MountEntry> MountedFileSystems(const PathBytes& mountTable) {
    std::vector<MountEntry> entries;
    QFile table(QFile::decodeName(mountTable));
    if (table.open(QIODevice::ReadOnly)) {
        const std::map<QString, QString> labels = VolumeLabels();
        for (const QByteArray& line : table.readAll().split('\n')) {
            // The line is split before its fields are decoded, so an escaped blank in a mount
            // point does not break the field in two. The empty piece after the last newline has
            // too few fields and is skipped.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 3) continue;
            const PathBytes device = DecodeMountField(fields[0]);
            const PathBytes mountPoint = DecodeMountField(fields[1]);
            const QString type = QString::fromUtf8(DecodeMountField(fields[2]));
            const bool writable = ::access(mountPoint.constData(), W_OK | X_OK) == 0;
            if (!IsOfferedFileSystem(type, mountPoint, writable)) continue;
            if (!IsDirectory(mountPoint)) continue;  // a single file bound over another
            MountEntry entry{mountPoint, DisplayName(mountPoint), KindOf(type, mountPoint)};
            if (entry.Kind == DriveKind::Network) {
                entry.Text += " " + DisplayName(device);
            } else {
                // A device that is no existing path, such as "tmpfs", resolves to an empty string,
                // which is never a key of the map, so the entry gets no label.
                const auto label = labels.find(QFileInfo(QFile::decodeName(device)).canonicalFilePath());
                if (label != labels.end() && !label->second.isEmpty()) entry.Text += " [" + label->second + "]";
            }
            const auto same = std::find_if(entries.begin(), entries.end(),
                                           [&](const MountEntry& e) { return e.MountPoint == mountPoint; });
            if (same != entries.end()) {
                *same = entry;
            } else {
                entries.push_back(entry);
            }
        }
    }
    // Reached when the table cannot be opened, or when the root is of a type that is left out,
    // such as overlay.
    if (std::none_of(entries.begin(), entries.end(), [](const MountEntry& e) { return e.MountPoint == "/"; })) {
        entries.push_back(MountEntry{"/", "/", DriveKind::Fixed});
    }
    std::sort(entries.begin(), entries.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.MountPoint < b.MountPoint; });
    return entries;
}

int HoldingEntry(const std::vector<MountEntry>& entries, const PathBytes& path) {
    int best = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PathBytes& mountPoint = entries[i].MountPoint;
        // The root needs its own test because IsBelow would look for a leading "//". For
        // "/media/usb/a", both "/" and "/media/usb" hold the path, and the longer one wins; a
        // relative path matches nothing.
        const bool holds = mountPoint == "/" ? path.startsWith('/') : IsBelow(path, mountPoint);
        if (holds && (best < 0 || mountPoint.size() > entries[static_cast<std::size_t>(best)].MountPoint.size())) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace velmora::desktop
