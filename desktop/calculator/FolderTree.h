#pragma once
// The folder list: the root, each folder on the path, the current folder
// (marked) and its subfolders. It drives the file list.
#include <QListWidget>

#include "desktop/calculator/FileList.h"
#include "desktop/common/FolderAccess.h"

namespace velmora::desktop {

class FolderTree : public QListWidget {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* parent);
    void SetFileList(FileList* fileList) { fileList_ = fileList; }
    const PathBytes& Directory() const { return directory_; }

    // Rebuilds the entries and the file list from the current directory.
    // When the directory cannot be listed both lists still show it (the
    // folder list its path with the folder as the current entry, the file
    // list nothing) and the failure is thrown as EInOutError.
    void Update();
    // Opens an entry as a double-click does; the current entry changes nothing.
    void OpenEntry(int row);
    // Enters `target`, then rebuilds both lists from the directory the system
    // now reports. A failure throws EInOutError and leaves the current
    // directory and both lists as they were.
    void ChangeDirectory(const PathBytes& target);

private:
    void Show(const PathBytes& path, const QList<PathBytes>& folders);

    FileList* fileList_ = nullptr;
    PathBytes directory_;
};

}  // namespace velmora::desktop
