/*
 * Runs the file dialog against a scripted desktop portal on a private D-Bus. A test scripts the
 * portal's answer, starts a dialog from a request and turns Qt's event loop, which delivers the
 * call to the fake and brings its reply and Response signal back until poll() yields an answer.
 * The calls recorded on the way show what was sent over the bus. One test leaves the portal out
 * and expects zenity to be used instead.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QStringList>
#include <fstream>

#include "file_dialog_fakes.hpp"
#include "test_support/private_bus.hpp"
#include "test_support/process.hpp"
#include "ui_toolkit/application.hpp"

namespace vorlinth_app_widgets {
namespace {

using file_dialog_fakes::FakeZenity;
using file_dialog_fakes::WakeCounter;

const QString kFakePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// "name:kind:pattern,kind:pattern;..." of an "a(sa(us))" argument.
std::string filters_text(const QDBusArgument& argument) {
    std::string text;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        // The begin and end calls have to follow the nesting of the signature, since each read
        // moves the argument's position on. Every pattern ends in a comma and every filter in a
        // semicolon, the last ones included, so one CSV filter gives "CSV:0:*.csv,;".
        argument.beginStructure();
        argument >> name;
        text += name.toStdString() + ":";
        argument.beginArray();
        while (!argument.atEnd()) {
            uint kind = 0;
            QString pattern;
            argument.beginStructure();
            argument >> kind >> pattern;
            argument.endStructure();
            text += std::to_string(kind) + ":" + pattern.toStdString() + ",";
        }
        argument.endArray();
        argument.endStructure();
        text += ";";
    }
    argument.endArray();
    return text;
}

// What the fake portal was asked.
struct PortalCall {
    std::string method;
    std::string title;
    std::string filters;
    std::string filters_signature;
    std::string current_filter_signature;
    // These two stay nullopt when the option was not sent, which is different from being sent
    // empty. The folder is kept as raw bytes so that its closing zero byte can be checked.
    std::optional<QByteArray> current_folder;
    std::optional<std::string> current_name;
    bool directory = false;
};

// The desktop portal's file chooser as a script: it records each call,
// answers with the request's path and, unless told to hold, sends the
// scripted Response at once. It records Close calls on request objects.
class FakePortal : public QDBusVirtualObject {
public:
    struct Script {
        // With hold the call still gets its reply with the request's path, but no Response
        // follows, so the dialog stays open.
        bool hold = false;
        uint code = 0;
        QStringList uris;
    };

    QString introspect(const QString&) const override { return {}; }

    // Returning true tells Qt that the message was dealt with; after false Qt answers the caller
    // itself with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() == "org.freedesktop.portal.Request" && message.member() == "Close") {
            std::lock_guard lock(mutex_);
            closed_.push_back(message.path().toStdString());
            connection.send(message.createReply());
            return true;
        }
        // The count is checked before the title and the options are read from positions 1 and 2.
        if (message.interface() != "org.freedesktop.portal.FileChooser" || message.arguments().size() != 3)
            return false;
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(2));
        PortalCall call;
        call.method = message.member().toStdString();
        call.title = message.arguments().at(1).toString().toStdString();
        if (options.contains("filters")) {
            const auto filters = options.value("filters").value<QDBusArgument>();
            // The signature has to be taken before filters_text walks the argument, because
            // currentSignature describes what lies at the current position.
            call.filters_signature = filters.currentSignature().toStdString();
            call.filters = filters_text(filters);
        }
        if (options.contains("current_filter"))
            call.current_filter_signature =
                options.value("current_filter").value<QDBusArgument>().currentSignature().toStdString();
        if (options.contains("current_folder")) call.current_folder = options.value("current_folder").toByteArray();
        if (options.contains("current_name"))
            call.current_name = options.value("current_name").toString().toStdString();
        call.directory = options.value("directory").toBool();

        // The path follows the portal's convention, by which a caller can work it out before the
        // reply arrives: the sender's bus name without its colon and with dots turned into
        // underscores, then the caller's token. Sender ":1.42" with token "t" gives
        // ".../request/1_42/t".
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString request = kFakePortalPath + "/request/" + sender + "/" + options.value("handle_token").toString();
        Script script;
        {
            // The script is copied in the same locked step that records the call, so the messages
            // below are sent without holding the mutex.
            std::lock_guard lock(mutex_);
            calls_.push_back(call);
            script = script_;
            last_request_ = request.toStdString();
        }
        // The reply goes out before the Response on the same connection, so the caller receives
        // them in that order.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        if (!script.hold) {
            QDBusMessage response = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
            response << script.code << QVariantMap{{"uris", script.uris}};
            connection.send(response);
        }
        return true;
    }

    void script(Script script) {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }
    std::vector<PortalCall> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> closed() {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    std::string last_request() {
        std::lock_guard lock(mutex_);
        return last_request_;
    }

private:
    std::mutex mutex_;
    Script script_;
    std::vector<PortalCall> calls_;
    std::vector<std::string> closed_;
    std::string last_request_;
};

// A private bus (dbus-daemon on a socket in a temporary folder) and, on it,
// the fake portal, served by this process's event loop.
class PortalFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto app = ui_toolkit::Application::create({.headless = true});
        ASSERT_TRUE(app);
        app_ = std::move(*app);
        ASSERT_TRUE(bus_.ready()) << bus_.error();
        address_ = bus_.address();
    }

    void serve_portal() {
        const QString address = QString::fromStdString(address_);
        // Qt keeps connections by name and returns the existing one when a name is used again, so
        // the name includes the address to tie it to this bus. The connection stays open under
        // that name after the local handle is gone.
        auto service = QDBusConnection::connectToBus(address, "fake-portal:" + address);
        ASSERT_TRUE(service.isConnected());
        // SubPath also routes calls on paths below the portal's to this object, which is how Close
        // on a request path reaches it. The object is registered before the service name, so
        // whoever sees the name finds the object in place.
        ASSERT_TRUE(service.registerVirtualObject(kFakePortalPath, &portal_, QDBusConnection::SubPath));
        ASSERT_TRUE(service.registerService("org.freedesktop.portal.Desktop"));
    }

    // The zenity path names a program that does not exist, so a portal test cannot pass by way of
    // a zenity installed on the machine.
    FileDialogOptions options() { return {wake_.callback(), address_, (zenity_.folder() / "missing-zenity").string()}; }

    // Runs the event loop, as the frame loop does, until the dialog answers.
    std::optional<FileDialogAnswer> answer_of(FileDialog& dialog) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (auto answer = dialog.poll()) return answer;
        }
        return std::nullopt;
    }

    // Returns without a failure when the 20 seconds run out, so callers check their condition
    // again afterwards.
    void run_events_until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // Members are destroyed in reverse order, so the application outlives the bus, the portal and
    // the counter. The dialogs are locals of the tests and go before all of these, which matters
    // because their wake-up callback points into wake_.
    std::unique_ptr<ui_toolkit::Application> app_;
    test_support::PrivateBus bus_;
    std::string address_;
    FakePortal portal_;
    FakeZenity zenity_;
    WakeCounter wake_;
};

TEST_F(PortalFileDialogTest, SaveRequestReachesThePortalAndTheChosenFileComesBack) {
    serve_portal();
    test_support::TempDir start("vorlinth-portal-start");
    // The address is percent-encoded: %20 is a space and %E2%80%94 the three UTF-8 bytes of one
    // dash. The path expected below has them decoded.
    portal_.script({false, 0, {"file:///home/me/two%20words%20%E2%80%94%20hosts.csv"}});
    auto dialog = FileDialogRequest::save("호스트 내보내기…")
                      .filter("CSV", {"csv"})
                      .filter("모든 파일", {"*"})
                      .start_at(start.path() / "Vorlinth-hosts.csv")
                      .to_native(options());
    const auto answer = answer_of(dialog);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, std::filesystem::path("/home/me/two words \u2014 hosts.csv"));
    EXPECT_GE(wake_.count(), 1);

    const auto calls = portal_.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SaveFile");
    EXPECT_EQ(calls[0].title, "호스트 내보내기");
    EXPECT_EQ(calls[0].filters_signature, "a(sa(us))");
    // The extension "csv" is sent as the pattern "*.csv", while "*" goes out unchanged.
    EXPECT_EQ(calls[0].filters, "CSV:0:*.csv,;모든 파일:0:*,;");
    EXPECT_EQ(calls[0].current_filter_signature, "(sa(us))");
    const std::string folder = start.path().string();
    // The folder is sent with its closing zero byte, hence size() + 1 bytes taken from c_str().
    EXPECT_EQ(calls[0].current_folder, QByteArray(folder.c_str(), static_cast<qsizetype>(folder.size() + 1)));
    EXPECT_EQ(calls[0].current_name, "Vorlinth-hosts.csv");
    EXPECT_FALSE(calls[0].directory);
}

TEST_F(PortalFileDialogTest, AnswersThatChooseNothingGiveNone) {
    serve_portal();
    struct Case {
        FakePortal::Script script;
        std::optional<std::filesystem::path> path;
    } const cases[] = {
        {{false, 1, {}}, std::nullopt},                                  // cancelled
        {{false, 2, {"file:///tmp/x"}}, std::nullopt},                   // ended some other way
        {{false, 0, {}}, std::nullopt},                                  // no file
        {{false, 0, {"https://example.invalid/x.json"}}, std::nullopt},  // not a file here
        {{false, 0, {"file://otherhost/x.json"}}, std::nullopt},
        {{false, 0, {"file:///tmp/%FF.json", "file:///tmp/b"}}, "/tmp/\xff.json"},
    };
    for (const auto& c : cases) {
        portal_.script(c.script);
        auto dialog = FileDialogRequest::open("작업 공간 가져오기").filter("JSON", {"json"}).to_native(options());
        const auto answer = answer_of(dialog);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->path, c.path);
    }
    const auto calls = portal_.calls();
    // The fake keeps its calls for the whole loop, so the total shows that each case made exactly
    // one request.
    ASSERT_EQ(calls.size(), std::size(cases));
    EXPECT_EQ(calls[0].method, "OpenFile");
    EXPECT_FALSE(calls[0].current_name);
    EXPECT_FALSE(calls[0].current_folder);
}

TEST_F(PortalFileDialogTest, FolderPickAsksForADirectory) {
    serve_portal();
    portal_.script({false, 0, {"file:///srv/backups"}});
    auto dialog = FileDialogRequest::pick_folder("폴더 고르기…").to_native(options());
    const auto answer = answer_of(dialog);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, std::filesystem::path("/srv/backups"));
    ASSERT_EQ(portal_.calls().size(), 1u);
    EXPECT_EQ(portal_.calls()[0].method, "OpenFile");
    // A folder pick uses the same method as opening a file; the directory option is what tells
    // them apart.
    EXPECT_TRUE(portal_.calls()[0].directory);
}

TEST_F(PortalFileDialogTest, DroppingAnOpenDialogClosesThePortalRequest) {
    serve_portal();
    portal_.script({true, 0, {}});
    std::optional<FileDialog> dialog = FileDialogRequest::open("열기").to_native(options());
    run_events_until([&] { return !portal_.calls().empty(); });
    ASSERT_EQ(portal_.calls().size(), 1u);
    // The window goes on drawing frames while the dialog is open.
    for (int frame = 0; frame < 3; ++frame) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(dialog->poll());
    }
    // Destroying the dialog is what cancels it. The Close must name the very request path the fake
    // handed out, and no wake-up may follow, since there is no answer to collect.
    dialog.reset();
    run_events_until([&] { return !portal_.closed().empty(); });
    EXPECT_EQ(portal_.closed(), std::vector<std::string>{portal_.last_request()});
    EXPECT_EQ(wake_.count(), 0);
}

TEST_F(PortalFileDialogTest, ZenityTakesOverWhereNoPortalAnswers) {
    // The bus is up, but nothing owns the portal's name.
    zenity_.script("/home/me/picked.csv\n", 0);
    auto options = this->options();
    // Replaces the missing program of the fixture's options with the scripted one, which prints a
    // path and exits with 0.
    options.zenity = zenity_.program().string();
    auto dialog = FileDialogRequest::open("호스트 가져오기…").filter("CSV", {"csv"}).to_native(options);
    const auto answer = answer_of(dialog);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->path, std::filesystem::path("/home/me/picked.csv"));
    // Zenity gets the title without its ellipsis, like the portal, and the filter as its name, a
    // bar and the pattern.
    EXPECT_EQ(zenity_.arguments(),
              (std::vector<std::string>{"--file-selection", "--title=호스트 가져오기", "--file-filter=CSV | *.csv"}));
}

}  // namespace
}  // namespace vorlinth_app_widgets
