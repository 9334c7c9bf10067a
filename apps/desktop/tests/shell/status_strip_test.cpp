// The status bar's activity side: which of warning, spinner and state dot
// shows for the app's state, and the dot and warning read back in pixels
// of the drawn strip in both palettes.
#include "vorlinth_desktop/shell/status_strip.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "widget_shot.hpp"

namespace vorlinth_desktop {
namespace status_strip_test {

using vorlinth_sessions::SessionState;
using vorlinth_sessions::TerminalSession;

// Checks the choice made by status_activity apart from its drawing by paint_status_activity. The
// first test changes one app's sessions, tab and workspace step by step, so each expectation rests
// on the state left by the steps before it. The pixel test needs no app: it hands ready-made
// activities to strip_shot and looks for palette colours in the picture.
struct StripApp {
    StripApp() { app = testing::make_desktop_app(open_named_data_file(data / "vault.json")); }
    ~StripApp() { app->shutdown(); }
    Uuid add(std::string title, SessionState state) {
        TerminalSession s(std::move(title));
        s.status = state;
        s.is_local = true;
        // Read before the push, since `s` is moved from there.
        const Uuid id = s.session_id;
        // Appended at the end, so the order of add calls gives the index that a Session tab uses:
        // "db" is 0 and "web" is 1.
        app->session_registry.sessions.push_back(std::move(s));
        return id;
    }
    testing::PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-desktop-status-strip"};
    // Declared last and so destroyed first, while the data folder and the prefs folder it was made
    // with still stand.
    std::unique_ptr<DesktopApp> app;
};

TEST(StatusStrip, WarningSpinnerOrDotByTheAppsState) {
    StripApp s;
    DesktopApp& app = *s.app;
    EXPECT_EQ(status_activity(app, false), (StatusActivity{.text = "준비됨"})) << "no sessions: no dot";

    const Uuid connecting = s.add("db", SessionState::Connecting);
    EXPECT_EQ(status_activity(app, false), (StatusActivity{.spinner = true, .text = "db 연결 중…"}))
        << "the spinner takes the dot's place";
    // Same connecting session as above; comparing the whole struct shows that the spinner and its
    // text are dropped too.
    EXPECT_EQ(status_activity(app, true), (StatusActivity{.font_warning = true}))
        << "the font warning outranks everything";

    const Uuid live = s.add("web", SessionState::Connected);
    // Ends the connecting state of "db", so no spinner stands in the way of the dot, and gives the
    // two sessions different states to tell the tabs apart.
    app.session_registry.sessions[0].status = SessionState::Failed;
    app.current_tab = {DesktopTab::Session{1}};
    EXPECT_EQ(status_activity(app, false).dot, SessionState::Connected);
    app.current_tab = {DesktopTab::Session{0}};
    EXPECT_EQ(status_activity(app, false).dot, SessionState::Failed);
    app.status_message = "저장했습니다";
    EXPECT_EQ(status_activity(app, false), (StatusActivity{.text = "저장했습니다"})) << "a message shows without dot";
    // Cleared again, or the message would go on hiding the dot in the workspace checks below.
    app.status_message.reset();

    app.current_tab = {DesktopTab::Workspace{}};
    app.workspace.focused_area = 0;
    app.workspace.slots = {};
    EXPECT_FALSE(status_activity(app, false).dot) << "an empty focused area";
    // A slot holds a session's id, while the tabs above held its index in the registry.
    app.workspace.slots[0] = live;
    EXPECT_EQ(status_activity(app, false).dot, SessionState::Connected);
    *app.workspace.pause_all = true;
    EXPECT_FALSE(status_activity(app, false).dot) << "a paused workspace";
    *app.workspace.pause_all = false;
    // Index 1 is `live`, still in the focused slot and still connected; with the pause lifted,
    // being detached is the one thing left to take the dot away.
    app.session_registry.sessions[1].detached = true;
    EXPECT_FALSE(status_activity(app, false).dot) << "a session in a window of its own";
    (void)connecting;
}

// Paints on a strip 520 by 28 points. The palette comes from the context, so it follows `dark`,
// and the shot's own palette gives the colours to compare with.
testing::WidgetShot strip_shot(const StatusActivity& activity, bool dark) {
    return testing::widget_shot(
        [&](ui_toolkit::Ui& ui) {
            paint_status_activity(ui, kestrune_ui_kit::current_palette(ui.ctx()), activity);
            return ui.max_rect();
        },
        dark, {520, 28});
}

// Looks in columns x0 up to but not including x1, cut off at the image's right edge, over the full
// height. The match is exact, so a blended edge pixel does not count, and an image without pixels
// gives false.
bool strip_has_colour(const testing::WidgetShot& shot, ui_toolkit::Color colour, int x0, int x1) {
    for (int y = 0; y < shot.image.height; ++y)
        for (int x = x0; x < x1 && x < shot.image.width; ++x)
            if (shot.image.pixel(x, y) == colour) return true;
    return false;
}

TEST(StatusStrip, TheDotTheSpinnerAndTheWarningInPixels) {
    for (const bool dark : {false, true}) {
        const std::string look = dark ? "dark" : "light";
        const testing::WidgetShot dot = strip_shot({.dot = SessionState::Connected, .text = "연결됨 · deploy@abc:22"}, dark);
        // Stops here on an empty shot, before a pixel is read from it.
        ASSERT_GT(dot.image.width, 0);
        testing::keep_screenshot(dot.image, "status-strip-dot-" + look);
        EXPECT_EQ(dot.image.pixel(4, 14), dot.palette.success) << look << ": the dot's middle, in the success colour";
        EXPECT_TRUE(strip_has_colour(dot, dot.palette.text_muted, 14, 300)) << look << ": the text after it";

        const testing::WidgetShot spin = strip_shot({.spinner = true, .text = "db 연결 중…"}, dark);
        testing::keep_screenshot(spin.image, "status-strip-spinner-" + look);
        // No success colour at the left end: the spinner is drawn without a dot.
        EXPECT_FALSE(strip_has_colour(spin, spin.palette.success, 0, 20)) << look;
        EXPECT_TRUE(strip_has_colour(spin, spin.palette.text_muted, 0, 16)) << look << ": the spinner's arc";

        const testing::WidgetShot font = strip_shot({.font_warning = true}, dark);
        testing::keep_screenshot(font.image, "status-strip-font-warning-" + look);
        // Icon and text are searched in separate columns, 0 to 13 and 20 to 499; a single range
        // would pass with just one of them drawn.
        EXPECT_TRUE(strip_has_colour(font, font.palette.warning, 0, 14)) << look << ": the warning icon";
        EXPECT_TRUE(strip_has_colour(font, font.palette.warning, 20, 500)) << look << ": the warning text";
    }
}

}  // namespace status_strip_test
}  // namespace vorlinth_desktop
