#pragma once
// The decimal separator follows the user's regional settings while the
// program runs, where the desktop announces a change: the settings portal
// (org.freedesktop.portal.Settings on the session bus) sends SettingChanged
// for GNOME's region (org.gnome.system.locale, region) and for KDE
// Plasma's number format (org.kde.kdeglobals.Formats, LC_NUMERIC or LANG).
// Each announced locale that the system has sets the separator of every
// later conversion (a run in progress finishes with the one it began with);
// an empty region means the environment's locale again.
// Where nothing announces a change (no session bus, no portal, another
// desktop), the separator stays as read from the environment at start.
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <optional>

namespace velmora::desktop {

inline constexpr const char* SettingsPortalService = "org.freedesktop.portal.Desktop";
inline constexpr const char* SettingsPortalPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* SettingsPortalInterface = "org.freedesktop.portal.Settings";

// The locale a changed setting names, or nothing when the setting does not
// concern the number format.
std::optional<QString> AnnouncedLocale(const QString& settingNamespace, const QString& key, const QString& value);

class RegionalSettingsWatcher : public QObject {
    Q_OBJECT
public:
    explicit RegionalSettingsWatcher(QObject* parent);
    // Whether the watcher hears the portal (a session bus was reachable).
    bool IsListening() const { return listening_; }

private slots:
    // SettingChanged(s namespace, s key, v value).
    void OnSettingChanged(const QDBusMessage& message);

private:
    bool listening_ = false;
};

}  // namespace velmora::desktop
