#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui_toolkit/viewport.hpp"

namespace ui_toolkit::qt {

// The bus the desktop portal is asked on: the session bus, or the bus at
// `address` when one is given (tests bring a private one). None when there
// is no session bus to reach.
std::optional<QDBusConnection> settings_bus(const std::optional<std::string>& address);

// Asks the desktop portal on `bus` (half a second at most).
SystemTheme read_system_theme(QDBusConnection& bus);

// The theme that a "color-scheme" value stands for, with GTK_THEME deciding
// when the portal has no preference.
SystemTheme system_theme_of_scheme(std::optional<std::uint32_t> scheme);

// Follows the portal's SettingChanged signal, which Qt has no colour-scheme
// event for on Linux: each change of "org.freedesktop.appearance"
// "color-scheme" reaches `changed` on the thread that runs Qt's events.
// Only signals sent by the portal's owner are delivered.
class PortalSettingsWatcher : public QObject {
    Q_OBJECT

public:
    PortalSettingsWatcher(QDBusConnection bus, std::function<void(SystemTheme)> changed);
    bool watching() const { return watching_; }

public Q_SLOTS:
    void setting_changed(const QDBusMessage& message);

private:
    std::function<void(SystemTheme)> changed_;
    bool watching_ = false;
};

}  // namespace ui_toolkit::qt
