/*
 * Paints list entries and measures them with the same indent and icon constants, so paint and
 * sizeHint must change together. SetUpList installs the delegate on a list along with the
 * selection and focus behaviour.
 */
#include "desktop/common/ListItemDelegate.h"

#include <QPainter>

namespace velmora::desktop {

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
    // An entry without a LevelRole value counts as level 0. At level 2 the icon starts 2 + 16 = 18
    // pixels from the left and the text after it at 18 + 19 = 37.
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
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // shrunk to stay inside the entry.
        painter->drawRect(item.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const bool icon = !index.data(Qt::DecorationRole).isNull();
    // The 4 covers the 2 pixels that paint leaves on the left and 2 more on the right.
    const int width = 4 + index.data(LevelRole).toInt() * IndentStep + (icon ? IconSize + 3 : 0) +
                      option.fontMetrics.horizontalAdvance(text);
    return QSize(width, itemHeight_);
}

void SetUpList(QListWidget* list, int itemHeight) {
    // A view doesn't take ownership of its delegate; the list, as its parent, deletes it.
    list->setItemDelegate(new ListItemDelegate(itemHeight, list));
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::ClickFocus);
}

}  // namespace velmora::desktop
