// A new user's first session in the built program, through X input alone:
// the header's search read as "user@127.0.0.1:PORT", "연결", the password,
// "저장 후 접속", against a test sshd that takes passwords. The shell's
// prompt shows in the tab and a typed `echo` runs there; the host is on the
// hosts screen without a restart; its password is in the Secret Service and
// in no file the program keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "connection_steps.hpp"
#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace first_session_scenario_x11_test {

constexpr const char* kFirstSessionPassword = "first session password";

bool first_session_file_holds(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && test_support::read_file(file).find(text) != std::string::npos;
}

// Pixels of a rectangle that are dark text on the light page.
int first_session_ink(const ui_toolkit::Image& shot, const ui_toolkit::Rect& r) {
    return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y), static_cast<int>(r.max.x),
                                 static_cast<int>(r.max.y), [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; });
}

TEST(FirstSessionScenarioOnX11, QuickConnectSavesTheHostRunsAShellAndKeepsThePasswordOnlyInTheSecretService) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kFirstSessionPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario("first-session");
    auto& run = scenario.run;
    // The test server's key is trusted already: asking for an unknown key is
    // a scenario of its own.
    std::filesystem::create_directories(run.data_folder());
    std::ofstream(run.data_folder() / "known_hosts")
        << "[127.0.0.1]:" << sshd.port() << ' ' << sshd.host_public_key() << '\n';

    const auto places = testing::quick_connect_places(target);
    ASSERT_TRUE(places.found());
    const auto &field = places.field, &connect = places.connect, &password = places.password, &save = places.save;

    ASSERT_TRUE(scenario.start());
    auto& x = *run.x;
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    scenario.shoot("started");

    // Once the search reads as a target its "연결" turns the accent's blue.
    const auto connect_blue = [&](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(static_cast<int>(connect->min.x) + 5, static_cast<int>(connect->center().y));
        return p.b > p.r + 60;
    };
    ASSERT_TRUE(scenario.type_into(field, target)) << scenario.log();
    ASSERT_TRUE(run.wait_for_shot(connect_blue)) << "the header reads the target\n" << scenario.log();
    scenario.shoot("target-typed");

    // The dialog is up once "저장 후 접속" shows blue where the headless
    // window has it.
    const auto save_shown = [&](const ui_toolkit::Image& shot) {
        const int inside = (static_cast<int>(save->width()) - 8) * (static_cast<int>(save->height()) - 8);
        return testing::pixels_where(shot, static_cast<int>(save->min.x) + 4, static_cast<int>(save->min.y) + 4,
                                     static_cast<int>(save->max.x) - 4, static_cast<int>(save->max.y) - 4,
                                     [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > inside / 2;
    };
    ASSERT_TRUE(scenario.click_until(connect, save_shown)) << "\"연결\" opens the dialog\n" << scenario.log();
    // The target named the user: the password field, the first one it left
    // empty, has the keyboard.
    ASSERT_TRUE(x.type(kFirstSessionPassword));
    // Saved only once every character is in: on a busy machine the program
    // may still be taking the last ones in when the first dots show.
    const std::size_t length = std::string_view(kFirstSessionPassword).size();
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::password_dots_counted(shot, *password) == length;
    })) << "the password is typed whole: " << testing::password_dots_counted(run.shot(), *password) << " of " << length
        << " dots";
    scenario.shoot("password-typed");
    x.click(static_cast<int>(save->center().x), static_cast<int>(save->center().y));

    ASSERT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << "the saved host's session logs in\n"
        << sshd.log() << "\n"
        << scenario.log();
    // The terminal's dark page fills the tab.
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return shot.pixel(300, 400).r < 60; }))
        << "the terminal shows";
    // The shell's prompt: light text on the terminal's dark page.
    const auto prompt_ink = [](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, 0, 90, shot.width, shot.height - 40,
                                     [](ui_toolkit::Color c) { return c.r + c.g + c.b > 500; });
    };
    EXPECT_TRUE(run.wait_for_shot(testing::connection_steps::terminal_text_shown))
        << "the shell's prompt shows\n"
        << scenario.log();
    scenario.shoot("prompt");

    // A typed line runs in the remote shell: its `echo` writes a file the
    // test reads, and its words show in the tab.
    const auto out = run.home / "echo.txt";
    const int before_echo = prompt_ink(run.shot());
    EXPECT_TRUE(x.click_until(500, 400, [&] {
        if (!x.type("echo round-trip-" + std::to_string(sshd.port()) + " | tee " + out.string() + "\n")) return false;
        return testing::wait_until(
            [&] { return first_session_file_holds(out, "round-trip-" + std::to_string(sshd.port())); },
            std::chrono::seconds(5));
    })) << scenario.log();
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return prompt_ink(shot) > before_echo + 200; }))
        << "the echoed line shows in the tab";
    scenario.shoot("echo");

    // The saved host, in the data file and on the hosts screen of the same
    // running window.
    const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(hosts && hosts->size() == 1) << (hosts ? std::to_string(hosts->size()) : hosts.error().message());
    const auto host = hosts->front();
    EXPECT_EQ(host.address, "127.0.0.1");
    EXPECT_EQ(host.port, sshd.port());
    // The vault's tab, left of the session's, shows the hosts screen; the
    // host's card there reads its name.
    const auto vault_tab = testing::headless_place([](testing::FrameWindow&) {},
                                                   [](const testing::FrameWindow& w) { return w.node("볼트"); });
    const auto host_card = testing::headless_place(
        open_named_data_file(run.data_file()), [](testing::FrameWindow&) {},
        [&](const testing::FrameWindow& w) -> const ui_toolkit::AccessNode* {
            // (The frame's output is asked through a window that is not const.)
            for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
                if (n.label.starts_with(host.name) && n.rect.min.x > 200) return &n;
            return nullptr;
        });
    ASSERT_TRUE(vault_tab && host_card);
    EXPECT_TRUE(scenario.click_until(vault_tab, [&](const ui_toolkit::Image& shot) {
        return shot.pixel(500, 400).r > 200 && first_session_ink(shot, *host_card) > 20;
    })) << "the host is listed on the hosts screen";
    scenario.shoot("hosts-screen");

    vorlinth_secrets::OsSecretStore store;
    const auto secret = store.read_secret(vorlinth_secrets::host_password_account(host.id));
    ASSERT_TRUE(secret && *secret) << "the password is in the Secret Service";
    EXPECT_EQ((*secret)->view(), kFirstSessionPassword);
    run.child.reset();
    EXPECT_FALSE(scenario.on_disk(kFirstSessionPassword)) << "and in no file the program keeps";
}

}  // namespace first_session_scenario_x11_test
}  // namespace vorlinth_desktop
