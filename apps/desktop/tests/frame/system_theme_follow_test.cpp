// The desktop's light or dark setting changed while the window runs, sent by
// a fake desktop portal on a private bus.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <cstdlib>

#include "frame_window.hpp"
#include "test_support/private_bus.hpp"
#include "test_support/scoped_env.hpp"

namespace vorlinth_desktop {
namespace {

TEST(SystemThemeFollow, ADarkSettingFromThePortalRestylesTheRunningWindow) {
    // The portal decides, not the desktop the tests run on.
    const test_support::ScopedEnv no_gtk_theme("GTK_THEME", std::nullopt);
    test_support::PrivateBus bus;
    ASSERT_TRUE(bus.ready()) << bus.error();
    auto platform = ui_toolkit::Application::create({.headless = true, .settings_bus = bus.address()});
    ASSERT_TRUE(platform);
    testing::FrameWindow w(1280, {}, std::move(*platform));
    w.frame();
    ASSERT_EQ(w.app->intake.applied_dark, false) << "no portal yet: the automatic theme is light";
    const auto light = w.presented();
    ASSERT_GT(light.width, 0);

    const QString address = QString::fromStdString(bus.address());
    auto portal = QDBusConnection::connectToBus(address, "fake-theme-portal:" + address);
    ASSERT_TRUE(portal.registerService("org.freedesktop.portal.Desktop"));
    QDBusMessage changed = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                                      "org.freedesktop.portal.Settings", "SettingChanged");
    changed << QString("org.freedesktop.appearance") << QString("color-scheme")
            << QVariant::fromValue(QDBusVariant(QVariant(1u)));
    portal.send(changed);

    // Frames run only when asked for: the change itself must ask.
    ASSERT_TRUE(testing::wait_until([&] {
        w.platform().step();
        return w.app->intake.applied_dark == true;
    }));
    w.frame();
    const auto dark = w.presented();
    // The window's background, away from any text.
    const auto luminance = [](const ui_toolkit::Image& image, int x, int y) {
        const ui_toolkit::Color c = image.pixel(x, y);
        return (c.r + c.g + c.b) / 3;
    };
    const int x = light.width - 40;
    const int y = light.height - 60;
    EXPECT_GT(luminance(light, x, y), 180);
    EXPECT_LT(luminance(dark, x, y), 80);
}

}  // namespace
}  // namespace vorlinth_desktop
