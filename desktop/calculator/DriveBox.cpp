/*
 * Offers the mount points as entries and keeps in selected_ the last accepted index, since the box
 * already shows the user's new choice when ChooseEntry runs and a failed folder change must put
 * the old one back.
 */
#include "desktop/calculator/DriveBox.h"

namespace velmora::desktop {

DriveBox::DriveBox(QWidget* parent, const PathBytes& mountTable)
    : QComboBox(parent), entries_(MountedFileSystems(mountTable)) {
    setEditable(false);
    setFocusPolicy(Qt::ClickFocus);
    setIconSize(QSize(16, 16));
    for (const MountEntry& entry : entries_) addItem(DriveIcon(entry.Kind), entry.Text, entry.MountPoint);
    // Adding to an empty combo box selects the first entry; -1 undoes that, in step with
    // selected_.
    setCurrentIndex(-1);
}

void DriveBox::SelectHolding(const PathBytes& path) {
    selected_ = HoldingEntry(entries_, path);
    setCurrentIndex(selected_);
}

void DriveBox::ChooseEntry(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    if (dirList_ != nullptr && index != HoldingEntry(entries_, dirList_->Directory())) {
        try {
            dirList_->ChangeDirectory(entries_[static_cast<std::size_t>(index)].MountPoint);
        } catch (...) {
            setCurrentIndex(selected_);
            throw;
        }
    }
    selected_ = index;
    setCurrentIndex(index);
}

}  // namespace velmora::desktop
