#pragma once
// The file list: the plain files of its folder, names only; a click only
// marks an entry.
#include <QListWidget>
#include <QStringList>

#include "desktop/common/FolderAccess.h"

namespace velmora::desktop {

class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent);

    const PathBytes& Directory() const { return directory_; }
    // The shown names, in list order.
    QStringList Names() const;
    // The file an entry stands for, as bytes.
    PathBytes PathOf(const QListWidgetItem* item) const;

    // Re-reads the files of its folder, first making it current. A folder
    // that cannot be entered throws EInOutError and leaves the list as it
    // was; one that is entered but cannot be listed leaves the list empty
    // (its failure was shown when the folder was chosen).
    void Update();
    // Takes an already read folder.
    void Show(const PathBytes& path, const QList<PathBytes>& files);

private:
    PathBytes directory_;
};

}  // namespace velmora::desktop
