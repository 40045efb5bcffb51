#pragma once
// Where every window of the program keeps what it remembers between runs
// (the viewer's and the study window's geometry, the study window's units
// and recent cases): one file, ~/.config/velmora/velmora.conf, named by the
// organisation that InitializeApplication sets once ("velmora") and the
// fixed settings name "velmora" (the application name is the window title).
#include <QSettings>

namespace velmora::desktop {

inline constexpr const char* kSettingsOrganization = "velmora";
inline constexpr const char* kSettingsName = "velmora";

class ProgramSettings : public QSettings {
public:
    ProgramSettings();
};

// Moves the study window's settings of older versions, which went to the
// file of an unnamed organisation (~/.config/Unknown Organization/<title>.conf),
// into the program's file, unless it already has study settings. Returns
// the number of keys moved.
int MoveOldStudySettings(const QString& applicationName);

}  // namespace velmora::desktop
