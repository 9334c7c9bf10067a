#include "vorlinth_app_widgets/os_session_lock.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <atomic>
#include <cstdlib>

namespace vorlinth_app_widgets {

namespace {

struct LockCall {
    const char* service;
    const char* path;
    const char* interface;
};

// The screen saver of the session (KDE, Xfce and others; GNOME answers it
// too), then logind, which signals the session's locker itself. "auto" is
// logind's name for the caller's own session.
constexpr LockCall kScreenSaverLock{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                    "org.freedesktop.ScreenSaver"};
constexpr LockCall kLogindLock{"org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                               "org.freedesktop.login1.Session"};

// A connection of the calling thread's own, named uniquely, so concurrent
// locks never share one and the GUI thread's connections stay untouched.
QDBusConnection open_bus(QDBusConnection::BusType type, const std::string& address, const QString& name) {
    if (!address.empty()) return QDBusConnection::connectToBus(QString::fromStdString(address), name);
    return QDBusConnection::connectToBus(type, name);
}

std::optional<std::string> call_lock(QDBusConnection::BusType type, const std::string& address, const LockCall& target,
                                     std::chrono::milliseconds timeout) {
    static std::atomic<unsigned> connections{0};
    const QString name = QStringLiteral("vorlinth-session-lock-%1").arg(connections.fetch_add(1));
    std::optional<std::string> failure;
    {
        QDBusConnection bus = open_bus(type, address, name);
        if (!bus.isConnected()) {
            const QString why = bus.lastError().message();
            failure = why.isEmpty() ? std::string("no D-Bus connection") : why.toStdString();
        } else {
            const QDBusMessage call = QDBusMessage::createMethodCall(target.service, target.path, target.interface,
                                                                     QStringLiteral("Lock"));
            const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
            if (reply.type() != QDBusMessage::ReplyMessage) {
                failure = reply.errorMessage().isEmpty() ? reply.errorName().toStdString()
                                                         : reply.errorMessage().toStdString();
            }
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return failure;
}

}  // namespace

std::optional<std::string> lock_os_session(const OsSessionLockBuses& buses) {
    // Without an address libdbus would try to start a session bus of its own.
    const bool has_session_bus = !buses.session_bus.empty() || std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr;
    if (has_session_bus && !call_lock(QDBusConnection::SessionBus, buses.session_bus, kScreenSaverLock, buses.timeout))
        return std::nullopt;
    return call_lock(QDBusConnection::SystemBus, buses.system_bus, kLogindLock, buses.timeout);
}

}  // namespace vorlinth_app_widgets
