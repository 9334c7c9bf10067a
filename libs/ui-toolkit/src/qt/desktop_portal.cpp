// The desktop's light or dark wish: asked once when the application starts,
// then followed through the portal's change signal.
#include "qt/desktop_portal.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <cstdlib>

#include "ui_toolkit/system_theme.hpp"

namespace ui_toolkit::qt {
namespace {

constexpr const char* portal = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";

std::optional<std::uint32_t> color_scheme_of(QVariant v) {
    // Older portals wrap the value in one more variant.
    for (int i = 0; i < 2 && v.canConvert<QDBusVariant>(); ++i)
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const std::uint32_t scheme = v.toUInt(&ok);
    return ok ? std::optional(scheme) : std::nullopt;
}

std::optional<std::uint32_t> portal_color_scheme(QDBusConnection& bus) {
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(portal)) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(portal, portal_path, settings_interface, "Read");
    call << QString("org.freedesktop.appearance") << QString("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return color_scheme_of(reply.arguments().front());
}

}  // namespace

std::optional<QDBusConnection> settings_bus(const std::optional<std::string>& address) {
    if (address) {
        const QString a = QString::fromStdString(*address);
        return QDBusConnection::connectToBus(a, "vorlinth-settings:" + a);
    }
    // Without an address libdbus would try to start a bus of its own.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return std::nullopt;
    return QDBusConnection::sessionBus();
}

SystemTheme system_theme_of_scheme(std::optional<std::uint32_t> scheme) {
    const char* gtk = std::getenv("GTK_THEME");
    return system_theme_from(scheme, gtk ? gtk : "");
}

SystemTheme read_system_theme(QDBusConnection& bus) {
    return system_theme_of_scheme(portal_color_scheme(bus));
}

PortalSettingsWatcher::PortalSettingsWatcher(QDBusConnection bus, std::function<void(SystemTheme)> changed)
    : changed_(std::move(changed)) {
    // Naming the portal as the sender makes QtDBus drop the same signal
    // from anyone else on the bus.
    watching_ = bus.isConnected() &&
                bus.connect(portal, portal_path, settings_interface, "SettingChanged", this,
                            SLOT(setting_changed(QDBusMessage)));
}

// The whole message rather than typed arguments: QtDBus refuses a slot
// typed with QDBusVariant in a process that has not yet demarshalled one.
void PortalSettingsWatcher::setting_changed(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() != 3 || args[0].toString() != "org.freedesktop.appearance" || args[1].toString() != "color-scheme")
        return;
    changed_(system_theme_of_scheme(color_scheme_of(args[2])));
}

}  // namespace ui_toolkit::qt
