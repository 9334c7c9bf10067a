// The desktop portal's file chooser: the dialog runs in the portal's process,
// and its answer comes back as a signal that the event loop delivers, so the
// window keeps drawing while it is open.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QUrl>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "file_dialog_backend.hpp"
#include "posix/portal_response_receiver.hpp"

namespace vorlinth_app_widgets::portal_wire {

// The portal's filter: a name and its rules, each a glob (kind 0) or a MIME
// type (kind 1); on the wire "(sa(us))".
struct FilterRule {
    uint kind = 0;
    QString pattern;
};
struct Filter {
    QString name;
    QList<FilterRule> rules;
};

QDBusArgument& operator<<(QDBusArgument& argument, const FilterRule& rule) {
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, FilterRule& rule) {
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const Filter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Filter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

}  // namespace vorlinth_app_widgets::portal_wire

Q_DECLARE_METATYPE(vorlinth_app_widgets::portal_wire::FilterRule)
Q_DECLARE_METATYPE(vorlinth_app_widgets::portal_wire::Filter)

namespace vorlinth_app_widgets {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

void register_portal_types() {
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<portal_wire::FilterRule>();
        qDBusRegisterMetaType<QList<portal_wire::FilterRule>>();
        qDBusRegisterMetaType<portal_wire::Filter>();
        qDBusRegisterMetaType<QList<portal_wire::Filter>>();
    });
}

QString qt_text(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

portal_wire::Filter portal_filter(const FileDialogFilter& filter) {
    portal_wire::Filter out{qt_text(filter.name), {}};
    for (const auto& extension : filter.extensions)
        out.rules.push_back({0, extension == "*" ? QStringLiteral("*") : "*." + qt_text(extension)});
    return out;
}

QVariantMap portal_options(const FileDialogRequest& request, const QString& token) {
    QVariantMap options;
    options.insert("handle_token", token);
    options.insert("modal", true);
    if (request.kind() == FileDialogKind::PickFolder) options.insert("directory", true);
    if (!request.filters().empty()) {
        QList<portal_wire::Filter> filters;
        for (const auto& filter : request.filters())
            filters.push_back(portal_filter(filter));
        // The first filter is the one shown, as on the other systems.
        options.insert("current_filter", QVariant::fromValue(filters.front()));
        options.insert("filters", QVariant::fromValue(filters));
    }
    if (request.start_folder()) {
        // A byte string ending in NUL: folder names need not be UTF-8.
        const std::string& folder = request.start_folder()->native();
        options.insert("current_folder", QByteArray(folder.c_str(), static_cast<qsizetype>(folder.size() + 1)));
    }
    if (request.kind() == FileDialogKind::SaveFile && request.file_name())
        options.insert("current_name", qt_text(*request.file_name()));
    return options;
}

// The first of the chosen "file" URIs as a path of this machine.
std::optional<std::filesystem::path> portal_chosen_path(const QVariantMap& results) {
    const QStringList uris = results.value("uris").toStringList();
    if (uris.isEmpty()) return std::nullopt;
    const QUrl url(uris.front(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "file") return std::nullopt;
    if (!url.host().isEmpty() && url.host() != "localhost") return std::nullopt;
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    return std::filesystem::path(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Where the portal puts the request object for a token of this connection.
QString portal_request_path(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    if (sender.startsWith(':')) sender.remove(0, 1);
    sender.replace('.', '_');
    return kPortalPath + "/request/" + sender + "/" + token;
}

QString next_portal_token() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("vorlinth%1_%2").arg(::getpid()).arg(counter.fetch_add(1));
}

class PortalFileDialog final : public FileDialogBackend {
public:
    PortalFileDialog(QDBusConnection bus, const FileDialogRequest& request, std::function<void()> wake)
        : bus_(std::move(bus)), wake_(std::move(wake)), receiver_(std::make_unique<PortalResponseReceiver>()) {
        register_portal_types();
        receiver_->on_response = [this](uint code, const QVariantMap& results) {
            if (outcome_) return;
            // 1 is a cancel, 2 a dialog ended some other way.
            finish(FileDialogOutcome::answered(code == 0 ? portal_chosen_path(results) : std::nullopt));
        };
        const QString token = next_portal_token();
        // Listening before asking: the answer may come before the reply.
        subscribe(portal_request_path(bus_, token));
        QDBusMessage call =
            QDBusMessage::createMethodCall(kPortalService, kPortalPath, "org.freedesktop.portal.FileChooser",
                                           request.kind() == FileDialogKind::SaveFile ? "SaveFile" : "OpenFile");
        call << QString() << qt_text(request.title()) << portal_options(request, token);
        watcher_ = std::make_unique<QDBusPendingCallWatcher>(bus_.asyncCall(call));
        QObject::connect(watcher_.get(), &QDBusPendingCallWatcher::finished, receiver_.get(),
                         [this](QDBusPendingCallWatcher* watcher) { call_answered(*watcher); });
    }

    ~PortalFileDialog() override {
        if (!outcome_ && !handle_.isEmpty()) {
            // Dropped while open: the portal closes its dialog.
            bus_.send(QDBusMessage::createMethodCall(kPortalService, handle_, kRequestInterface, "Close"));
        }
        unsubscribe();
    }

    std::optional<FileDialogOutcome> poll() override { return outcome_; }

private:
    void call_answered(const QDBusPendingCall& call) {
        if (outcome_) return;
        const QDBusPendingReply<QDBusObjectPath> reply = call;
        if (reply.isError()) {
            // No portal, or one without a file chooser.
            finish(FileDialogOutcome::not_shown());
            return;
        }
        // Portals before version 0.9 chose the request's path themselves.
        const QString path = reply.value().path();
        if (path != handle_) {
            unsubscribe();
            subscribe(path);
        }
    }

    void subscribe(const QString& path) {
        handle_ = path;
        bus_.connect(kPortalService, handle_, kRequestInterface, "Response", receiver_.get(),
                     SLOT(response(uint, QVariantMap)));
    }

    void unsubscribe() {
        if (handle_.isEmpty()) return;
        bus_.disconnect(kPortalService, handle_, kRequestInterface, "Response", receiver_.get(),
                        SLOT(response(uint, QVariantMap)));
    }

    void finish(FileDialogOutcome outcome) {
        outcome_ = std::move(outcome);
        unsubscribe();
        handle_.clear();
        if (wake_) wake_();
    }

    QDBusConnection bus_;
    std::function<void()> wake_;
    std::unique_ptr<PortalResponseReceiver> receiver_;
    std::unique_ptr<QDBusPendingCallWatcher> watcher_;
    QString handle_;
    std::optional<FileDialogOutcome> outcome_;
};

std::optional<QDBusConnection> portal_bus(const std::string& address) {
    // The signals are delivered by the application's event loop.
    if (!QCoreApplication::instance()) return std::nullopt;
    if (address.empty()) {
        // Without an address libdbus would try to start a bus of its own.
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return std::nullopt;
        QDBusConnection bus = QDBusConnection::sessionBus();
        return bus.isConnected() ? std::optional(bus) : std::nullopt;
    }
    const QString qt_address = qt_text(address);
    QDBusConnection bus = QDBusConnection::connectToBus(qt_address, "vorlinth-file-dialog:" + qt_address);
    return bus.isConnected() ? std::optional(bus) : std::nullopt;
}

}  // namespace

std::unique_ptr<FileDialogBackend> start_portal_file_dialog(const FileDialogRequest& request,
                                                            const FileDialogOptions& options) {
    auto bus = portal_bus(options.portal_bus_address);
    if (!bus) return std::make_unique<UnavailableFileDialog>();
    return std::make_unique<PortalFileDialog>(std::move(*bus), request, options.wake);
}

}  // namespace vorlinth_app_widgets
