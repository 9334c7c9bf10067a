// The desktop's light or dark wish, asked once when the application starts.
#include "qt/desktop_portal.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>
#include <cstdlib>

#include "ui_toolkit/system_theme.hpp"

namespace ui_toolkit::qt {
namespace {

constexpr const char* portal = "org.freedesktop.portal.Desktop";

std::optional<std::uint32_t> portal_color_scheme() {
    // Without an address libdbus would try to start a bus of its own.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(portal)) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(portal, "/org/freedesktop/portal/desktop",
                                                      "org.freedesktop.portal.Settings", "Read");
    call << QString("org.freedesktop.appearance") << QString("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    // Older portals wrap the value in one more variant.
    QVariant v = reply.arguments().front();
    for (int i = 0; i < 2 && v.canConvert<QDBusVariant>(); ++i)
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const std::uint32_t scheme = v.toUInt(&ok);
    return ok ? std::optional(scheme) : std::nullopt;
}

}  // namespace

SystemTheme read_system_theme() {
    const char* gtk = std::getenv("GTK_THEME");
    return system_theme_from(portal_color_scheme(), gtk ? gtk : "");
}

}  // namespace ui_toolkit::qt
