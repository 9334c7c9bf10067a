// The session rail's "호스트 편집…" in the built program, through X input
// alone: a host saved by quick connect and logged in to the test sshd, its
// tab's rail on "세션 정보", "호스트 편집…": the editor shows the stored
// host (its address in the field), a new display name typed over the old one
// and "저장" change the name only; address, port, user and password stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "connection_steps.hpp"
#include "host_editor_steps.hpp"
#include "scenario_on_x.hpp"
#include "sftp_steps.hpp"
#include "test_support/pam_matrix.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace rail_edit_host_scenario_x11_test {

namespace connection = testing::connection_steps;
namespace steps = host_editor_steps;
using ui_toolkit::AccessRole;

constexpr const char* kRailPassword = "rail edit password";
constexpr const char* kRenamed = "renamed from the session rail";

// A widget of the program's window on the host's session tab, found on the
// same window drawn headless over a copy of the data file; `more` brings
// the rail page or the editor up first.
std::optional<ui_toolkit::Rect> session_tab_place(const std::filesystem::path& data_copy, const Uuid& host,
                                                  const std::string& title,
                                                  const std::function<void(testing::FrameWindow&)>& more,
                                                  AccessRole role, std::string_view label, float right_of = 0) {
    return testing::headless_place(
        open_named_data_file(data_copy),
        [&](testing::FrameWindow& w) {
            auto session = testing::open_session(host);
            session.title = title;
            session.status = vorlinth_sessions::SessionState::Connected;
            w.app->session_registry.sessions.push_back(std::move(session));
            w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
            more(w);
        },
        [&](const testing::FrameWindow& w) -> const ui_toolkit::AccessNode* {
            for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
                if (n.role == role && n.label == label && n.rect.min.x >= right_of) return &n;
            return nullptr;
        });
}

TEST(RailEditHostScenarioOnX11, TheRailsEditHostOpensTheStoredHostAndChangesOnlyWhatIsTyped) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
    test_support::PamMatrix pam("sshd", {{test_support::PamMatrix::current_user(), kRailPassword}});
    ASSERT_TRUE(pam.ok()) << pam.error();
    test_support::SshdServer sshd(pam.sshd_options());
    const std::string target = sshd.user() + "@127.0.0.1:" + std::to_string(sshd.port());

    testing::ScenarioOnX scenario("rail-edit-host");
    auto& run = scenario.run;
    connection::trust_server_key(run, sshd);
    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    ASSERT_TRUE(connection::quick_connect(scenario, target, kRailPassword));
    ASSERT_TRUE(sshd.wait_for_log("Accepted password for " + sshd.user(), std::chrono::seconds(60)))
        << sshd.log() << scenario.log();
    ASSERT_TRUE(run.wait_for_shot(connection::terminal_text_shown)) << scenario.log();

    const auto stored = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(stored && stored->size() == 1);
    const vorlinth_domain::Host host = stored->front();

    test_support::TempDir mirror{"rail-edit-host-mirror"};
    std::filesystem::copy_file(run.data_file(), mirror / "vault.json");
    const auto none = [](testing::FrameWindow&) {};
    const auto info_page = [](testing::FrameWindow& w) { w.app->rail_page = RailPage::SessionInfo; };
    const auto editor = [&](testing::FrameWindow& w) { load_host_into_editor(*w.app, host.id); };
    constexpr float kRailLeft = 800;
    const auto info_tab = session_tab_place(mirror / "vault.json", host.id, host.name, none,
                                            AccessRole::SelectableLabel, "세션 정보", kRailLeft);
    const auto edit_row = session_tab_place(mirror / "vault.json", host.id, host.name, info_page, AccessRole::Button,
                                            "호스트 편집…", kRailLeft);
    const auto address = session_tab_place(mirror / "vault.json", host.id, host.name, editor, AccessRole::TextField,
                                           "IP 또는 호스트 이름");
    const auto name = session_tab_place(mirror / "vault.json", host.id, host.name, editor, AccessRole::TextField,
                                        "표시 이름");
    const auto save = session_tab_place(mirror / "vault.json", host.id, host.name, editor, AccessRole::Button, "저장");
    const auto save_and_connect = session_tab_place(mirror / "vault.json", host.id, host.name, editor,
                                                    AccessRole::Button, "저장 후 접속");
    ASSERT_TRUE(info_tab && edit_row && address && name && save && save_and_connect);

    // The rail's session page, then its "호스트 편집…": the editor is up once
    // its "저장 후 접속" shows blue.
    ASSERT_TRUE(scenario.click_until(info_tab, [&](const auto& shot) { return sftp_steps::ink(shot, *edit_row) > 20; }))
        << "the rail shows the session's page\n"
        << scenario.log();
    scenario.shoot("session-info");
    ASSERT_TRUE(scenario.click_until(edit_row, [&](const auto& shot) { return steps::blue_at(shot, save_and_connect); }))
        << "\"호스트 편집…\" opens the editor\n"
        << scenario.log();
    scenario.shoot("editor");
    // The stored host is in the form: its address shows in the field.
    EXPECT_GT(sftp_steps::ink(run.shot(), *address), 40) << "the editor shows the host's address";

    ASSERT_TRUE(steps::type_into_field(scenario, name, kRenamed, true));
    scenario.shoot("renamed");
    const auto renamed = [&](const auto&) {
        const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
        return hosts && hosts->size() == 1 && hosts->front().name == kRenamed;
    };
    ASSERT_TRUE(scenario.click_until(save, renamed)) << "\"저장\" keeps the new name\n" << scenario.log();
    scenario.shoot("saved");

    const auto after = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    ASSERT_TRUE(after && after->size() == 1);
    EXPECT_EQ(after->front().id, host.id);
    EXPECT_EQ(after->front().address, host.address);
    EXPECT_EQ(after->front().port, host.port);
    EXPECT_EQ(after->front().username, host.username);
    EXPECT_EQ(after->front().authentication, host.authentication);
    vorlinth_secrets::OsSecretStore store;
    const auto secret = store.read_secret(vorlinth_secrets::host_password_account(host.id));
    ASSERT_TRUE(secret && *secret) << "the stored password stays";
    EXPECT_EQ((*secret)->view(), kRailPassword);
}

}  // namespace rail_edit_host_scenario_x11_test
}  // namespace vorlinth_desktop
