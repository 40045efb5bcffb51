/*
 * Opens the program's settings file and, while that has no study group yet, fills the group from
 * the older file.
 */
#include "desktop/common/ProgramSettings.h"

#include <QCoreApplication>
#include <QFile>

namespace velmora::desktop {

namespace {

QString Organization() {
    const QString set = QCoreApplication::organizationName();
    return set.isEmpty() ? QString(kSettingsOrganization) : set;
}

}  // namespace

ProgramSettings::ProgramSettings() : QSettings(Organization(), kSettingsName) {}

int MoveOldStudySettings(const QString& applicationName) {
    QSettings old("Unknown Organization", applicationName);
    if (!QFile::exists(old.fileName())) return 0;
    ProgramSettings settings;
    if (!settings.childGroups().contains("study")) {
        old.beginGroup("study");
        const QStringList keys = old.allKeys();
        // Inside the group, allKeys leaves out the "study/" prefix, so it is added back for the
        // new file.
        for (const QString& key : keys) settings.setValue("study/" + key, old.value(key));
        old.endGroup();
        // Writes now, so that status() can show a failed write and the count is returned only
        // after a good one.
        settings.sync();
        if (settings.status() != QSettings::NoError) return 0;
        return int(keys.size());
    }
    return 0;
}

}  // namespace velmora::desktop
