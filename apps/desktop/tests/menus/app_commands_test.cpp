// The application commands, run through the queue the top menu fills, in a
// headless window.
#include "vorlinth_desktop/menus/app_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_desktop_prefs/update_settings_file.hpp"
#include "vorlinth_desktop_prefs/workspace/scene_kind.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_domain::Uuid;

// Puts one command on the queue and draws one frame, which is where the queue is worked off. The
// tests check the result right after it returns, so a command has to take effect within that
// single frame. Commands without an argument leave value at 0.
void run_queued(testing::FrameWindow& w, AppCommand command, std::uint8_t value = 0) {
    w.app->queued_app_commands.push_back({command, value});
    w.frame();
}

// Gives an empty string when no toast is up, because back() on an empty list is undefined. A
// comparison with an expected text then simply fails.
std::string last_toast(const testing::FrameWindow& w) {
    return w.app->toasts().items().empty() ? std::string() : w.app->toasts().items().back().message;
}

// All cases share one window, so each sets its own starting zoom. At a limit the zoom stays put
// but the toast still appears: zooming in from 2.0 leaves 2.0 and says 200%. Inside the range a
// step adds 0.1, so 1.05 becomes 1.15.
TEST(AppCommands, ZoomCommandsStayWithinTheirLimitsAndToastThePercent) {
    testing::FrameWindow w;
    struct Case {
        float from;
        AppCommand command;
        float zoom;
        const char* toast;
    };
    for (const auto& [from, command, zoom, toast] : {Case{2.0f, AppCommand::ZoomIn, 2.0f, "화면 배율 200%"},
                                                     Case{0.7f, AppCommand::ZoomOut, 0.7f, "화면 배율 70%"},
                                                     Case{1.05f, AppCommand::ZoomIn, 1.15f, "화면 배율 115%"},
                                                     Case{1.5f, AppCommand::ZoomReset, 1.0f, "화면 배율 100%"}}) {
        SCOPED_TRACE(toast);
        w.app->panels.zoom = from;
        run_queued(w, command);
        EXPECT_FLOAT_EQ(w.app->panels.zoom, zoom);
        EXPECT_EQ(last_toast(w), toast);
    }
    // The last case left panels.zoom at 1.0 during its own frame. The UI context picks that value
    // up only in the frame after, hence this extra one.
    w.frame();
    EXPECT_FLOAT_EQ(w.context_zoom(), 1.0f) << "the next frame applies the zoom";
}

TEST(AppCommands, TheQueueRunsInOrderWithinTheFrameAndEmpties) {
    testing::FrameWindow w;
    // The order shows in the result. NewTab makes its page current, then GoToSection with value 3
    // brings the vaults back and picks Snippets. Run the other way round, the new tab page would
    // be current at the end. new_tab_open stays true because leaving the page doesn't close it.
    w.app->queued_app_commands = {{AppCommand::NewTab, 0}, {AppCommand::GoToSection, 3}, {AppCommand::ShortcutHelp, 0}};
    w.frame();
    EXPECT_TRUE(w.app->queued_app_commands.empty());
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>()) << "the section command came last";
    EXPECT_EQ(w.app->vault_section, VaultSection::Snippets);
    EXPECT_TRUE(w.app->new_tab_open);
    EXPECT_TRUE(w.app->help_open);
}

TEST(AppCommands, CloseTabDoesNothingOnTheVaultsOrTheWorkspace) {
    testing::FrameWindow w;
    // A section is picked by hand so that a close which wrongly jumped to some other section would
    // be noticed, and not only one that changed the tab.
    w.app->vault_section = VaultSection::Logs;
    run_queued(w, AppCommand::CloseTab);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(w.app->vault_section, VaultSection::Logs);

    w.app->current_tab = {DesktopTab::Workspace{}};
    run_queued(w, AppCommand::CloseTab);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(w.app->vault_section, VaultSection::Logs);
}

TEST(AppCommands, ClosingAHostMonitorDropsEveryTabOfThatHostAndShowsMonitoring) {
    testing::FrameWindow w;
    const Uuid a = Uuid::new_v4();
    const Uuid b = Uuid::new_v4();
    // Host a is listed twice on purpose: closing it must remove both entries and leave just b, not
    // stop at the first match.
    w.app->monitoring.monitor_tabs = {a, b, a};
    w.app->current_tab = {DesktopTab::HostMonitor{b}};
    w.app->close_host_monitor_tab(a);
    EXPECT_EQ(w.app->monitoring.monitor_tabs, std::vector<Uuid>{b});
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::HostMonitor>()) << "another host's tab stays current";

    // Now b's own tab is current, so the queued command closes that one. With no monitor tab left,
    // the view falls back to the vaults at the Monitoring section.
    run_queued(w, AppCommand::CloseTab);
    EXPECT_TRUE(w.app->monitoring.monitor_tabs.empty());
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(w.app->vault_section, VaultSection::Monitoring);
}

// The drawer command has two outcomes. Docked, it flips drawer_open and leaves the overlay shut;
// as an overlay, it sets aux_overlay_open and leaves drawer_open as it was. At 1280 it docks on
// both pages, at 900 only away from the vaults, and at 700 on neither.
TEST(AppCommands, TheDrawerDocksOrOpensAsAnOverlayByWidthAndPage) {
    struct Case {
        float width;
        bool on_vaults;
        bool docks;
    };
    for (const auto& [width, on_vaults, docks] :
         {Case{1280, true, true}, Case{1280, false, true}, Case{900, true, false}, Case{900, false, true},
          Case{700, true, false}, Case{700, false, false}}) {
        SCOPED_TRACE(::testing::Message() << width << (on_vaults ? " vaults" : " new tab"));
        testing::FrameWindow w(width);
        if (!on_vaults) run_queued(w, AppCommand::NewTab);
        // Read after the switch to the new tab page, so that the comparison below covers the
        // drawer command alone.
        const bool drawer = w.app->drawer_open;
        run_queued(w, AppCommand::DetailsDrawer);
        EXPECT_EQ(w.app->drawer_open, docks ? !drawer : drawer);
        EXPECT_EQ(w.app->aux_overlay_open, !docks);
    }
}

TEST(AppCommands, TheSidebarCollapsesWhenWideAndOpensAsAnOverlayOtherwise) {
    for (const float width : {1280.0f, 900.0f, 700.0f}) {
        SCOPED_TRACE(width);
        testing::FrameWindow w(width);
        // Of the three widths only 1280 counts as wide and collapses the sidebar. At 900 and 700
        // the command opens the overlay and leaves sidebar_collapsed false.
        const bool wide = width >= 1100;
        run_queued(w, AppCommand::Sidebar);
        EXPECT_EQ(w.app->sidebar_collapsed, wide);
        EXPECT_EQ(w.app->sidebar_overlay_open, !wide);
    }
}

TEST(AppCommands, SectionCommandsShowTheSectionAndRunItsAddAction) {
    testing::FrameWindow w;
    run_queued(w, AppCommand::NewTab);
    // Whatever its name says, this command goes to the section given as its value and runs that
    // section's add action. For Snippets that opens the snippet editor.
    run_queued(w, AppCommand::GoToSectionImportKnownHosts, static_cast<std::uint8_t>(VaultSection::Snippets));
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(w.app->vault_section, VaultSection::Snippets);
    EXPECT_TRUE(w.app->editors.snippet.open);
    // Closed by hand, because any_modal_open() further down would otherwise report this editor and
    // not what the Logs command did.
    w.app->editors.snippet.open = false;

    run_queued(w, AppCommand::GoToSection, 9);
    EXPECT_EQ(w.app->vault_section, VaultSection::Snippets) << "no section 9: ignored";
    run_queued(w, AppCommand::GoToSectionImportKnownHosts, static_cast<std::uint8_t>(VaultSection::Logs));
    EXPECT_EQ(w.app->vault_section, VaultSection::Logs);
    EXPECT_FALSE(w.app->any_modal_open()) << "the logs have no add action";

    // Leftovers from an earlier edit: a typed name and the id of a group being edited. NewGroup
    // has to clear both, or the form would change an existing group and not make a new one. The
    // Cloud section set next shows that the command also moves to Hosts.
    w.app->editors.group.form.group_name = "left over";
    w.app->editors.group.editing_group = Uuid::new_v4();
    w.app->vault_section = VaultSection::Cloud;
    run_queued(w, AppCommand::NewGroup);
    EXPECT_EQ(w.app->vault_section, VaultSection::Hosts);
    EXPECT_TRUE(w.app->editors.group.open);
    EXPECT_FALSE(w.app->editors.group.editing_group);
    EXPECT_TRUE(w.app->editors.group.form.group_name.empty());
}

TEST(AppCommands, TheTriggersSectionOpensThroughTheTriggersPageAndLoadsTheRules) {
    testing::FrameWindow w;
    run_queued(w, AppCommand::NewTab);
    run_queued(w, AppCommand::GoToSection, static_cast<std::uint8_t>(VaultSection::Triggers));
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(w.app->vault_section, VaultSection::Triggers);
    EXPECT_TRUE(w.app->triggers.loaded) << "the menu bar's way loads them as the other ways do";
    EXPECT_FALSE(w.app->triggers.selected_rule) << "no scope: nothing added";
}

TEST(AppCommands, SettingsCommandsOpenTheirPages) {
    struct Case {
        AppCommand command;
        std::uint8_t page;
        bool fresh;
    };
    for (const auto& [command, page, fresh] :
         {Case{AppCommand::Settings, 0, false}, Case{AppCommand::CheckForUpdates, 6, true},
          Case{AppCommand::About, 9, false}}) {
        SCOPED_TRACE(static_cast<int>(command));
        testing::FrameWindow w;
        // Starts as the opposite of the expected value, so the command has to write the flag in
        // every case. Only CheckForUpdates sets it; the other two must clear it.
        w.app->settings_open_fresh = !fresh;
        run_queued(w, command);
        EXPECT_EQ(w.app->settings_page, page);
        EXPECT_EQ(w.app->settings_open_fresh, fresh);
    }
}

TEST(AppCommands, SftpShowsItsTabAndSavesThePreferencesAtOnce) {
    testing::FrameWindow w;
    run_queued(w, AppCommand::Sftp);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Sftp>());
    EXPECT_TRUE(w.app->sftp_tab_visible);
    // The file is read straight after the command's frame, with no shutdown in between, so this
    // fails if saving is put off until later.
    EXPECT_NE(test_support::read_file(w.prefs.path() / "ui.json").find("\"sftp_tab_visible\": true"),
              std::string::npos);
}

TEST(AppCommands, SwitchThemeGoesToTheOppositeOfThePaletteInForce) {
    testing::FrameWindow w;
    w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
    // The command goes by the palette in force and not by the theme field, so a frame has to bring
    // the palette in line first. The extra frame before the second switch does the same for Light.
    w.frame();
    run_queued(w, AppCommand::SwitchTheme);
    EXPECT_EQ(w.app->theme, vorlinth_desktop_prefs::ThemeMode::Light);
    w.frame();
    run_queued(w, AppCommand::SwitchTheme);
    EXPECT_EQ(w.app->theme, vorlinth_desktop_prefs::ThemeMode::Dark);
}

TEST(AppCommands, AutoUpdateCheckTogglesSavesAndConfirms) {
    testing::FrameWindow w;
    // The texts below depend on the starting state: the first toggle has to switch the check off
    // and the second back on.
    ASSERT_TRUE(w.app->update_settings.auto_check);
    run_queued(w, AppCommand::AutoUpdateCheck);
    EXPECT_FALSE(w.app->update_settings.auto_check);
    EXPECT_EQ(last_toast(w), "자동 업데이트 확인을 껐습니다");
    // Loaded again from the settings file, which shows that the toggle was written and didn't just
    // change the field in memory.
    EXPECT_FALSE(vorlinth_desktop_prefs::load_update_settings().settings.auto_check);
    EXPECT_FALSE(w.app->status_is_error);

    run_queued(w, AppCommand::AutoUpdateCheck);
    EXPECT_TRUE(w.app->update_settings.auto_check);
    EXPECT_EQ(last_toast(w), "하루 한 번 새 버전을 확인합니다");
    EXPECT_TRUE(vorlinth_desktop_prefs::load_update_settings().settings.auto_check);
}

TEST(AppCommands, AFailedUpdateSettingsWriteShowsTheErrorAndTheToastStillConfirms) {
    testing::FrameWindow w;
    // A plain file stands where the settings folder should be. Once the preferences point at it,
    // the folder can't be created and the save fails.
    const auto blocker = w.prefs.path() / "not-a-folder";
    test_support::write_file(blocker, "x");
    w.prefs.point_at(blocker);
    run_queued(w, AppCommand::AutoUpdateCheck);
    EXPECT_FALSE(w.app->update_settings.auto_check) << "the change stays";
    // The status line's error reaches the toasts at the end of the frame,
    // after the confirmation.
    EXPECT_TRUE(w.app->status_is_error);
    const auto& toasts = w.app->toasts().items();
    // Stops the test here when a toast is missing, since the lines below index the list. The order
    // counts too: the confirmation is first and the error second.
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0].level, kestrune_ui_kit::ToastLevel::Info);
    EXPECT_EQ(toasts[0].message, "자동 업데이트 확인을 껐습니다");
    EXPECT_EQ(toasts[1].level, kestrune_ui_kit::ToastLevel::Error);
    // The settings folder's place is taken by a file.
    EXPECT_TRUE(toasts[1].message.starts_with("설정 폴더를 만들지 못했습니다: ")) << toasts[1].message;
}

TEST(AppCommands, NoticesOpenOnlyWhileAnnouncementsAreOn) {
    testing::FrameWindow w;
    w.app->update_settings.announcements = false;
    run_queued(w, AppCommand::Notices);
    EXPECT_FALSE(w.app->periphery.notices_open);
    // The test switched announcements off in memory only, so this file could exist only if the
    // command had written it.
    EXPECT_FALSE(std::filesystem::exists(w.prefs.path() / "update.json"));

    w.app->update_settings.announcements = true;
    run_queued(w, AppCommand::Notices);
    EXPECT_TRUE(w.app->periphery.notices_open);
}

// A focused index inside the layout is used as it is, and one past its last area becomes 0. Layout
// 1 takes index 1 but turns 2 into 0, so it has two areas. Layout 11 takes 8 but turns 9 into 0,
// so it has nine.
TEST(AppCommands, TheSceneGoesToTheFocusedAreaOrTheFirstOutsideTheLayout) {
    struct Case {
        std::size_t focused;
        std::uint8_t layout;
        std::size_t area;
    };
    for (const auto& [focused, layout, area] :
         {Case{5, 1, 0}, Case{1, 1, 1}, Case{2, 1, 0}, Case{8, 11, 8}, Case{9, 11, 0}, Case{0, 12, 0}}) {
        EXPECT_EQ(scene_area_index(focused, layout), area) << focused << " in layout " << int(layout);
    }
    // A layout's number isn't its area count: layout 10 has eight areas.
    EXPECT_EQ(workspace_layout_areas(10), 8u);
}

// The Effects menu's scene entries and the palette's: the chosen scene, not
// an empty area, in the focused area (the first beyond the arrangement),
// which gives up its session; the layout is saved.
TEST(AppCommands, ASceneEntryPutsThatSceneIntoTheFocusedAreaInPlaceOfItsSession) {
    namespace records = vorlinth_desktop_prefs::workspace;
    testing::FrameWindow w;
    // The space is made before the command runs, so the count of one checked afterwards means the
    // command used it and didn't add a second.
    ensure_workspace(*w.app);
    TerminalWorkspace& ws = w.app->workspace;
    ws.settings.current.arrangement = records::Arrangement::Columns;
    // Area 1 is focused and holds a local session, while area 0 shows another kind of pane. A
    // scene that landed in the wrong area, or kept the old session, would show up below. The
    // vaults tab is current, so the command also has to bring the workspace forward.
    ws.focused_area = 1;
    ws.slots[1] = Uuid::new_v4();
    ws.settings.current.panes[1] = {records::Pane::Kind::Local, {}};
    ws.settings.current.panes[0] = {records::Pane::Kind::Fleet, {}};
    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};

    run_queued(w, AppCommand::SceneInWorkspace, static_cast<std::uint8_t>(records::SceneKind::MathKoch));
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(w.app->desktop.spaces.size(), 1u) << "the space that was there";
    EXPECT_EQ(w.app->workspace.settings.current.panes[1].kind, records::Pane::Kind::Hacker);
    EXPECT_EQ(w.app->workspace.settings.current.scenes[1], records::SceneKind::MathKoch);
    EXPECT_FALSE(w.app->workspace.slots[1]) << "the area's session left it";
    EXPECT_EQ(w.app->workspace.settings.current.panes[0].kind, records::Pane::Kind::Fleet) << "the other area stays";

    // A focus beyond the two columns: the first area takes the scene.
    w.app->workspace.focused_area = 5;
    run_queued(w, AppCommand::SceneInWorkspace, static_cast<std::uint8_t>(records::SceneKind::SpaceSolar));
    EXPECT_EQ(w.app->workspace.focused_area, 0);
    EXPECT_EQ(w.app->workspace.settings.current.panes[0].kind, records::Pane::Kind::Hacker);
    EXPECT_EQ(w.app->workspace.settings.current.scenes[0], records::SceneKind::SpaceSolar);
    EXPECT_EQ(w.app->workspace.settings.current.scenes[1], records::SceneKind::MathKoch);

    const auto saved = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(w.prefs.path() / "ui.json"));
    // Both halves guard the lines below: the text has to parse, and there has to be a space before
    // spaces[0] is read.
    ASSERT_TRUE(saved && saved->desktop_tabs.spaces.size() == 1);
    EXPECT_EQ(saved->desktop_tabs.spaces[0].layout.scenes[0], records::SceneKind::SpaceSolar) << "the layout is saved";
    EXPECT_EQ(saved->desktop_tabs.spaces[0].layout.panes[0].kind, records::Pane::Kind::Hacker);

    // No such scene: nothing changes.
    run_queued(w, AppCommand::SceneInWorkspace, static_cast<std::uint8_t>(records::kSceneKindCount));
    // The count is one past the last scene when kinds are numbered from 0. The focus is still on
    // area 0 from the step before, so that is where a wrongly accepted value would show.
    EXPECT_EQ(w.app->workspace.settings.current.scenes[0], records::SceneKind::SpaceSolar);
}

TEST(AppCommands, SmallCommandsSetTheirFlags) {
    testing::FrameWindow w;
    run_queued(w, AppCommand::ScreenSaver);
    EXPECT_TRUE(w.app->scene_overlays.idle_saver_on);
    // Flags are reset or preset by hand between commands, as they share one window. editing_host
    // gets an id so that NewHost has something to clear.
    w.app->scene_overlays.idle_saver_on = false;
    w.app->editing_host = Uuid::new_v4();
    run_queued(w, AppCommand::NewHost);
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_FALSE(w.app->editing_host.has_value()) << "an empty editor";
    // Sent with value 0 and without the test calling ensure_workspace first; the command still has
    // to end on the workspace tab.
    run_queued(w, AppCommand::SceneInWorkspace);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
}

}  // namespace
}  // namespace vorlinth_desktop
