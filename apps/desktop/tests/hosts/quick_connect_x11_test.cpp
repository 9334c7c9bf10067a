// The first session of a new user on a real X server: the header's search
// read as "user@host:port", "연결", the password, "저장 후 접속", against an
// sshd that takes passwords, with a Secret Service to keep the password.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop_on_x.hpp"
#include "on_x_places.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/secret_service.hpp"
#include "test_support/sshd.hpp"

namespace vorlinth_desktop {
namespace {

constexpr const char* kQuickPassword = "quick connect password";

bool quick_file_holds(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && test_support::read_file(file).find(text) != std::string::npos;
}

TEST(QuickConnectOnX11, TheHeaderTargetSavedAndConnectedOpensItsSession) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    auto& keyring = test_support::SecretServiceSession::shared();
    ASSERT_TRUE(keyring.ok()) << keyring.error();
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kQuickPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdOptions options;
    options.replace = {"UsePAM", "PermitRootLogin"};
    options.extra_config = {"UsePAM yes", "PermitRootLogin yes", "PasswordAuthentication yes"};
    options.server_environment = pam.options().env;
    test_support::SshdServer sshd(options);

    testing::DesktopOnXRun run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    std::ofstream(run.data_folder() / "known_hosts")
        << "[127.0.0.1]:" << sshd.port() << ' ' << sshd.host_public_key() << '\n';
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    const auto places = testing::quick_connect_places(target);
    ASSERT_TRUE(places.found());
    const auto &field = places.field, &connect = places.connect, &password = places.password, &save = places.save;

    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    // A point of the page that the dialog's scrim darkens.
    int plain = 0;
    ui_toolkit::Image before;
    const auto brightness = [](ui_toolkit::Color c) { return c.r + c.g + c.b; };
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        plain = brightness(shot.pixel(40, 700));
        before = shot;
        return shot.pixel(28, 25).b > shot.pixel(28, 25).r + 60;
    })) << run.log();
    const auto at = [](const std::optional<ui_toolkit::Rect>& r) {
        return std::pair{static_cast<int>(r->center().x), static_cast<int>(r->center().y)};
    };

    // The header's search takes the keys; once it reads as a target, its
    // "연결" turns the accent's blue.
    const auto connect_blue = [&](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(static_cast<int>(connect->min.x) + 5, at(connect).second);
        return p.b > p.r + 60;
    };
    // The keys follow once the field shows its focus: keys in the click's
    // own frame would go to the field that had it before.
    const auto field_focused = [&](const ui_toolkit::Image& shot) {
        for (int py = static_cast<int>(field->min.y) + 2; py < static_cast<int>(field->max.y) - 2; ++py)
            for (int px = static_cast<int>(field->min.x) + 2; px < static_cast<int>(field->max.x) - 2; ++px) {
                const auto a = before.pixel(px, py), b = shot.pixel(px, py);
                if (a.r != b.r || a.g != b.g || a.b != b.b) return true;
            }
        return false;
    };
    x.click(at(field).first, at(field).second);
    ASSERT_TRUE(run.wait_for_shot(field_focused)) << "the header's search takes the keys";
    ASSERT_TRUE(x.type(target));
    ASSERT_TRUE(run.wait_for_shot(connect_blue)) << "the header reads the target\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-quick-connect-typed-target");
    x.click(at(connect).first, at(connect).second);
    // The dialog's scrim darkens the page.
    const bool dialog =
        run.wait_for_shot([&](const ui_toolkit::Image& shot) { return brightness(shot.pixel(40, 700)) + 60 < plain; });
    testing::keep_screenshot(run.shot(), "x11-quick-connect-opened");
    ASSERT_TRUE(dialog) << "the quick connect dialog opens\n" << run.log();
    // Clicks wait until "저장 후 접속" shows where the window drawn
    // headless has it.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        const int inside = (static_cast<int>(save->width()) - 8) * (static_cast<int>(save->height()) - 8);
        return testing::pixels_where(shot, static_cast<int>(save->min.x) + 4, static_cast<int>(save->min.y) + 4,
                                     static_cast<int>(save->max.x) - 4, static_cast<int>(save->max.y) - 4,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > inside / 2;
    })) << "the dialog settles";
    // The target named the user: the password field, the first one it left
    // empty, has the keyboard.
    ASSERT_TRUE(x.type(kQuickPassword));
    // The password's dots fill the left of its field.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::password_dots_shown(shot, *password);
    })) << "the password is typed";
    testing::keep_screenshot(run.shot(), "x11-quick-connect-dialog");
    x.click(at(save).first, at(save).second);

    EXPECT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << "the saved host's session logged in\n"
        << sshd.log() << "\n"
        << run.log();
    testing::keep_screenshot(run.shot(), "x11-quick-connect-saved");
    // The session's terminal takes a typed line.
    const auto out = run.home / "out.txt";
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return shot.pixel(300, 400).r < 60; }))
        << "the terminal shows";
    EXPECT_TRUE(x.click_until(500, 400, [&] {
        if (!x.type("\necho logged-in > " + out.string() + "\n")) return false;
        return testing::wait_until([&] { return quick_file_holds(out, "logged-in"); }, std::chrono::seconds(5));
    })) << run.log();
    testing::keep_screenshot(run.shot(), "x11-quick-connect-session");
    const std::string hosts = run.cli({"hosts"});
    EXPECT_NE(hosts.find("127.0.0.1"), std::string::npos) << hosts;
}

}  // namespace
}  // namespace vorlinth_desktop
