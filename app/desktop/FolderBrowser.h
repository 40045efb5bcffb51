#pragma once
// The output folder browser: the drive box offering the mounted file
// systems, the folder list of the current folder and the file list of its
// plain files, coupled one way (drive box -> folder list -> file list). The
// process's current directory is the single record of the chosen folder.
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <vector>

#include "Artwork.h"

namespace velmora::desktop {

// The subfolders and plain files of a folder, without hidden names (those
// beginning with "."), each sorted without regard to letter case.
struct FolderContents {
    QStringList Folders;
    QStringList Files;
};

// Reads a folder; a folder that cannot be read throws EInOutError.
FolderContents ReadFolder(const QString& path);

// The process's current directory as the system reports it; throws EInOutError.
QString CurrentDirectory();

// Makes `path` the process's current directory; throws EInOutError.
void EnterDirectory(const QString& path);

// Alphabetical order without regard to letter case (ties in stored order of codes).
void SortWithoutCase(QStringList& names);

// One mounted file system offered by the drive box.
struct MountEntry {
    QString MountPoint;
    QString Text;  // mount point, then the volume label in brackets or the share name
    DriveKind Kind = DriveKind::Fixed;
};

// The mounted file systems of a mount table in /proc/self/mounts format
// (pseudo and kernel file systems left out, "/" always present), sorted by
// mount point.
std::vector<MountEntry> MountedFileSystems(const QString& mountTable = "/proc/self/mounts");

// The entry whose mount point holds `path` (the longest one that does), or -1.
int HoldingEntry(const std::vector<MountEntry>& entries, const QString& path);

// Draws list entries at a fixed item height, indented by level, with an
// optional icon before the text.
class ListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListItemDelegate(int itemHeight, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
};

// Item data roles of the folder list.
enum FolderEntryRole { LevelRole = Qt::UserRole + 1, TargetRole };

// The file list: the plain files of its folder, names only; a click only
// marks an entry.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent);
    QString Directory() const { return directory_; }
    QStringList Names() const;
    // Makes the folder current and reads its files (EInOutError when it
    // cannot be entered or read; the list is then left as it was).
    void SetDirectory(const QString& path);
    void Update();
    // Takes an already read folder.
    void Show(const QString& path, const QStringList& files);

private:
    QString directory_;
};

// The folder list: the root, each folder on the path, the current folder
// (marked) and its subfolders.
class FolderTree : public QListWidget {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* parent);
    void SetFileList(FileList* fileList) { fileList_ = fileList; }
    QString Directory() const { return directory_; }
    // Rebuilds the entries and the file list from the current directory.
    void Update();
    // Opens an entry as a double-click does; the current entry changes nothing.
    void OpenEntry(int row);
    // Enters `target`, then rebuilds both lists from the directory the system
    // now reports. A failure throws EInOutError and leaves the current
    // directory and both lists as they were.
    void ChangeDirectory(const QString& target);

private:
    void Show(const QString& path, const QStringList& folders);

    FileList* fileList_ = nullptr;
    QString directory_;
};

// The drive box: a list of the mounted file systems that cannot be typed
// into, built once; choosing one enters its mount point.
class DriveBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveBox(QWidget* parent, const QString& mountTable = "/proc/self/mounts");
    void SetDirList(FolderTree* dirList) { dirList_ = dirList; }
    const std::vector<MountEntry>& Entries() const { return entries_; }
    // Selects the entry holding `path` without changing the directory.
    void SelectHolding(const QString& path);
    // The user chose entry `index`: enters its mount point unless it already
    // holds the folder list's folder. A failure throws EInOutError and puts
    // the selection back.
    void ChooseEntry(int index);

private:
    std::vector<MountEntry> entries_;
    FolderTree* dirList_ = nullptr;
    int selected_ = -1;
};

}  // namespace velmora::desktop
