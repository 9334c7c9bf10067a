// The screen saver with its idle timer, the lock preview and the operation
// mode, in a headless window whose clock the test moves.
#include "vorlinth_desktop/scenes/scene_overlays.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_desktop/scenes/scene_pace.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Key;
using vorlinth_desktop_prefs::workspace::SceneKind;

// A window whose interface sounds are recorded instead of played.
struct SaverWindow {
    // The settings and the sound hook are in place before the first frame, so that frame already
    // runs under them. The hook keeps `this`, so the object must stay where it was built.
    explicit SaverWindow(bool on_idle = true, bool sound = true) {
        w.app->session_registry.terminal.saver_on_idle = on_idle;
        w.app->session_registry.terminal.effect_sound = sound;
        set_menu_sound_hook(w.platform().context(), [this](std::uint8_t n) { sounds.push_back(n); });
        w.frame();
    }
    // Queues an event without running a frame. The tests call `frame` afterwards to have it
    // handled, and events pushed together are handled in that same frame.
    void push(ui_toolkit::Event event) { w.platform().input(w.window())->push(std::move(event)); }

    testing::FrameWindow w;
    std::vector<std::uint8_t> sounds;
};

// The argument of `frame` moves the clock on by that many seconds: 200 leaves the count short of
// 300, and a further 100.5 takes it to 300.5.
TEST(ScreenSaver, StartsAfter300IdleSecondsWithItsSoundAndIdlesQuietlyUntilThen) {
    SaverWindow s;
    s.w.frame(200);
    EXPECT_FALSE(s.w.app->scene_overlays.idle_saver_on);
    EXPECT_FALSE(s.w.last_output().repaint) << "an idle window does not repaint continuously";
    // A missing delay counts as 0 and fails, so the window must have asked for a wake-up, at least
    // a second away. Without one, nothing would run the frame that starts the saver.
    EXPECT_GE(s.w.last_output().repaint_after.value_or(0), 1.0);
    s.w.frame(100.5);
    EXPECT_TRUE(s.w.app->scene_overlays.idle_saver_on);
    // Comparing the whole list also shows that nothing sounded during the 200 idle seconds and
    // that the start sounded once.
    EXPECT_EQ(s.sounds, std::vector<std::uint8_t>{kSaverStartSound});
    EXPECT_FALSE(s.w.last_output().repaint);
    EXPECT_EQ(s.w.last_output().repaint_after, kSceneRepaintSeconds) << "the saver's next frame 33 ms on";
    s.w.shoot("screen-saver");
}

// A block holds back the start but does not stop the count. After 400 blocked seconds the limit of
// 300 is long past, so one more second after unblocking is enough; a count begun anew at the
// unblocking would stand at 1.
TEST(ScreenSaver, NoIdleStartUnderADialogThePaletteOrInTheBackgroundButOnTheFirstFrameAfter) {
    struct Case {
        const char* what;
        void (*block)(SaverWindow&);
        void (*unblock)(SaverWindow&);
    };
    const Case cases[] = {
        {"palette", [](SaverWindow& s) { s.w.app->palette_open = true; },
         [](SaverWindow& s) { s.w.app->palette_open = false; }},
        {"dialog", [](SaverWindow& s) { s.w.app->pending_paste.emplace(); },
         [](SaverWindow& s) { s.w.app->pending_paste.reset(); }},
        {"background", [](SaverWindow& s) { s.push(ui_toolkit::WindowFocusEvent{false}); },
         [](SaverWindow& s) { s.push(ui_toolkit::WindowFocusEvent{true}); }},
    };
    for (const auto& c : cases) {
        // A new window for each case, so neither the idle count nor a saver already running
        // carries over.
        SaverWindow s;
        c.block(s);
        s.w.frame(400);
        EXPECT_FALSE(s.w.app->scene_overlays.idle_saver_on) << c.what;
        c.unblock(s);
        s.w.frame(1);
        EXPECT_TRUE(s.w.app->scene_overlays.idle_saver_on) << c.what;
    }
}

// The setting governs the idle start alone: 1000 seconds pass without a saver, yet the shortcut
// still brings it up.
TEST(ScreenSaver, OffOnIdleItStillStartsOnCtrlShiftMWithoutASound) {
    SaverWindow s(false);
    s.w.frame(1000);
    EXPECT_FALSE(s.w.app->scene_overlays.idle_saver_on);
    s.w.press(Key::M, {.shift = true, .ctrl = true});
    EXPECT_TRUE(s.w.app->scene_overlays.idle_saver_on);
    s.w.frame();
    // The empty check must come first, since `front` on an empty vector is undefined. Other sounds
    // are accepted here, as long as the first is not the start sound.
    EXPECT_TRUE(s.sounds.empty() || s.sounds.front() != kSaverStartSound);
}

TEST(ScreenSaver, MovingThePointerKeepsItAndAKeyEndsItWithoutReachingTheTerminal) {
    SaverWindow s;
    auto live = testing::live_session();
    testing::set_sessions(*s.w.app, std::move(live.session));
    // The session's tab has to be the current one, or typed text would have no terminal to reach
    // and the final check would prove nothing.
    s.w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    s.w.frame();
    // Setting the flag directly shows the saver without waiting out the 300 seconds.
    s.w.app->scene_overlays.idle_saver_on = true;
    s.w.frame();
    // Two moves in separate frames, so the saver sees the pointer change place while it is up and
    // not just arrive.
    s.push(ui_toolkit::PointerMoved{{100, 100}});
    s.w.frame();
    s.push(ui_toolkit::PointerMoved{{300, 200}});
    s.w.frame();
    EXPECT_TRUE(s.w.app->scene_overlays.idle_saver_on);
    // One keystroke arrives as two events, the key and its text. Both have to be withheld, since
    // the text alone would put an "a" into the terminal.
    s.push(ui_toolkit::KeyEvent{Key::A, {}, true, false});
    s.push(ui_toolkit::TextEvent{"a"});
    s.w.frame();
    EXPECT_FALSE(s.w.app->scene_overlays.idle_saver_on);
    // One more frame after the saver has closed, so that input merely held over, not dropped,
    // would show up in the session.
    s.w.frame();
    EXPECT_EQ(testing::typed_into(live.ends), "");
}

TEST(ScreenSaver, WithEffectSoundOffNoStartOrTickSounds) {
    SaverWindow s(true, false);
    s.w.frame(301);
    ASSERT_TRUE(s.w.app->scene_overlays.idle_saver_on);
    // 35 seconds with the saver up, time enough for several ticks, as the second window below
    // shows with sound on.
    for (int i = 0; i < 5; ++i)
        s.w.frame(7);
    EXPECT_TRUE(s.sounds.empty());

    SaverWindow ticking;
    // The same steps with sound on: three frames 7 seconds apart give two tick sounds. The list
    // also holds the start sound, so ticks are counted by their number and not by the list's
    // length.
    ticking.w.frame(301);
    for (int i = 0; i < 3; ++i)
        ticking.w.frame(7);
    // The first tick after the start only counts; each later one sounds.
    EXPECT_EQ(std::count(ticking.sounds.begin(), ticking.sounds.end(), std::uint8_t{4}), 2) << "the rain ticks with sound 4";
}

TEST(SceneOverlays, EscapeEndsTheOperationModeAndOtherKeysAreSwallowed) {
    SaverWindow s;
    // `ops_scene` is optional: holding a scene means the mode is on, and empty means it is off.
    s.w.app->scene_overlays.ops_scene = SceneKind::Deck;
    // Ctrl+Shift+K would open the palette if it got through. The mode must also survive the key,
    // unlike the idle saver, which a key press ends.
    s.w.press(Key::K, {.shift = true, .ctrl = true});
    EXPECT_FALSE(s.w.app->palette_open) << "the palette's chord was swallowed";
    EXPECT_TRUE(s.w.app->scene_overlays.ops_scene);
    s.w.shoot("operation-mode");
    s.w.press(Key::Escape);
    EXPECT_FALSE(s.w.app->scene_overlays.ops_scene);
}

// Each overlay asks for its next frame 33 ms on, about 30 a second, and no
// sooner: not at the screen's every refresh.
TEST(SceneOverlays, EveryOverlayAsksForItsNextFrame33MillisecondsOn) {
    struct Case {
        const char* name;
        void (*show)(DesktopApp&);
    };
    const Case cases[] = {
        {"idle saver", [](DesktopApp& app) { app.scene_overlays.idle_saver_on = true; }},
        {"lock preview", [](DesktopApp& app) { app.scene_overlays.lock_preview_on = true; }},
        {"operation mode, console", [](DesktopApp& app) { app.scene_overlays.ops_scene = SceneKind::Deck; }},
        {"operation mode, scene", [](DesktopApp& app) { app.scene_overlays.ops_scene = SceneKind::MathKoch; }},
    };
    for (const Case& c : cases) {
        // Idle start and sound are both off, so the delay that is read comes from the overlay
        // shown and not from the idle timer.
        SaverWindow s(false, false);
        c.show(*s.w.app);
        s.w.frame();
        s.w.frame();
        EXPECT_FALSE(s.w.last_output().repaint) << c.name;
        EXPECT_EQ(s.w.last_output().repaint_after, kSceneRepaintSeconds) << c.name;
    }
    // Pins the constant itself; the comparisons above would still pass if its value changed.
    EXPECT_DOUBLE_EQ(kSceneRepaintSeconds, 0.033);
}

TEST(SceneOverlays, TheLockPreviewEndsOnAKeyOrAClickButNotOnARepeat) {
    SaverWindow s;
    s.w.app->scene_overlays.lock_preview_on = true;
    // The last `true` marks a repeat, as a key held down sends. It leaves the preview up, so a key
    // still down from before cannot close it.
    s.push(ui_toolkit::KeyEvent{Key::A, {}, true, true});
    s.w.frame();
    EXPECT_TRUE(s.w.app->scene_overlays.lock_preview_on);
    s.push(ui_toolkit::PointerButtonEvent{.pos = {50, 50}, .pressed = true});
    s.w.frame();
    EXPECT_FALSE(s.w.app->scene_overlays.lock_preview_on);
}

TEST(ScreenSaver, APointerMoveBeforeTheStartRestartsTheCount) {
    SaverWindow s;
    s.w.frame(200);
    s.push(ui_toolkit::PointerMoved{{120, 80}});
    // Handles the move before time goes on. The count starts again here, so the next 200 seconds
    // stay below 300 and the following 100.5 reach 300.5.
    s.w.frame();
    s.w.frame(200);
    EXPECT_FALSE(s.w.app->scene_overlays.idle_saver_on) << "400 s since the start, 200 since the move";
    s.w.frame(100.5);
    EXPECT_TRUE(s.w.app->scene_overlays.idle_saver_on);
    EXPECT_EQ(std::count(s.sounds.begin(), s.sounds.end(), kSaverStartSound), 1);
}

TEST(ScreenSaver, LockingClosesEveryOverlay) {
    SaverWindow s;
    // The three states are independent and can be set together, so one call has to reset each of
    // them.
    s.w.app->scene_overlays.idle_saver_on = true;
    s.w.app->scene_overlays.lock_preview_on = true;
    s.w.app->scene_overlays.ops_scene = SceneKind::Radar;
    clear_scene_overlays(s.w.app->scene_overlays);
    EXPECT_FALSE(s.w.app->scene_overlays.idle_saver_on);
    EXPECT_FALSE(s.w.app->scene_overlays.lock_preview_on);
    EXPECT_FALSE(s.w.app->scene_overlays.ops_scene);
}

// The painted texts of the last frame.
std::vector<std::string> overlay_texts(testing::FrameWindow& w) {
    // The texts are copied out, so the result stays valid after later frames replace the output.
    std::vector<std::string> texts;
    for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output()))
        texts.push_back(label.text);
    return texts;
}

// Matches a label's whole text, not a part of it, in the frame last run. A state just changed
// shows here after the next `frame`.
bool shows(testing::FrameWindow& w, std::string_view text) {
    return std::ranges::count(overlay_texts(w), std::string(text)) > 0;
}

TEST(SceneOverlays, TheOperationModeShowsTheConsoleOrTheSceneUnderItsBadge) {
    SaverWindow s;
    s.w.app->scene_overlays.ops_scene = SceneKind::Deck;
    s.w.frame();
    s.w.frame();
    EXPECT_TRUE(shows(s.w, "SESSIONS 0/0"));
    EXPECT_TRUE(shows(s.w, "작전 모드 — Esc 로 돌아갑니다"));
    EXPECT_FALSE(s.w.last_output().repaint);
    EXPECT_EQ(s.w.last_output().repaint_after, kSceneRepaintSeconds) << "the operation mode's next frame 33 ms on";
    s.w.shoot("operation-mode-console");
    // Changing the scene while the mode is on swaps the picture without leaving the mode: the
    // console's text goes and the badge stays.
    s.w.app->scene_overlays.ops_scene = SceneKind::MathKoch;
    s.w.frame(3);
    EXPECT_FALSE(shows(s.w, "SESSIONS 0/0"));
    EXPECT_TRUE(shows(s.w, "작전 모드 — Esc 로 돌아갑니다"));
    // The badge's box sits 12 points in from the top right.
    const auto label = [&] {
        // Returns a copy of the badge's label, or an empty label if the badge was not painted.
        for (const auto& l : ui_toolkit::testing::painted_labels(s.w.last_output()))
            if (l.text == "작전 모드 — Esc 로 돌아갑니다") return l;
        return ui_toolkit::testing::PaintedLabel{};
    }();
    // The label lies inside the box's padding: its right edge is at 1280 - 12 - 11 = 1257 and its
    // top at 12 + 5 = 17, with 1.5 points allowed for text measuring.
    EXPECT_NEAR(label.rect.max.x, 1280 - 12 - 11, 1.5);
    EXPECT_NEAR(label.rect.min.y, 12 + 5, 1.5);
    s.w.shoot("operation-mode-koch");
}

TEST(SceneOverlays, TheIdleSaverAndThePreviewWithAndWithoutAScene) {
    SaverWindow s;
    s.w.app->scene_overlays.idle_saver_on = true;
    s.w.frame();
    EXPECT_TRUE(shows(s.w, "아무 키나 누르면 돌아갑니다. 이 키는 터미널로 보내지 않습니다."));
    s.w.shoot("idle-saver");
    // Ended before the preview is shown, so the two overlays are not up at once and the texts read
    // next belong to the preview.
    s.w.app->scene_overlays.idle_saver_on = false;

    namespace ws = vorlinth_desktop_prefs::workspace;
    // The lock setting names a saved layout by its hyphenated id, so the layout must be in the
    // saved list under that same id for the preview to find it.
    ws::SavedLayout saved;
    saved.id = vorlinth_domain::Uuid::new_v4();
    saved.name = "night";
    saved.layout.arrangement = ws::Arrangement::Columns;
    saved.layout.panes[0] = {ws::Pane::Kind::Hacker, {}};
    saved.layout.scenes[0] = ws::SceneKind::Deck;
    saved.layout.panes[1] = {ws::Pane::Kind::Local, {}};
    s.w.app->workspace.settings.saved.push_back(saved);
    s.w.app->session_registry.terminal.lock_workspace = saved.id.hyphenated();
    s.w.app->scene_overlays.lock_preview_on = true;
    s.w.frame();
    EXPECT_TRUE(shows(s.w, lock_preview_badge_text(true))) << "only the console: rain and the note";
    s.w.shoot("lock-preview-no-scene");

    // `push_back` stored a copy, so the change goes to the list's element and not to `saved`. The
    // preview stays up throughout and takes the new scene in a later frame, which switches its
    // badge text.
    s.w.app->workspace.settings.saved.back().layout.scenes[0] = ws::SceneKind::Dragon;
    s.w.frame(2);
    EXPECT_TRUE(shows(s.w, lock_preview_badge_text(false)));
    s.w.shoot("lock-preview-dragon");
}

}  // namespace
}  // namespace vorlinth_desktop
