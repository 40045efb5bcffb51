/*
 * Reads folders and the mount table from the system and shows them in linked lists of drives,
 * folders and files. Choosing a drive or a folder can lead to FolderTree::ChangeDirectory, which
 * enters the folder, reads it once and hands the file names on to the file list. The process's
 * current directory is shared state that these steps move, so relative paths elsewhere follow it.
 * Failures to enter or read a folder are thrown as EInOutError before a list is changed, so the
 * lists keep showing the last folder that worked.
 */
#include "FolderBrowser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "report/report_errors.h"

namespace velmora::desktop {

namespace {

[[noreturn]] void ThrowInOutError(int errnoValue) { throw EInOutError(InOutErrorCode(errnoValue)); }

bool IsHidden(const char* name) { return name[0] == '.'; }

// Opens the current directory, so that it can be re-entered even when its
// path has gone; closes it on destruction.
class SavedDirectory {
public:
    // A failed open leaves fd_ at -1, which turns Restore and the destructor into no-ops.
    SavedDirectory() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~SavedDirectory() {
        if (fd_ >= 0) ::close(fd_);
    }
    SavedDirectory(const SavedDirectory&) = delete;
    SavedDirectory& operator=(const SavedDirectory&) = delete;
    // Best effort: when even this fails there is no directory left to go back to.
    void Restore() const {
        if (fd_ >= 0) {
            [[maybe_unused]] const int result = ::fchdir(fd_);
        }
    }

private:
    int fd_;
};

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the escapes of the mount table ("\040" for a blank and the like).
QString DecodeMountField(const QByteArray& field) {
    QByteArray decoded;
    for (int i = 0; i < field.size(); ++i) {
        // The bound i + 3 < size makes sure all three digits exist. For "\040" the sum is 0 * 64 +
        // 4 * 8 + 0 = 32, a blank; anything short of a full escape is copied byte by byte.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
            IsOctalDigit(field[i + 3])) {
            decoded.append(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
            i += 3;
        } else {
            decoded.append(field[i]);
        }
    }
    // Decoding to text waits until the bytes are complete, because a character of several bytes
    // may be spread over several escapes.
    return QFile::decodeName(decoded);
}

// Undoes the "\xHH" escapes of the names in /dev/disk/by-label.
QString DecodeLabel(const QString& name) {
    const QByteArray raw = QFile::encodeName(name);
    QByteArray decoded;
    for (int i = 0; i < raw.size(); ++i) {
        bool ok = false;
        // The tests run left to right, so the indexes stay in range, and ok stays false when there
        // is no escape. For "\x20" the two digits give 32, and the loop then skips the rest of the
        // escape.
        const int code = i + 3 < raw.size() && raw[i] == '\\' && raw[i + 1] == 'x' ? raw.mid(i + 2, 2).toInt(&ok, 16) : 0;
        if (ok) {
            decoded.append(static_cast<char>(code));
            i += 3;
        } else {
            decoded.append(raw[i]);
        }
    }
    return QString::fromUtf8(decoded);
}

// Volume labels by the device they belong to.
std::map<QString, QString> VolumeLabels() {
    std::map<QString, QString> labels;
    const QDir byLabel("/dev/disk/by-label");
    for (const QFileInfo& link : byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // The entries are links to device nodes; the resolved path is the key under which
        // MountedFileSystems looks a label up, and it is empty for a broken link.
        const QString device = link.canonicalFilePath();
        if (!device.isEmpty()) labels[device] = DecodeLabel(link.fileName());
    }
    return labels;
}

bool IsBelow(const QString& path, const QString& folder) {
    // The added slash keeps "/media2" from counting as below "/media".
    return path == folder || path.startsWith(folder + "/");
}

bool IsPseudoFileSystem(const QString& type, const QString& mountPoint) {
    static const QSet<QString> pseudoTypes{
        "proc",     "sysfs",      "cgroup",  "cgroup2", "devpts",      "devtmpfs",  "mqueue",   "debugfs",
        "tracefs",  "securityfs", "pstore",  "bpf",     "autofs",      "configfs",  "fusectl",  "hugetlbfs",
        "binfmt_misc", "efivarfs", "nsfs",   "rpc_pipefs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal"};
    if (pseudoTypes.contains(type)) return true;
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
        // /run/media is kept because removable volumes are mounted there, while "/run/user/1000"
        // is dropped.
        if (IsBelow(mountPoint, system) && !IsBelow(mountPoint, "/run/media")) return true;
    }
    return false;
}

DriveKind KindOf(const QString& type, const QString& mountPoint) {
    static const QSet<QString> networkTypes{"nfs", "nfs4", "cifs", "smb3", "smbfs", "sshfs", "fuse.sshfs",
                                            "9p", "afs", "ceph", "glusterfs", "davfs", "fuse.rclone"};
    // The type is tested before the place, so a disc of type iso9660 under /media is a CdRom and
    // not a Removable.
    if (networkTypes.contains(type)) return DriveKind::Network;
    if (type == "iso9660" || type == "udf") return DriveKind::CdRom;
    if (type == "tmpfs" || type == "ramfs") return DriveKind::RamDisk;
    if (IsBelow(mountPoint, "/media") || IsBelow(mountPoint, "/run/media")) return DriveKind::Removable;
    return DriveKind::Fixed;
}

}  // namespace

// ---------------------------------------------------------------- folders

void SortWithoutCase(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        // Names that differ in case alone, such as "Data" and "data", fall back to the exact
        // comparison, so their order doesn't depend on the order of reading.
        return folded != 0 ? folded < 0 : a < b;
    });
}

FolderContents ReadFolder(const QString& path) {
    DIR* folder = ::opendir(QFile::encodeName(path).constData());
    if (folder == nullptr) ThrowInOutError(errno);
    FolderContents contents;
    const int folderFd = ::dirfd(folder);
    for (;;) {
        // readdir returns null both at the end and on failure; errno alone tells them apart, and
        // fstatat may have set it in the round before.
        errno = 0;
        const dirent* entry = ::readdir(folder);
        if (entry == nullptr) break;
        if (IsHidden(entry->d_name)) continue;
        struct stat status;
        // Symbolic links count as what they point to; broken ones as nothing.
        if (::fstatat(folderFd, entry->d_name, &status, 0) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            contents.Folders.append(QFile::decodeName(entry->d_name));
        } else if (S_ISREG(status.st_mode)) {
            contents.Files.append(QFile::decodeName(entry->d_name));
        }
    }
    // Saved at once, since closedir may overwrite errno.
    const int readError = errno;
    ::closedir(folder);
    if (readError != 0) ThrowInOutError(readError);
    SortWithoutCase(contents.Folders);
    SortWithoutCase(contents.Files);
    return contents;
}

QString CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) ThrowInOutError(errno);
        buffer.resize(buffer.size() * 2);
    }
    return QFile::decodeName(buffer.data());
}

void EnterDirectory(const QString& path) {
    if (::chdir(QFile::encodeName(path).constData()) != 0) ThrowInOutError(errno);
}

// ---------------------------------------------------------------- mounts

std::vector<MountEntry> MountedFileSystems(const QString& mountTable) {
    std::vector<MountEntry> entries;
    QFile table(mountTable);
    // A table that can't be opened is no error: the list then holds just the "/" entry added
    // below.
    if (table.open(QIODevice::ReadOnly)) {
        const std::map<QString, QString> labels = VolumeLabels();
        for (const QByteArray& line : table.readAll().split('\n')) {
            // Blanks inside a field are escaped in the table, so splitting at blanks can't cut a
            // field in two; the empty piece after the last line break falls to the size test.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 3) continue;
            const QString device = DecodeMountField(fields[0]);
            const QString mountPoint = DecodeMountField(fields[1]);
            const QString type = DecodeMountField(fields[2]);
            if (!mountPoint.startsWith('/') || IsPseudoFileSystem(type, mountPoint)) continue;
            if (!QFileInfo(mountPoint).isDir()) continue;  // a single file bound over another
            MountEntry entry{mountPoint, mountPoint, KindOf(type, mountPoint)};
            if (entry.Kind == DriveKind::Network) {
                entry.Text += " " + device;
            } else {
                // The table may name a device through a link, so the path is resolved to match the
                // keys of labels. A hit gives a text such as "/media/usb [BACKUP]".
                const auto label = labels.find(QFileInfo(device).canonicalFilePath());
                if (label != labels.end() && !label->second.isEmpty()) entry.Text += " [" + label->second + "]";
            }
            // A later mount on the same point hides the earlier one.
            const auto same = std::find_if(entries.begin(), entries.end(),
                                           [&](const MountEntry& e) { return e.MountPoint == mountPoint; });
            if (same != entries.end()) {
                *same = entry;
            } else {
                entries.push_back(entry);
            }
        }
    }
    // With "/" in the list, HoldingEntry finds an entry for any absolute path.
    if (std::none_of(entries.begin(), entries.end(), [](const MountEntry& e) { return e.MountPoint == "/"; })) {
        entries.push_back(MountEntry{"/", "/", DriveKind::Fixed});
    }
    std::sort(entries.begin(), entries.end(),
              [](const MountEntry& a, const MountEntry& b) { return a.MountPoint < b.MountPoint; });
    return entries;
}

int HoldingEntry(const std::vector<MountEntry>& entries, const QString& path) {
    int best = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString& mountPoint = entries[i].MountPoint;
        // "/" is tested apart because IsBelow would look for paths that start with "//".
        const bool holds = mountPoint == "/" ? path.startsWith('/') : IsBelow(path, mountPoint);
        // The longest mount point wins: with "/" and "/home" in the list, "/home/user" belongs to
        // "/home". The result is -1 when no entry holds the path, as with a relative one.
        if (holds && (best < 0 || mountPoint.size() > entries[static_cast<std::size_t>(best)].MountPoint.size())) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

// ---------------------------------------------------------------- ListItemDelegate

namespace {
constexpr int IndentStep = 8;
constexpr int IconSize = 16;
}  // namespace

ListItemDelegate::ListItemDelegate(int itemHeight, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(itemHeight) {}

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    painter->save();
    const bool selected = item.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = item.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    if (selected) painter->fillRect(item.rect, item.palette.brush(group, QPalette::Highlight));
    // sizeHint repeats these offsets, so the two have to change together. At level 2 the icon
    // starts 18 pixels from the left and the text 37.
    int x = item.rect.left() + 2 + index.data(LevelRole).toInt() * IndentStep;
    if (!item.icon.isNull()) {
        const QRect iconRect(x, item.rect.top() + (item.rect.height() - IconSize) / 2, IconSize, IconSize);
        item.icon.paint(painter, iconRect);
        x += IconSize + 3;
    }
    painter->setFont(item.font);
    painter->setPen(item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect(x, item.rect.top(), item.rect.right() - x, item.rect.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
    if (item.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(item.palette.color(group, QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(item.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool icon = !index.data(Qt::DecorationRole).isNull();
    const int width = 4 + index.data(LevelRole).toInt() * IndentStep + (icon ? IconSize + 3 : 0) +
                      option.fontMetrics.horizontalAdvance(text);
    return QSize(width, itemHeight_);
}

// ---------------------------------------------------------------- FileList

namespace {

void SetUpList(QListWidget* list, int itemHeight) {
    // The view doesn't take ownership of its delegate, so the list is made its parent to have it
    // deleted along with the list.
    list->setItemDelegate(new ListItemDelegate(itemHeight, list));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::ClickFocus);
}

}  // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) { SetUpList(this, 12); }

QStringList FileList::Names() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) names.append(item(i)->text());
    return names;
}

void FileList::SetDirectory(const QString& path) {
    // Entering and reading can both throw, and they come before Show so that the old names and
    // directory_ stay together on failure.
    EnterDirectory(path);
    Show(path, ReadFolder(path).Files);
}

void FileList::Update() { SetDirectory(directory_); }

void FileList::Show(const QString& path, const QStringList& files) {
    clear();
    addItems(files);
    directory_ = path;
}

// ---------------------------------------------------------------- FolderTree

FolderTree::FolderTree(QWidget* parent) : QListWidget(parent) { SetUpList(this, 16); }

void FolderTree::Update() {
    const QString path = CurrentDirectory();
    const FolderContents contents = ReadFolder(path);
    Show(path, contents.Folders);
    if (fileList_ != nullptr) fileList_->Show(path, contents.Files);
}

void FolderTree::OpenEntry(int row) {
    if (row < 0 || row >= count()) return;
    const QString target = item(row)->data(TargetRole).toString();
    if (target == directory_) return;
    ChangeDirectory(target);
}

void FolderTree::ChangeDirectory(const QString& target) {
    const SavedDirectory previous;
    // Outside the try block: if entering fails, the current directory hasn't moved and there is
    // nothing to restore.
    EnterDirectory(target);
    QString path;
    FolderContents contents;
    try {
        // Asked of the system instead of using target, so a folder entered through a symbolic link
        // is shown under its real path.
        path = CurrentDirectory();
        contents = ReadFolder(path);
    } catch (...) {
        // A folder may allow entering but not reading, so the process is taken back to where it
        // was while the lists stay untouched.
        previous.Restore();
        throw;
    }
    Show(path, contents.Folders);
    if (fileList_ != nullptr) fileList_->Show(path, contents.Files);
}

void FolderTree::Show(const QString& path, const QStringList& folders) {
    clear();
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    auto add = [this](const QString& text, int level, const QString& target, FolderIconKind icon) {
        auto* entry = new QListWidgetItem(FolderIcon(icon), text, this);
        entry->setData(LevelRole, level);
        entry->setData(TargetRole, target);
    };
    // For "/home/user" holding "docs" the rows are "/", "home", "user" and "docs" at levels 0 to
    // 3, with "user" as the current one.
    add("/", 0, "/", parts.isEmpty() ? FolderIconKind::Current : FolderIconKind::Open);
    QString target;
    for (int i = 0; i < parts.size(); ++i) {
        target += "/" + parts[i];
        add(parts[i], i + 1, target, i + 1 == parts.size() ? FolderIconKind::Current : FolderIconKind::Open);
    }
    const int currentRow = static_cast<int>(parts.size());
    // Empty at the root, so a folder there becomes "/docs" and not "//docs".
    const QString prefix = parts.isEmpty() ? QString() : target;
    for (const QString& folder : folders) add(folder, currentRow + 1, prefix + "/" + folder, FolderIconKind::Closed);
    directory_ = parts.isEmpty() ? QString("/") : target;
    setCurrentRow(currentRow);
}

// ---------------------------------------------------------------- DriveBox

DriveBox::DriveBox(QWidget* parent, const QString& mountTable)
    : QComboBox(parent), entries_(MountedFileSystems(mountTable)) {
    setEditable(false);
    setFocusPolicy(Qt::ClickFocus);
    setIconSize(QSize(16, 16));
    // Items are added in the order of entries_, so an index of the box is also an index into
    // entries_.
    for (const MountEntry& entry : entries_) addItem(DriveIcon(entry.Kind), entry.Text, entry.MountPoint);
    // A combo box selects its first item when it is filled; this clears that until an entry is
    // selected on purpose.
    setCurrentIndex(-1);
}

void DriveBox::SelectHolding(const QString& path) {
    selected_ = HoldingEntry(entries_, path);
    setCurrentIndex(selected_);
}

void DriveBox::ChooseEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    // Choosing the drive that already holds the open folder doesn't move it: in "/home/user",
    // picking "/home" doesn't jump up to "/home".
    if (dirList_ != nullptr && index != HoldingEntry(entries_, dirList_->Directory())) {
        try {
            dirList_->ChangeDirectory(entries_[static_cast<std::size_t>(index)].MountPoint);
        } catch (...) {
            // The box may already show the new pick, so a failure puts back the last entry that
            // worked.
            setCurrentIndex(selected_);
            throw;
        }
    }
    selected_ = index;
    setCurrentIndex(index);
}

}  // namespace velmora::desktop
