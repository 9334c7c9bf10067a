// The scene hosts inside the program: the theme choice, the tick sounds,
// the operation mode's scene, and the lock screen's picture read from its
// draw list.
#include "vorlinth_desktop/scenes/scene_hosts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "classic_scene_testing.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/scenes/lock_workspace_setting.hpp"
#include "vorlinth_desktop/scenes/scene_event_log.hpp"
#include "vorlinth_desktop/scenes/scene_overlays.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop::scene_hosts_test {

namespace ws = vorlinth_desktop_prefs::workspace;
using scene_testing::painted;
using scene_testing::painted_texts;
using scene_testing::SceneTestCanvas;

// An app whose interface sounds are recorded instead of played.
struct SoundingApp {
    // The hook captures this, so the object has to stay where it was built: a copy or a move would
    // leave the hook recording into the old one.
    SoundingApp() {
        w.app->session_registry.terminal.effect_sound = true;
        set_menu_sound_hook(w.platform().context(), [this](std::uint8_t n) { sounds.push_back(n); });
    }
    void tick(ws::SceneKind kind, double t) {
        play_scene_tick_sound(*w.app, w.platform().context(), static_cast<std::uint8_t>(kind), t);
    }
    testing::FrameWindow w;
    std::vector<std::uint8_t> sounds;
};

TEST(SceneTickSound, TheRadarIsSilentOnItsFirstFrameThenSoundsOncePerTick) {
    SoundingApp s;
    // The period is about 5.236 s, and a tick's number is the time divided by it, rounded down:
    // 10.57 s and 11.47 s are both tick 2, and 15.72 s is tick 3. The added 0.01 keeps a time
    // clear of the boundary, where rounding could put it on either side.
    const double period = 5 * std::numbers::pi / 3;
    s.tick(ws::SceneKind::Radar, period * 2 + 0.1);
    EXPECT_TRUE(s.sounds.empty()) << "first frame";
    s.tick(ws::SceneKind::Radar, period * 2 + 1);
    EXPECT_TRUE(s.sounds.empty()) << "same tick";
    s.tick(ws::SceneKind::Radar, period * 3 + 0.01);
    EXPECT_EQ(s.sounds, std::vector<std::uint8_t>{1});
    // Still tick 3, so this call adds nothing; the second sound below comes from tick 4 alone.
    s.tick(ws::SceneKind::Radar, period * 3 + 2);
    s.tick(ws::SceneKind::Radar, period * 4 + 0.01);
    EXPECT_EQ(s.sounds, (std::vector<std::uint8_t>{1, 1}));
}

TEST(SceneTickSound, AtMostOneSoundAQuarterSecondOverAllKinds) {
    SoundingApp s;
    // "code" ticks every 0.16 s: across 2 s it would tick 12 times.
    for (double t = 10.0; t < 12.0; t += 0.04)
        s.tick(ws::SceneKind::Code, t);
    // A tick that falls inside the quarter second is dropped, not postponed, so of ticks 0.16 s
    // apart about every second one sounds: 2 s / 0.32 s gives about six. Eight is the ceiling the
    // limit itself sets, 2 s / 0.25 s.
    EXPECT_GE(s.sounds.size(), 6u);
    EXPECT_LE(s.sounds.size(), 8u);
    EXPECT_TRUE(std::ranges::all_of(s.sounds, [](auto n) { return n == 0; }));

    // Two panes whose ticks change within the same quarter second.
    SoundingApp two;
    // These two calls only record each kind's starting tick: 19.9 / 4 is tick 4 and 19.9 / 2.5 is
    // tick 7. Without them the later calls would be first frames and silent for that reason.
    two.tick(ws::SceneKind::Gauges, 19.9);    // 4 s period
    two.tick(ws::SceneKind::MathKoch, 19.9);  // 2.5 s period
    // 20.05 / 4 is tick 5, a new one, so this sounds. The other kind reaches tick 8 at 20.1, only
    // 0.05 s later, and is held back because the limit is shared by all kinds.
    two.tick(ws::SceneKind::Gauges, 20.05);
    two.tick(ws::SceneKind::MathKoch, 20.1);
    EXPECT_EQ(two.sounds, std::vector<std::uint8_t>{4});
    // More than a quarter second has passed, but 20.4 / 2.5 is still tick 8. The held-back tick
    // was recorded as seen, so it isn't made up for later.
    two.tick(ws::SceneKind::MathKoch, 20.4);  // same tick, later: nothing
    EXPECT_EQ(two.sounds.size(), 1u);
}

TEST(SceneTickSound, NothingWhileLockedOrWithEffectSoundOff) {
    SoundingApp s;
    s.w.app->locked = true;
    s.tick(ws::SceneKind::Rain, 1);
    s.tick(ws::SceneKind::Rain, 7);
    EXPECT_TRUE(s.sounds.empty());
    s.w.app->locked = false;
    s.w.app->session_registry.terminal.effect_sound = false;
    s.tick(ws::SceneKind::Rain, 13);
    s.tick(ws::SceneKind::Rain, 19);
    EXPECT_TRUE(s.sounds.empty());
    // The stored 1 was left by the calls made while locked. Locking mutes the sound but still
    // follows the ticks; with the sound switched off, the calls at 13 and 19 leave the entry as it
    // was.
    EXPECT_EQ(s.w.app->scene_overlays.scene_ticks.at(ws::SceneKind::Rain), 1) << "off, the map is not touched";
}

TEST(SceneTickSound, TheTableOfSoundsAndPeriods) {
    // The kind is given as its raw number, so renumbering the scene kinds shows up here too. A
    // rule is the sound's number and then the period in seconds: {1, 0.6} plays sound 1 every 0.6
    // s.
    struct Case {
        std::uint8_t kind;
        SceneTickRule rule;
    };
    const Case cases[] = {{6, {0, 0.16}},  {3, {1, 5 * std::numbers::pi / 3}}, {27, {1, 0.6}}, {13, {2, 40}},
                          {31, {2, 3.4906585}}, {2, {3, 1.5}}, {34, {3, 2.2}}, {0, {4, 4}},   {38, {4, 8}},
                          {11, {5, 4}},    {39, {5, 12}},  {1, {4, 6}},  {36, {4, 6}}};
    // The cast makes a failure print the kind as a number; a std::uint8_t would be streamed as a
    // character.
    for (const auto& c : cases)
        EXPECT_EQ(scene_tick_rule(c.kind), c.rule) << int(c.kind);
}

TEST(SceneTheme, ThePaletteNamesABuiltInOrInstalledThemeElseGreen) {
    testing::FrameWindow w;
    // A built-in theme with only its id changed, so the lookup can tell it apart by the id alone.
    auto pack = kestrune_ui_kit::builtin_terminal_scene_themes()[2];
    pack.id = "market:night";
    w.app->installed_scene_themes = {pack};
    struct Case {
        std::string palette;
        std::string id;
    };
    // The match is exact and case-sensitive: an unknown id, an empty one and an upper-case
    // spelling all fall back to green.
    for (const auto& [palette, id] : {Case{"builtin:amber", "builtin:amber"}, Case{"market:night", "market:night"},
                                      Case{"builtin:nope", "builtin:green"}, Case{"", "builtin:green"},
                                      Case{"BUILTIN:AMBER", "builtin:green"}}) {
        w.app->session_registry.terminal.scene_palette = palette;
        EXPECT_EQ(current_scene_theme(*w.app).id, id) << palette;
    }
    // The fallback is worked out at each lookup and never written back, so a theme that is
    // installed later can still be found by the stored id.
    EXPECT_EQ(w.app->session_registry.terminal.scene_palette, "BUILTIN:AMBER") << "the preference stays";
}

TEST(OperationMode, TheCommandTakesTheFocusedScenePaneElseTheConsole) {
    testing::FrameWindow w;
    auto& layout = w.app->workspace.settings.current;
    layout.arrangement = ws::Arrangement::Columns;
    layout.panes[0] = {ws::Pane::Kind::Local, {}};
    layout.panes[1] = {ws::Pane::Kind::Hacker, {}};
    layout.scenes[1] = ws::SceneKind::MathKoch;
    // The focused area counts only while the workspace tab is the current one, so the tab is set
    // before the first command.
    w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    w.app->workspace.focused_area = 0;
    open_operation_mode(*w.app);
    EXPECT_EQ(w.app->scene_overlays.ops_scene, ws::SceneKind::Deck) << "a terminal area opens the console";
    w.app->workspace.focused_area = 1;
    open_operation_mode(*w.app);
    EXPECT_EQ(w.app->scene_overlays.ops_scene, ws::SceneKind::MathKoch);
    // Area 1 is still focused and still holds its scene; only the tab has changed, and that alone
    // brings back the console.
    w.app->current_tab = DesktopTab{};
    EXPECT_EQ(operation_mode_scene(*w.app), ws::SceneKind::Deck) << "away from the workspace";
    // Cleared first, because the scene left by the earlier command would hide whether the locked
    // one set anything.
    w.app->scene_overlays.ops_scene.reset();
    w.app->locked = true;
    open_operation_mode(*w.app);
    EXPECT_FALSE(w.app->scene_overlays.ops_scene) << "locked";
}

// A lock workspace: Grid33 with one dragon and eight terminals, whose
// sessions and screens carry a marker no picture may show.
struct LockWorkspaceApp {
    // The marker goes into the layout's name, the session's host and its screen text, so a leak
    // from any of the three is caught by one search.
    LockWorkspaceApp() {
        ws::SavedLayout saved;
        saved.id = vorlinth_domain::Uuid::new_v4();
        saved.name = "MARKER-layout";
        saved.layout.arrangement = ws::Arrangement::Grid33;
        for (std::size_t slot = 0; slot < ws::kAreaSlots; ++slot)
            saved.layout.panes[slot] = {ws::Pane::Kind::Local, {}};
        saved.layout.panes[4] = {ws::Pane::Kind::Hacker, {}};
        saved.layout.scenes[4] = ws::SceneKind::Dragon;
        w.app->workspace.settings.saved.push_back(saved);
        // The setting holds the layout's id as text. The blanks around it are deliberate: the
        // lookup has to trim them before it compares.
        w.app->session_registry.terminal.lock_workspace = " " + saved.id.hyphenated() + " ";
        vorlinth_sessions::TerminalSession session("MARKER-host");
        const std::string_view output = "MARKER-screen-text\r\n";
        (void)vorlinth_sessions::apply_session_output(session, std::as_bytes(std::span(output)), false,
                                                      std::chrono::steady_clock::now());
        testing::set_sessions(*w.app, std::move(session));
    }
    testing::FrameWindow w;
};

TEST(LockScreenScene, AGrid33WorkspacePaintsItsSceneAndRainWithSeparatorsAndNoSessionText) {
    LockWorkspaceApp l;
    ASSERT_NE(find_lock_workspace(*l.w.app), nullptr) << "a value with blanks around still names it";
    const ui_toolkit::Rect r{{0, 0}, {900, 600}};
    SceneTestCanvas c;
    paint_lock_screen_scene(*l.w.app, c.canvas, r, 3.0);
    const auto texts = painted_texts(c.list);
    EXPECT_EQ(std::ranges::count_if(texts, [](const auto& t) { return t.text == "DRAGON FOLD"; }), 1);
    for (const auto& t : texts)
        EXPECT_EQ(t.text.find("MARKER"), std::string::npos) << t.text;
    // Each of the eight other areas has rain glyphs in it.
    const ws::WorkspaceLayout& layout = *lock_workspace_layout(*l.w.app);
    // The areas are computed from the same rectangle and layout as the painted picture, so each
    // text position can be compared with them directly.
    for (const AreaRect& area : layout_workspace_areas(r, layout, std::nullopt)) {
        if (area.slot == 4) continue;
        const bool rain = std::ranges::any_of(texts, [&](const auto& t) {
            // The 20 points of slack above an area let a glyph count that starts just over its top
            // edge.
            return t.pos.x >= area.rect.min.x && t.pos.x < area.rect.max.x && t.pos.y >= area.rect.min.y - 20 &&
                   t.pos.y < area.rect.max.y;
        });
        EXPECT_TRUE(rain) << "slot " << int(area.slot);
    }
    // Separators: six vertical and six horizontal 1-point lines in the dim colour.
    const auto dim = current_scene_theme(*l.w.app).colors[6];
    int vertical = 0, horizontal = 0;
    for (const auto& p : painted<ui_toolkit::PathShape>(c.list)) {
        // Only two-point, 1-point-wide paths in the dim colour are counted, which leaves out the
        // strokes of the dragon itself.
        if (p.points.size() != 2 || p.stroke.width != 1 || p.stroke.color != dim) continue;
        vertical += p.points[0].x == p.points[1].x;
        horizontal += p.points[0].y == p.points[1].y;
    }
    // A three by three grid has two inner boundaries each way, and each is drawn in three pieces,
    // one per row or column: 2 × 3 = 6.
    EXPECT_EQ(vertical, 6);
    EXPECT_EQ(horizontal, 6);
    EXPECT_FALSE(lock_workspace_has_no_scene(*l.w.app));
}

TEST(LockScreenScene, WithoutAWorkspaceOrWithOnlyTheConsoleItIsRain) {
    LockWorkspaceApp l;
    // A reference into the saved list, so the edits below change the very layout the lock screen
    // looks up. Adding to that list would invalidate it.
    auto& saved = l.w.app->workspace.settings.saved.front();
    saved.layout.scenes[4] = ws::SceneKind::Deck;
    // The console doesn't count as a scene here, although its pane is of the same kind as the
    // dragon's.
    EXPECT_TRUE(lock_workspace_has_no_scene(*l.w.app));
    // The flag adds the reason to the badge; without it the text is the plain preview line,
    // compared in full.
    EXPECT_NE(lock_preview_badge_text(true).find(" — 고른 작업 공간에 연출 장면이 없어 글자 비로 채웠습니다"),
              std::string::npos);
    EXPECT_EQ(lock_preview_badge_text(false), "잠금 화면 미리 보기 — 아무 키나 누르면 돌아갑니다");
    SceneTestCanvas c;
    paint_lock_screen_scene(*l.w.app, c.canvas, {{0, 0}, {900, 600}}, 3.0);
    for (const auto& t : painted_texts(c.list))
        EXPECT_EQ(t.text.find("SESSIONS"), std::string::npos) << "the console is never drawn here";

    // A scene beyond the arrangement's areas does not count.
    saved.layout.arrangement = ws::Arrangement::Columns;
    // Slot 4 keeps a scene that would count in the larger grid, so the result can come only from
    // the smaller arrangement leaving that slot out.
    saved.layout.panes[4] = {ws::Pane::Kind::Hacker, {}};
    saved.layout.scenes[4] = ws::SceneKind::Dragon;
    EXPECT_TRUE(lock_workspace_has_no_scene(*l.w.app));

    // The live layout shows while the configuration is the applied one.
    l.w.app->workspace.settings.active = saved.id;
    // Only the live layout gets this scene; the saved one still has none within its areas. The
    // answer can therefore change only if the live layout is the one read.
    l.w.app->workspace.settings.current.panes[0] = {ws::Pane::Kind::Hacker, {}};
    l.w.app->workspace.settings.current.scenes[0] = ws::SceneKind::Tunnel;
    EXPECT_FALSE(lock_workspace_has_no_scene(*l.w.app));

    l.w.app->session_registry.terminal.lock_workspace = "no-such-id";
    EXPECT_EQ(find_lock_workspace(*l.w.app), nullptr);
    // With no workspace found there is nothing to explain, so this is false although the screen
    // shows rain alone. True is kept for a workspace that exists but has no scene to show.
    EXPECT_FALSE(lock_workspace_has_no_scene(*l.w.app));
    SceneTestCanvas rain;
    paint_lock_screen_scene(*l.w.app, rain.canvas, {{0, 0}, {900, 600}}, 3.0);
    EXPECT_TRUE(painted<ui_toolkit::PathShape>(rain.list).empty()) << "rain alone, no separators";
    EXPECT_FALSE(painted_texts(rain.list).empty());
}

TEST(SceneFeed, TheHexSceneGetsTheFirstConnectedSessionsScreen) {
    testing::FrameWindow w;
    // The connecting session stands first in the list, so taking simply the first session would
    // give the wrong screen.
    vorlinth_sessions::TerminalSession waiting("first");
    waiting.status = vorlinth_sessions::SessionState::Connecting;
    vorlinth_sessions::TerminalSession shown("second");
    const std::string_view output = "uptime 42 days\r\n";
    (void)vorlinth_sessions::apply_session_output(shown, std::as_bytes(std::span(output)), false,
                                                  std::chrono::steady_clock::now());
    testing::set_sessions(*w.app, std::move(waiting), std::move(shown));
    const auto lines = scene_terminal_lines(*w.app);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "uptime 42 days");
    // Painting any scene feeds the event log.
    SceneTestCanvas c;
    paint_scene_with_feed(*w.app, c.canvas, {{0, 0}, {400, 300}}, 5, 1.0);
    // One line for each of the two sessions, in list order, which is why the last one names the
    // second.
    ASSERT_EQ(w.app->scene_event_log.size(), 2u);
    EXPECT_NE(w.app->scene_event_log.back().text.find("second"), std::string::npos);
}

// The workspace tab over a data file of its own.
struct WorkspaceTabWindow {
    // Declared before the window so that it is destroyed after it: the directory has to outlast
    // the vault that was opened inside it.
    test_support::TempDir data{"vorlinth-desktop-scene-panes"};
    testing::FrameWindow w{vorlinth_vault_service::VaultService::open(data / "vault.json"), 1280};
};

TEST(SceneFeed, WorkspaceScenePanesShowTheConsoleAndTheirScene) {
    WorkspaceTabWindow tab;
    testing::FrameWindow& w = tab.w;
    // Called before the layout is edited, so that the edits are made to a workspace that is
    // already set up.
    ensure_workspace(*w.app);
    auto& layout = w.app->workspace.settings.current;
    layout.arrangement = ws::Arrangement::Columns;
    layout.panes[0] = {ws::Pane::Kind::Hacker, {}};
    layout.scenes[0] = ws::SceneKind::Deck;
    layout.panes[1] = {ws::Pane::Kind::Hacker, {}};
    layout.scenes[1] = ws::SceneKind::Radar;
    w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    w.frame();
    w.frame();
    std::vector<std::string> texts;
    for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
        texts.push_back(label.text);
    EXPECT_EQ(std::ranges::count(texts, std::string("SESSIONS 0/0")), 1) << "the console in the first area";
    EXPECT_EQ(std::ranges::count(texts, std::string("RADAR")), 1) << "the radar in the second";
    EXPECT_FALSE(w.last_output().repaint);
    // No immediate repaint and exactly this delay: the scene areas set the pace, and nothing else
    // in the window asks for an earlier frame.
    EXPECT_EQ(w.last_output().repaint_after, kSceneRepaintSeconds) << "a scene area's next frame 33 ms on";
    w.shoot("workspace-scene-panes");
}

// A line's stamp is the time its event was seen: the log follows the
// sessions in every frame, not only in those that paint a scene (the
// console shown later used to stamp every earlier event with its own first
// frame's time).
TEST(SceneFeed, TheEventLogFollowsTheSessionsWhileNoSceneShows) {
    WorkspaceTabWindow tab;
    testing::FrameWindow& w = tab.w;
    vorlinth_sessions::TerminalSession session("alpha");
    session.status = vorlinth_sessions::SessionState::Connecting;
    testing::set_sessions(*w.app, std::move(session));
    // The clock may move on to the next stamp while the frame runs, so one is taken on each side
    // and either is accepted. The ASSERT leaves only this lambda, and the test goes on after it.
    const auto stamped_in_frame = [&](std::size_t lines) {
        const std::string before = event_log_stamp();
        w.frame();
        const std::string after = event_log_stamp();
        ASSERT_EQ(w.app->scene_event_log.size(), lines) << "written in the frame that saw it, with no scene shown";
        const std::string& text = w.app->scene_event_log.back().text;
        EXPECT_TRUE(text.starts_with(before) || text.starts_with(after)) << text << " seen at " << before;
    };
    stamped_in_frame(1);
    // The session was moved into the registry, so its status is changed there. The log notices the
    // change by itself in the next frame.
    w.app->session_registry.sessions[0].status = vorlinth_sessions::SessionState::Connected;
    stamped_in_frame(2);
    EXPECT_NE(w.app->scene_event_log.back().text.find("alpha"), std::string::npos);

    // The console shown afterwards lists those lines and writes none of its own.
    ensure_workspace(*w.app);
    auto& layout = w.app->workspace.settings.current;
    layout.panes[0] = {ws::Pane::Kind::Hacker, {}};
    layout.scenes[0] = ws::SceneKind::Deck;
    w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
    // A copy, not a reference, so the comparison after the two frames would show any line added or
    // stamped anew.
    const auto log_before = w.app->scene_event_log;
    w.frame();
    w.frame();
    EXPECT_EQ(w.app->scene_event_log, log_before);
    std::vector<std::string> texts;
    for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
        texts.push_back(label.text);
    EXPECT_EQ(std::ranges::count(texts, log_before.back().text), 1) << "the console shows the line as it was stamped";
}

}  // namespace vorlinth_desktop::scene_hosts_test
