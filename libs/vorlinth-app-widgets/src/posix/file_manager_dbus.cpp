#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdlib>

#include "vorlinth_app_widgets/file_reveal.hpp"

namespace vorlinth_app_widgets::reveal {

bool show_items_over_dbus(const std::filesystem::path& path, std::chrono::milliseconds timeout) {
    // Without an address libdbus would try to start a bus of its own.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
    // A connection of this thread's own: the reveal runs off the GUI thread.
    static std::atomic<unsigned> connections{0};
    const QString name = QStringLiteral("vorlinth-reveal-%1").arg(connections.fetch_add(1));
    bool shown = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            QDBusMessage call =
                QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                               "org.freedesktop.FileManager1", "ShowItems");
            call << QStringList{QString::fromStdString(file_uri(path))} << QString();
            const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
            shown = reply.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return shown;
}

}  // namespace vorlinth_app_widgets::reveal
