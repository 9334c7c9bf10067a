// The workspace broadcast with real local shells: targets ticked in the
// popup under "브로드캐스트" receive what is typed into any one of them and
// the others only their own; the switch waits for a target; and targets
// that leave their area or their connection are dropped every frame,
// whether or not anything of the workspace is drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "app_state_fixture.hpp"
#include "running_app_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"

namespace vorlinth_desktop {
namespace broadcast_test {

using vorlinth_sessions::SessionState;

std::string broadcast_screen(const vorlinth_sessions::TerminalSession& session) {
    const auto& screen = session.screen;
    return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
}

// Local shells that show what reaches them: raw, without echo, `cat`
// writes every byte back to the terminal.
class EchoShells {
public:
    explicit EchoShells(int count) {
        const auto script = dir_.path() / "echo-shell";
        std::ofstream(script) << "#!/bin/sh\nstty raw -echo\nexec cat\n";
        ::chmod(script.c_str(), 0755);
        shell_.emplace("SHELL", script.string());
        ensure_workspace(*w.app);
        w.before_update = [this, count](ui_toolkit::Ui& ui) {
            for (int i = 0; i < count; ++i) open_local_session(*w.app, ui);
        };
        w.frames(1);
        auto& sessions = w.app->session_registry.sessions;
        EXPECT_EQ(sessions.size(), static_cast<std::size_t>(count)) << w.describe_sessions();
        EXPECT_TRUE(w.frames_until([&] {
            return std::ranges::all_of(sessions, [](const auto& s) { return s.status == SessionState::Connected; });
        })) << w.describe_sessions();
        // Each shell's own title, and each in an area of its own.
        w.app->workspace.settings.current.arrangement = workspace_records::Arrangement::Columns3;
        for (std::size_t i = 0; i < sessions.size(); ++i) {
            sessions[i].title = std::string("shell-") + static_cast<char>('a' + i);
            place_session_in_pane(*w.app, static_cast<std::uint8_t>(i), sessions[i].session_id);
        }
        w.frames(2);
    }

    const vorlinth_sessions::TerminalSession& session(std::size_t i) const { return w.app->session_registry.sessions[i]; }
    bool shows(std::size_t i, std::string_view text) { return broadcast_screen(session(i)).find(text) != std::string::npos; }
    const ui_toolkit::AccessNode* check_box(std::string_view label) const {
        return w.node(label, ui_toolkit::AccessRole::CheckBox);
    }

private:
    test_support::TempDir dir_{"vorlinth-desktop-broadcast-shells"};
    std::optional<test_support::ScopedEnv> shell_;

public:
    testing::RunningAppWindow w{testing::make_desktop_app(vorlinth_vault_service::VaultService::open(dir_.path() / "vault.json"))};
};

TEST(WorkspaceBroadcast, TickedShellsReceiveWhatIsTypedIntoOneAndTheUntickedOneOnlyItsOwn) {
    EchoShells shells(3);
    DesktopApp& app = *shells.w.app;
    app.current_tab = {DesktopTab::Workspace{}};
    app.workspace.tool_panel_open = true;
    shells.w.frames(2);
    const auto* button = shells.w.node("브로드캐스트", ui_toolkit::AccessRole::Button);
    ASSERT_NE(button, nullptr) << shells.w.describe_sessions();
    shells.w.click_at(button->rect.center());
    shells.w.frames(2);

    const auto* power = shells.check_box("활성");
    ASSERT_NE(power, nullptr) << "the switch is in the popup";
    EXPECT_FALSE(power->enabled) << "no target ticked yet";
    ASSERT_NE(shells.check_box("shell-c"), nullptr);
    ASSERT_TRUE(shells.w.click("shell-a"));
    ASSERT_TRUE(shells.w.click("shell-b"));
    power = shells.check_box("활성");
    ASSERT_TRUE(power && power->enabled);
    shells.w.click_at(power->rect.center());
    ASSERT_TRUE(app.workspace.broadcast);
    EXPECT_EQ(app.workspace.broadcast_targets.size(), 2u);

    deliver_terminal_input(app, 1, "to-both", "");
    EXPECT_TRUE(shells.w.frames_until([&] { return shells.shows(0, "to-both") && shells.shows(1, "to-both"); }))
        << shells.w.describe_sessions();
    deliver_terminal_input(app, 2, "alone", "");
    EXPECT_TRUE(shells.w.frames_until([&] { return shells.shows(2, "alone"); })) << shells.w.describe_sessions();
    // The first shell had its bytes long before: by now the others' would be there too.
    EXPECT_FALSE(shells.shows(2, "to-both"));
    deliver_terminal_input(app, 0, "after", "");
    EXPECT_TRUE(shells.w.frames_until([&] { return shells.shows(1, "after"); }));
    EXPECT_FALSE(shells.shows(0, "alone") || shells.shows(1, "alone"));
    EXPECT_FALSE(shells.shows(2, "after"));

    // Unticking the last target ends the broadcast in the next frame.
    ASSERT_TRUE(shells.w.click("shell-a"));
    ASSERT_TRUE(app.workspace.broadcast) << "one target left";
    ASSERT_TRUE(shells.w.click("shell-b"));
    shells.w.frames(1);
    EXPECT_FALSE(app.workspace.broadcast);
}

TEST(WorkspaceBroadcast, TargetsThatLeaveTheirAreaOrTheirConnectionGoWhateverIsDrawn) {
    EchoShells shells(3);
    DesktopApp& app = *shells.w.app;
    // Neither the workspace nor its tool panel is drawn.
    app.current_tab = {DesktopTab::Vaults{}};
    app.workspace.tool_panel_open = false;
    const Uuid a = shells.session(0).session_id;
    const Uuid b = shells.session(1).session_id;
    const Uuid c = shells.session(2).session_id;
    const Uuid window = open_workspace_window(app);
    TerminalWorkspace& extra = app.workspace.find_window(window)->workspace;
    extra.broadcast = true;
    extra.broadcast_targets = {c};  // not in any area of that window
    app.workspace.broadcast = true;
    app.workspace.broadcast_targets = {a, b, c};
    shells.w.frames(1);
    EXPECT_EQ(app.workspace.broadcast_targets.size(), 3u) << "all three placed and connected";
    EXPECT_FALSE(extra.broadcast) << "the extra window's workspace is pruned too";

    app.workspace.slots[1].reset();
    shells.w.frames(1);
    EXPECT_FALSE(app.workspace.broadcast_targets.contains(b)) << "moved out of the areas";
    app.workspace.slots[1] = b;

    auto& sessions = app.session_registry.sessions;
    sessions[0].status = SessionState::Closed;
    shells.w.frames(1);
    sessions[0].status = SessionState::Connected;
    shells.w.frames(1);
    EXPECT_EQ(app.workspace.broadcast_targets, (std::unordered_set<Uuid>{c})) << "reconnected, but not ticked again";
    EXPECT_TRUE(app.workspace.broadcast);

    // What is typed into the dropped ones reaches them alone.
    deliver_terminal_input(app, 0, "own-bytes", "");
    EXPECT_TRUE(shells.w.frames_until([&] { return shells.shows(0, "own-bytes"); }));
    EXPECT_FALSE(shells.shows(2, "own-bytes"));

    app.workspace.slots[2].reset();
    shells.w.frames(1);
    EXPECT_FALSE(app.workspace.broadcast) << "the last target gone: the broadcast is off";
}

}  // namespace broadcast_test
}  // namespace vorlinth_desktop
