// The desktop's light or dark setting, read at start and followed while the
// application runs, against a fake desktop portal on a private bus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "test_support/private_bus.hpp"
#include "test_support/scoped_env.hpp"
#include "ui_toolkit/application.hpp"

namespace ui_toolkit {
namespace {

const QString kThemePortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// The portal's Settings interface: Read answers the scheme it holds, the way
// current portals do (a variant holding a variant holding the number).
class FakeSettingsPortal : public QDBusVirtualObject {
public:
    explicit FakeSettingsPortal(std::uint32_t scheme) : scheme_(scheme) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != "org.freedesktop.portal.Settings" || message.member() != "Read") return false;
        const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant(scheme_.load())));
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        return true;
    }

private:
    std::atomic<std::uint32_t> scheme_;
};

QDBusMessage setting_changed(const QString& group, const QString& key, std::uint32_t value) {
    QDBusMessage signal = QDBusMessage::createSignal(kThemePortalPath, "org.freedesktop.portal.Settings", "SettingChanged");
    signal << group << key << QVariant::fromValue(QDBusVariant(QVariant(value)));
    return signal;
}

class SystemThemeWatchTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus_.ready()) << bus_.error(); }

    // A connection of its own, as another process would have.
    QDBusConnection connect(const char* name) {
        const QString address = QString::fromStdString(bus_.address());
        auto c = QDBusConnection::connectToBus(address, QString(name) + ":" + address);
        EXPECT_TRUE(c.isConnected());
        return c;
    }

    // The portal answers on a thread of its own: reading the setting at
    // start blocks the calling thread until the answer comes.
    void serve_portal(QDBusConnection& c, FakeSettingsPortal& portal) {
        if (!portal_thread_.isRunning()) portal_thread_.start();
        portal.moveToThread(&portal_thread_);
        ASSERT_TRUE(c.registerVirtualObject(kThemePortalPath, &portal));
        ASSERT_TRUE(c.registerService("org.freedesktop.portal.Desktop"));
    }

    std::unique_ptr<Application> make_app() {
        auto app = Application::create({.headless = true, .settings_bus = bus_.address()});
        EXPECT_TRUE(app.has_value());
        return app ? std::move(*app) : nullptr;
    }

    // Runs the frame loop until `done`, within a generous deadline.
    static bool step_until(Application& app, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            app.step();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    void TearDown() override {
        portal_thread_.quit();
        portal_thread_.wait();
    }

    // The portal decides here, not the desktop the tests run on.
    const test_support::ScopedEnv no_gtk_theme_{"GTK_THEME", std::nullopt};
    test_support::PrivateBus bus_;
    QThread portal_thread_;
};

TEST_F(SystemThemeWatchTest, TheSettingReadAtStartIsTheOnePortalHolds) {
    for (const auto& [scheme, theme] : {std::pair{1u, SystemTheme::Dark}, std::pair{2u, SystemTheme::Light}}) {
        SCOPED_TRACE(scheme);
        auto portal_bus = connect(scheme == 1u ? "portal-dark" : "portal-light");
        FakeSettingsPortal portal(scheme);
        serve_portal(portal_bus, portal);
        auto app = make_app();
        ASSERT_TRUE(app);
        EXPECT_EQ(app->system_theme(), theme);
        portal_bus.unregisterService("org.freedesktop.portal.Desktop");
        portal_bus.unregisterObject(kThemePortalPath);
    }
}

TEST_F(SystemThemeWatchTest, ALaterChangeReachesTheNextFrameOfEveryWindow) {
    // No portal at start: the setting is unknown until the portal says.
    auto app = make_app();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->system_theme(), SystemTheme::Unknown);
    SystemTheme seen = SystemTheme::Unknown;
    int frames = 0;
    app->open_window({.title = "theme", .size = {200, 100}}, [&](Ui& ui) {
        seen = ui.viewport().system_theme;
        ++frames;
    });
    app->step(true);

    auto portal_bus = connect("portal-later");
    FakeSettingsPortal portal(0);
    serve_portal(portal_bus, portal);
    const int before = frames;
    portal_bus.send(setting_changed("org.freedesktop.appearance", "color-scheme", 1));
    // No input: the change itself asks for the frame.
    ASSERT_TRUE(step_until(*app, [&] { return seen == SystemTheme::Dark; }));
    EXPECT_GT(frames, before);
    EXPECT_EQ(app->system_theme(), SystemTheme::Dark);

    portal_bus.send(setting_changed("org.freedesktop.appearance", "color-scheme", 2));
    ASSERT_TRUE(step_until(*app, [&] { return seen == SystemTheme::Light; }));
}

TEST_F(SystemThemeWatchTest, OtherSettingsAndOtherSendersLeaveTheThemeAlone) {
    auto portal_bus = connect("portal-others");
    FakeSettingsPortal portal(2);
    serve_portal(portal_bus, portal);
    auto app = make_app();
    ASSERT_TRUE(app);
    ASSERT_EQ(app->system_theme(), SystemTheme::Light);

    // A program that is not the portal sends the same signal, and the
    // portal changes other settings; its own "no preference" comes last
    // (unknown without a GTK theme). The bus round trip makes the stranger's
    // signal reach the application before the portal's.
    auto stranger = connect("stranger");
    stranger.send(setting_changed("org.freedesktop.appearance", "color-scheme", 1));
    stranger.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "GetId"));
    portal_bus.send(setting_changed("org.freedesktop.appearance", "accent-color", 1));
    portal_bus.send(setting_changed("org.gnome.desktop.interface", "color-scheme", 1));
    portal_bus.send(setting_changed("org.freedesktop.appearance", "color-scheme", 0));
    bool saw_dark = false;
    ASSERT_TRUE(step_until(*app, [&] {
        saw_dark = saw_dark || app->system_theme() == SystemTheme::Dark;
        return app->system_theme() == SystemTheme::Unknown;
    }));
    EXPECT_FALSE(saw_dark);
}

}  // namespace
}  // namespace ui_toolkit
