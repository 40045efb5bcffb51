#pragma once
// How the folder list and the file list draw their entries: a fixed item
// height, an indent by level and an optional icon before the text.
#include <QListWidget>
#include <QStyledItemDelegate>

namespace velmora::desktop {

// Item data roles of the two lists.
enum FolderEntryRole {
    LevelRole = Qt::UserRole + 1,  // indent steps of a folder entry
    TargetRole,                    // the path bytes a folder entry opens
    NameRole,                      // the name bytes of a file entry
};

class ListItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ListItemDelegate(int itemHeight, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
};

// Gives a list this delegate and the behaviour both lists share: one
// marked entry, no editing, the focus only by a click.
void SetUpList(QListWidget* list, int itemHeight);

}  // namespace velmora::desktop
