/*
 * Listens on the session bus for changed desktop settings and passes a new number format on to the
 * report's decimal separator. The constructor subscribes once; each signal then runs through
 * AnnouncedLocale, which filters by namespace and key, and through a locale lookup before the
 * separator is set.
 */
#include "desktop/calculator/RegionalSettings.h"

#include <QDBusConnection>
#include <QDBusVariant>

#include "desktop/calculator/CalculationRun.h"
#include "report/decimal_separator.h"

namespace velmora::desktop {

std::optional<QString> AnnouncedLocale(const QString& settingNamespace, const QString& key, const QString& value) {
    const bool gnomeRegion = settingNamespace == "org.gnome.system.locale" && key == "region";
    const bool plasmaFormat =
        settingNamespace == "org.kde.kdeglobals.Formats" && (key == "LC_NUMERIC" || key == "LANG");
    if (!gnomeRegion && !plasmaFormat) return std::nullopt;
    // An empty value is returned as an empty string, which is distinct from nullopt: it still
    // counts as an announcement.
    return value;
}

RegionalSettingsWatcher::RegionalSettingsWatcher(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    listening_ = bus.connect(SettingsPortalService, SettingsPortalPath, SettingsPortalInterface, "SettingChanged", this,
                             SLOT(OnSettingChanged(QDBusMessage)));
}

void RegionalSettingsWatcher::OnSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3) return;
    // The third argument arrives wrapped in a QDBusVariant, so it is unwrapped before it is read
    // as text.
    const QString value = qvariant_cast<QDBusVariant>(arguments[2]).variant().toString();
    const std::optional<QString> locale = AnnouncedLocale(arguments[0].toString(), arguments[1].toString(), value);
    if (!locale) return;
    // A locale the system does not have leaves the separator as it is.
    if (const std::optional<char> separator = DecimalSeparatorOfLocale(locale->toUtf8().constData())) {
        // The change goes through WhenIdle so that it does not alter the separator in the middle
        // of a run. The character is captured by value because the local optional ends with this
        // block.
        CalculationRun::WhenIdle([value = *separator] { SetDecimalSeparator(value); });
    }
}

}  // namespace velmora::desktop
