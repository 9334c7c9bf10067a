// The placement rules against a real sshd: a host session opened from the
// app lands in the area its host's rule names once it has connected, and
// only there; a local terminal is never placed by a rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "sshd_key_host_app.hpp"
#include "sshd_logins.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"

namespace vorlinth_desktop {
namespace {

struct PlacementSshdServer {
    test_support::SshdServer sshd;
    test_support::TempDir dir{"vorlinth-desktop-placement-sshd"};
};

// The app on a vault with one host of the sshd (logging in with the user's
// key), its workspace in two columns with one rule: the host's connections
// go to area 1.
class PlacementSshdRig : private PlacementSshdServer, public testing::RunningAppWindow {
public:
    PlacementSshdRig() : RunningAppWindow(app_with_host(*this)) {
        host = app->vault_view.hosts.front().id;
        TerminalWorkspace& workspace = app->workspace;
        workspace.settings.current.arrangement = workspace_records::Arrangement::Columns;
        workspace.settings.current.rules = {{.id = Uuid::new_v4(),
                                             .enabled = true,
                                             .event = workspace_records::WorkspaceEvent::Connected,
                                             .host = host,
                                             .group = {},
                                             .window = {},
                                             .slot = 1}};
        frames(1);
    }

    const vorlinth_sessions::TerminalSession* session(bool of_host) const {
        for (const auto& s : app->session_registry.sessions)
            if (s.host_id.has_value() == of_host) return &s;
        return nullptr;
    }
    // The areas of the workspace showing `id` (100 for any area of an extra
    // window).
    std::vector<int> areas_showing(const Uuid& id) const {
        std::vector<int> areas;
        for (std::size_t a = 0; a < app->workspace.slots.size(); ++a)
            if (app->workspace.slots[a] == id) areas.push_back(static_cast<int>(a));
        for (const auto& window : app->workspace.windows)
            for (const auto& slot : window.workspace.slots)
                if (slot == id) areas.push_back(100);
        return areas;
    }
    // Frames until the session is connected, trusting the host's key when
    // asked (once the question's dialog has settled).
    bool connected(bool of_host) {
        return frames_until([&] {
            const auto* s = session(of_host);
            if (s && s->status == vorlinth_sessions::SessionState::Connected) return true;
            if (s && s->pending_host_key) {
                frames(2);
                click("신뢰하고 연결");
            }
            return false;
        });
    }
    std::string describe() const {
        std::string out;
        for (const auto& s : app->session_registry.sessions)
            out += s.title + " " + std::to_string(static_cast<int>(s.status)) +
                   (s.last_failure ? ": " + s.last_failure->message : "") + "\n";
        return out;
    }

    Uuid host;

private:
    static std::unique_ptr<DesktopApp> app_with_host(const PlacementSshdServer& server) {
        return testing::app_with_sshd_key_host(server.sshd, server.dir.path() / "vault.json");
    }
};

TEST(SessionPlacementSshd, AHostSessionLandsInItsRulesAreaOnceConnectedAndALocalOneNowhere) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    PlacementSshdRig rig;
    rig.before_update = [&](ui_toolkit::Ui& ui) {
        rig.app->selected_host = rig.host;
        open_selected_host(*rig.app, ui);
    };
    rig.frames(1);
    const auto* opened = rig.session(true);
    ASSERT_NE(opened, nullptr);
    const Uuid id = opened->session_id;
    if (opened->status != vorlinth_sessions::SessionState::Connected) {
        EXPECT_TRUE(rig.areas_showing(id).empty()) << "nothing is placed before the connection";
    }
    ASSERT_TRUE(rig.connected(true)) << rig.describe();
    rig.frames(3);
    EXPECT_EQ(rig.areas_showing(id), std::vector<int>{1}) << rig.describe();
    EXPECT_EQ(rig.app->workspace.settings.current.panes[1], workspace_records::Pane::host(rig.host));
    EXPECT_EQ(rig.app->workspace.settings.current.arrangement, workspace_records::Arrangement::Columns);

    // A local terminal connects too, and no rule takes it.
    rig.app->open_local_terminal_requested = true;
    ASSERT_TRUE(rig.connected(false)) << rig.describe();
    rig.frames(5);
    EXPECT_TRUE(rig.areas_showing(rig.session(false)->session_id).empty());
    EXPECT_EQ(rig.areas_showing(id), std::vector<int>{1}) << "the host session stays where it went";
    EXPECT_FALSE(rig.app->workspace.slots[0]);
}

}  // namespace
}  // namespace vorlinth_desktop
