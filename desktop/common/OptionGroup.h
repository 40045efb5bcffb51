#pragma once
// A captioned box with one column of options, exactly one of them
// selected. Only the selected option takes the Tab key.
#include <QButtonGroup>
#include <QRadioButton>
#include <QStringList>
#include <vector>

#include "desktop/common/CaptionedGroup.h"

namespace velmora::desktop {

class OptionGroup : public CaptionedGroup {
    Q_OBJECT
public:
    OptionGroup(QWidget* parent, const QString& caption, const QStringList& items, int pixelHeight);
    // Lays the items out inside the box; call after the box has its size.
    void ArrangeButtons();

    int SelectedIndex() const;
    // Selects an item without announcing it.
    void SetSelectedIndex(int index);
    QRadioButton* Item(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(buttons_.size()); }

signals:
    // The selection has moved to another item (which is already selected).
    void SelectionChanged();

private:
    void FixTabStops();

    QButtonGroup group_;
    std::vector<QRadioButton*> buttons_;
    bool silent_ = false;
};

}  // namespace velmora::desktop
