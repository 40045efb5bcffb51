/*
 * Lists one folder's plain files, each entry showing a display name and carrying the name's bytes
 * in NameRole, from which PathOf builds the path.
 */
#include "desktop/calculator/FileList.h"

#include "desktop/common/ListItemDelegate.h"
#include "report/report_errors.h"

namespace velmora::desktop {

FileList::FileList(QWidget* parent) : QListWidget(parent) { SetUpList(this, 12); }

QStringList FileList::Names() const {
    QStringList names;
    for (int i = 0; i < count(); ++i) names.append(item(i)->text());
    return names;
}

PathBytes FileList::PathOf(const QListWidgetItem* entry) const {
    return JoinPath(directory_, entry->data(NameRole).toByteArray());
}

void FileList::Update() {
    if (directory_.isEmpty()) return;  // the start folder was never known
    // Left outside the try, so that a failure to enter reaches the caller before Show has cleared
    // anything.
    EnterDirectory(directory_);
    try {
        Show(directory_, ReadFolder(directory_).Files);
    } catch (const EInOutError&) {
        Show(directory_, {});
    }
}

void FileList::Show(const PathBytes& path, const QList<PathBytes>& files) {
    clear();
    for (const PathBytes& name : files) {
        auto* entry = new QListWidgetItem(DisplayName(name), this);
        entry->setData(NameRole, name);
    }
    directory_ = path;
}

}  // namespace velmora::desktop
