// The session tab menu's requests carried out against a real sshd:
// "다시 연결" logs in again once confirmed, and "탭 닫기" asks first while
// the confirm preference is on.
#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "sshd_key_host_app.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace tab_menus_sshd_test {

using vorlinth_sessions::SessionState;

struct TabMenuServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-tab-menu-sshd"};
};

// The app on a vault with one host of the sshd, logging in with the user's key.
class TabMenuSshdRig : private TabMenuServer, public testing::RunningAppWindow {
public:
    TabMenuSshdRig() : RunningAppWindow(app_with_host(*this)) {}

    const test_support::SshdServer& server() const { return sshd; }
    SessionState state() const {
        const auto& sessions = app->session_registry.sessions;
        return sessions.empty() ? SessionState::Closed : sessions.front().status;
    }
    // Opens the session tab's menu and clicks the row.
    bool choose(std::string_view row) {
        const ui_toolkit::AccessNode* tab = nullptr;
        for (const auto& n : access())
            if (n.role == ui_toolkit::AccessRole::ListItem && n.rect.min.y < 110 && n.label.starts_with("web"))
                tab = &n;
        if (!tab) return false;
        right_click(tab->rect.center());
        const auto* item = node(row, ui_toolkit::AccessRole::MenuItem);
        if (!item) return false;
        click_at(item->rect.center());
        return true;
    }

private:
    static std::unique_ptr<DesktopApp> app_with_host(const TabMenuServer& server) {
        return testing::app_with_sshd_key_host(server.sshd, server.dir.path() / "vault.json");
    }
};

TEST(TabMenusSshd, ReconnectLogsInAgainAndCloseAsksFirstWhenTheUserWantsThat) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    TabMenuSshdRig rig;
    DesktopApp& app = *rig.app;
    rig.before_update = [&](ui_toolkit::Ui& ui) {
        app.selected_host = app.vault_view.hosts.front().id;
        open_selected_host(app, ui);
    };
    rig.frames(1);
    ASSERT_TRUE(rig.first_session_connected()) << rig.describe_sessions();
    const std::size_t logins = testing::sshd_connections_logged(rig.server());

    // A live session is reconnected once the user says so in the dialog.
    ASSERT_TRUE(rig.choose("다시 연결"));
    ASSERT_TRUE(app.pending_session_action);
    EXPECT_TRUE(std::holds_alternative<PendingSessionAction::Reconnect>(app.pending_session_action->action));
    rig.frames(3);
    const auto* confirm = rig.node("다시 연결", ui_toolkit::AccessRole::Button);
    ASSERT_NE(confirm, nullptr);
    rig.click_at(confirm->rect.center());
    ASSERT_TRUE(rig.frames_until([&] { return testing::sshd_connections_logged(rig.server()) > logins; }))
        << rig.describe_sessions();
    ASSERT_TRUE(rig.first_session_connected()) << rig.describe_sessions();
    EXPECT_EQ(app.session_registry.sessions.size(), 1u) << "the same tab, connected again";

    app.session_registry.terminal.confirm_disconnect = true;
    ASSERT_TRUE(rig.choose("탭 닫기"));
    ASSERT_TRUE(app.pending_session_action) << "asked first";
    EXPECT_TRUE(std::holds_alternative<PendingSessionAction::Close>(app.pending_session_action->action));
    EXPECT_EQ(app.session_registry.sessions.size(), 1u);
    app.pending_session_action.reset();

    app.session_registry.terminal.confirm_disconnect = false;
    ASSERT_TRUE(rig.choose("탭 닫기"));
    EXPECT_TRUE(rig.frames_until([&] { return app.session_registry.sessions.empty(); }));
}

}  // namespace tab_menus_sshd_test
}  // namespace vorlinth_desktop
