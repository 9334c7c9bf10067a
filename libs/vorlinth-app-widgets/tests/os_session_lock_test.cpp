// Locking the desktop session against fake lock services on private buses:
// the session's screen saver first, logind's session lock after it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "test_support/private_bus.hpp"
#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/os_session_lock.hpp"

namespace vorlinth_app_widgets {
namespace {

using namespace std::chrono_literals;

// Answers Lock on one interface, with success or with a D-Bus error.
class FakeLocker : public QDBusVirtualObject {
public:
    FakeLocker(QString interface, std::optional<QString> refusal) : interface_(std::move(interface)), refusal_(std::move(refusal)) {}
    QString introspect(const QString&) const override { return {}; }
    // False tells QtDBus that the call was not handled here, so only Lock on the expected
    // interface is answered and counted.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != interface_ || message.member() != "Lock") return false;
        // Counted before the reply and for refusals too: calls tells how often the fake was asked,
        // not how often it locked.
        ++calls;
        connection.send(refusal_ ? message.createErrorReply("org.freedesktop.DBus.Error.NotSupported", *refusal_)
                                 : message.createReply());
        return true;
    }
    std::atomic<int> calls{0};

private:
    QString interface_;
    std::optional<QString> refusal_;
};

struct LockService {
    const char* service;
    const char* path;
    const char* interface;
};
constexpr LockService kScreenSaver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                   "org.freedesktop.ScreenSaver"};
// The path ending in session/auto is logind's alias for the caller's own session, so no session id
// has to be looked up.
constexpr LockService kLogind{"org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                              "org.freedesktop.login1.Session"};

class OsSessionLock : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a bus that did not start is
    // reported by its own error.
    void SetUp() override {
        auto app = ui_toolkit::Application::create({.headless = true});
        ASSERT_TRUE(app);
        app_ = std::move(*app);
        ASSERT_TRUE(session_.ready()) << session_.error();
        ASSERT_TRUE(system_.ready()) << system_.error();
    }

    // Serves `locker` under the service's name on `bus`, from this thread's
    // event loop.
    void serve(const test_support::PrivateBus& bus, const LockService& where, FakeLocker& locker) {
        const QString address = QString::fromStdString(bus.address());
        // Qt keeps connections by name and hands back the existing one for a name it knows. The
        // service and the bus address make the name unique, and the tests build the same string to
        // disconnect, so both must change together.
        auto connection = QDBusConnection::connectToBus(address, QString("fake-") + where.service + ":" + address);
        ASSERT_TRUE(connection.isConnected());
        // The object goes in before the name is claimed, so a caller that finds the service also
        // finds the object.
        ASSERT_TRUE(connection.registerVirtualObject(where.path, &locker));
        ASSERT_TRUE(connection.registerService(where.service));
    }

    // The lock blocks its thread; this one serves the fakes meanwhile.
    std::optional<std::string> lock() {
        // std::launch::async forces a real thread. A deferred task would run only inside get(), on
        // the thread that has to serve the fakes.
        auto running = std::async(std::launch::async, [this] {
            return lock_os_session({session_.address(), system_.address(), 10s});
        });
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // Polls without blocking, then handles events for at most 20 ms, so the end of the lock is
        // noticed soon.
        while (running.wait_for(0ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return running.get();
    }

    // Declared first and so destroyed last, after both buses.
    std::unique_ptr<ui_toolkit::Application> app_;
    test_support::PrivateBus session_;
    test_support::PrivateBus system_;
};

TEST_F(OsSessionLock, TheSessionsScreenSaverLocksAndLogindIsNotAsked) {
    FakeLocker saver(kScreenSaver.interface, std::nullopt);
    FakeLocker logind(kLogind.interface, std::nullopt);
    serve(session_, kScreenSaver, saver);
    // logind is there and willing, so its zero calls show that it was not asked, not that it was
    // missing.
    serve(system_, kLogind, logind);
    EXPECT_EQ(lock(), std::nullopt);
    EXPECT_EQ(saver.calls, 1);
    EXPECT_EQ(logind.calls, 0);
}

TEST_F(OsSessionLock, LogindLocksTheCallersSessionWhenTheScreenSaverCannot) {
    // No screen saver at all, then one that refuses.
    for (const bool saver_present : {false, true}) {
        SCOPED_TRACE(saver_present);
        FakeLocker saver(kScreenSaver.interface, QString("locking is not supported here"));
        FakeLocker logind(kLogind.interface, std::nullopt);
        if (saver_present) serve(session_, kScreenSaver, saver);
        serve(system_, kLogind, logind);
        EXPECT_EQ(lock(), std::nullopt);
        EXPECT_EQ(saver.calls, saver_present ? 1 : 0);
        EXPECT_EQ(logind.calls, 1);
        // The connections outlive serve() because Qt holds them by name. The fakes die with this
        // pass and the next one uses the same names, so both are dropped here; for a name never
        // connected this does nothing.
        QDBusConnection::disconnectFromBus(QString("fake-") + kScreenSaver.service + ":" +
                                           QString::fromStdString(session_.address()));
        QDBusConnection::disconnectFromBus(QString("fake-") + kLogind.service + ":" +
                                           QString::fromStdString(system_.address()));
    }
}

TEST_F(OsSessionLock, WithNoLockerTheSystemsReasonComesBack) {
    FakeLocker logind(kLogind.interface, QString("Access denied to locking"));
    serve(system_, kLogind, logind);
    const auto refused = lock();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "Access denied to locking");

    // Closing the connection gives up the service name, so the next lock finds nobody on either
    // bus.
    QDBusConnection::disconnectFromBus(QString("fake-") + kLogind.service + ":" +
                                       QString::fromStdString(system_.address()));
    const auto nobody = lock();
    ASSERT_TRUE(nobody);
    EXPECT_NE(nobody->find("org.freedesktop.login1"), std::string::npos) << *nobody;
}

}  // namespace
}  // namespace vorlinth_app_widgets
