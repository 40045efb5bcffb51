/*
 * Builds a column of radio buttons whose ids in the button group equal their positions in
 * buttons_, so the checked id serves as the selected index, -1 for none. Clicks and
 * SetSelectedIndex both pass through the idToggled handler, which moves the tab stop and announces
 * the change unless silent_ is set.
 */
#include "desktop/common/OptionGroup.h"

#include <QFontMetrics>

#include "desktop/common/WindowLook.h"

namespace velmora::desktop {

OptionGroup::OptionGroup(QWidget* parent, const QString& caption, const QStringList& items, int pixelHeight)
    : CaptionedGroup(parent, caption, pixelHeight, WindowTextColour) {
    group_.setExclusive(true);
    for (const QString& text : items) {
        auto* button = new QRadioButton(text, this);
        group_.addButton(button, static_cast<int>(buttons_.size()));
        buttons_.push_back(button);
    }
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change toggles the old button off and the new one on; only the second counts, so one
        // change gives one signal.
        if (!checked) return;
        FixTabStops();
        if (!silent_) emit SelectionChanged();
    });
    FixTabStops();
}

void OptionGroup::ArrangeButtons() {
    // One column: the items share the height below the caption line evenly,
    // starting 8 pixels in from the left edge.
    if (buttons_.empty()) return;
    const int textHeight = QFontMetrics(font()).height();
    const int count = Count();
    const int space = height() - textHeight - 5;
    const int buttonHeight = space / count;
    // With a space of 80 and 3 items, each gets 26 pixels and half the remainder of 2 goes above
    // the first.
    const int topMargin = textHeight + 1 + (space % count) / 2;
    const int buttonWidth = width() - 10;
    for (int i = 0; i < count; ++i) Place(Item(i), 8, topMargin + i * buttonHeight, buttonWidth, buttonHeight);
}

int OptionGroup::SelectedIndex() const { return group_.checkedId(); }

void OptionGroup::SetSelectedIndex(int index) {
    silent_ = true;
    if (index >= 0 && index < Count()) {
        Item(index)->setChecked(true);
    } else if (QAbstractButton* checked = group_.checkedButton()) {
        // An exclusive group won't let its checked button be unchecked, so exclusivity is lifted
        // while an index out of range clears the selection.
        group_.setExclusive(false);
        checked->setChecked(false);
        group_.setExclusive(true);
    }
    silent_ = false;
    // Needed after clearing, since the handler ignores a button going off.
    FixTabStops();
}

void OptionGroup::FixTabStops() {
    // The selected item (or the first when none is) is the group's one tab stop.
    const int selected = SelectedIndex() < 0 ? 0 : SelectedIndex();
    for (int i = 0; i < Count(); ++i) Item(i)->setFocusPolicy(i == selected ? Qt::StrongFocus : Qt::ClickFocus);
}

}  // namespace velmora::desktop
