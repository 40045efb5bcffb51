#pragma once
// The drive box: a list of the mounted file systems that cannot be typed
// into, built once; choosing one enters its mount point.
#include <QComboBox>
#include <vector>

#include "desktop/calculator/FolderTree.h"
#include "desktop/calculator/MountTable.h"

namespace velmora::desktop {

class DriveBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveBox(QWidget* parent, const PathBytes& mountTable = "/proc/self/mounts");
    void SetDirList(FolderTree* dirList) { dirList_ = dirList; }
    const std::vector<MountEntry>& Entries() const { return entries_; }
    // Selects the entry holding `path` without changing the directory.
    void SelectHolding(const PathBytes& path);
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
