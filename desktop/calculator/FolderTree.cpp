/*
 * Shows the path to the current folder and its subfolders as one flat list whose entries carry a
 * level and a target path. Show alone writes the entries and directory_. Update shows the path
 * first and reads afterwards, so a failed reading still leaves the folder visible, while
 * ChangeDirectory reads first and shows last, so a failure changes neither list. Both pass the
 * files on to the linked file list.
 */
#include "desktop/calculator/FolderTree.h"

#include <fcntl.h>
#include <unistd.h>

#include "desktop/common/Artwork.h"
#include "desktop/common/ListItemDelegate.h"

namespace velmora::desktop {

namespace {

// Opens the current directory, so that it can be re-entered even when its
// path has gone; closes it on destruction.
class SavedDirectory {
public:
    SavedDirectory() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~SavedDirectory() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor twice.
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

}  // namespace

FolderTree::FolderTree(QWidget* parent) : QListWidget(parent) { SetUpList(this, 16); }

void FolderTree::Update() {
    const PathBytes path = CurrentDirectory();
    Show(path, {});
    if (fileList_ != nullptr) fileList_->Show(path, {});
    const FolderContents contents = ReadFolder(path);
    Show(path, contents.Folders);
    if (fileList_ != nullptr) fileList_->Show(path, contents.Files);
}

void FolderTree::OpenEntry(int row) {
    if (row < 0 || row >= count()) return;
    const PathBytes target = item(row)->data(TargetRole).toByteArray();
    if (target == directory_) return;
    ChangeDirectory(target);
}

void FolderTree::ChangeDirectory(const PathBytes& target) {
    const SavedDirectory previous;
    EnterDirectory(target);
    PathBytes path;
    FolderContents contents;
    try {
        // The directory has already changed here, so a failure in either call has to go back
        // before it is passed on.
        path = CurrentDirectory();
        contents = ReadFolder(path);
    } catch (...) {
        previous.Restore();
        throw;
    }
    Show(path, contents.Folders);
    if (fileList_ != nullptr) fileList_->Show(path, contents.Files);
}

// For "/srv/data" the rows are "/" at level 0, "srv" at level 1 with target "/srv" and "data" at
// level 2, marked current; its subfolders follow at level 3.
void FolderTree::Show(const PathBytes& path, const QList<PathBytes>& folders) {
    clear();
    QList<PathBytes> parts = path.split('/');
    // Splitting "/" gives two empty parts; with them removed the root alone remains and is the
    // current entry.
    parts.removeAll(PathBytes());
    auto add = [this](const PathBytes& name, int level, const PathBytes& target, FolderIconKind icon) {
        auto* entry = new QListWidgetItem(FolderIcon(icon), DisplayName(name), this);
        entry->setData(LevelRole, level);
        entry->setData(TargetRole, target);
    };
    add("/", 0, "/", parts.isEmpty() ? FolderIconKind::Current : FolderIconKind::Open);
    PathBytes target;
    for (int i = 0; i < parts.size(); ++i) {
        target += "/" + parts[i];
        add(parts[i], i + 1, target, i + 1 == parts.size() ? FolderIconKind::Current : FolderIconKind::Open);
    }
    const int currentRow = static_cast<int>(parts.size());
    directory_ = parts.isEmpty() ? PathBytes("/") : target;
    for (const PathBytes& folder : folders) {
        add(folder, currentRow + 1, JoinPath(directory_, folder), FolderIconKind::Closed);
    }
    setCurrentRow(currentRow);
}

}  // namespace velmora::desktop
