// Sessions detached into windows of their own: the window's make, the
// session going back to the main window when its window closes, and the
// tab's way to bring it back.
#include "vorlinth_desktop/sessions/session_windows.hpp"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <functional>
#include <optional>

#include "running_app_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/hosts/host_drawer_parts.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_desktop/workspace/desktop_restore.hpp"
#include "vorlinth_desktop/workspace/workspace_windows.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

TEST(SessionWindows, OneWindowPerDetachedSessionUntilItsWindowCloses) {
    testing::RunningAppWindow w(testing::make_desktop_app(std::string("no data file")));
    auto& sessions = w.app->session_registry.sessions;
    sessions.push_back(testing::open_session(Uuid::new_v4()));
    sessions.push_back(testing::open_session(std::nullopt));
    sessions[0].title = "web";
    sessions[1].title = "local";
    w.app->terminal_split = {.active = true, .left = 0, .right = 1};

    const auto options = session_window_options(*w.app, 0, ui_toolkit::Color::rgb(1, 2, 3));
    EXPECT_EQ(options.title, "web \u2014 VORLINTH");
    EXPECT_EQ(options.size, (ui_toolkit::Vec2{900, 560}));
    EXPECT_EQ(options.clear_color, ui_toolkit::Color::rgb(1, 2, 3));

    detach_session(*w.app, 2);
    EXPECT_TRUE(w.app->terminal_split.active) << "a stale index changes nothing";
    detach_session(*w.app, 1);
    EXPECT_TRUE(sessions[1].detached);
    EXPECT_FALSE(w.app->terminal_split.active) << "a pane cannot live in another window";
    w.frames(1);
    const auto window = w.platform().window_of(session_window_id(sessions[1].session_id));
    ASSERT_TRUE(window);
    EXPECT_FALSE(w.platform().window_of(session_window_id(sessions[0].session_id)));

    // The user closes the window: the session is the main window's again.
    static_cast<QWindow*>(w.platform().native_window(*window))->close();
    w.frames(2);
    EXPECT_FALSE(sessions[1].detached);
    EXPECT_FALSE(w.platform().window_of(session_window_id(sessions[1].session_id)));
}

TEST(SessionWindows, AWindowOpensCentredOnTheMainWindowCascadedAndOnItsMonitorsWorkArea) {
    using ui_toolkit::Rect;
    using ui_toolkit::Vec2;
    const auto monitor = [](Rect whole, Rect available) {
        ui_toolkit::MonitorInfo m;
        m.geometry = whole;
        m.available = available;
        return m;
    };
    ui_toolkit::ViewportInfo main;
    main.monitors = {monitor({{0, 0}, {1280, 800}}, {{0, 30}, {1280, 800}}),
                     monitor({{1280, 0}, {3200, 1080}}, {{1280, 0}, {3200, 1080}})};
    struct Case {
        const char* what;
        std::optional<Rect> main_window;
        std::size_t cascade;
        std::optional<Vec2> at;
    };
    const Vec2 size{900, 560};
    const std::vector<Case> cases{
        {"not known yet: where the system puts it", std::nullopt, 0, std::nullopt},
        {"centred on the main window", Rect{{100, 60}, {1180, 820}}, 0, Vec2{190, 160}},
        {"the next one lower and to the right", Rect{{100, 60}, {1180, 820}}, 1, Vec2{218, 188}},
        {"its title bar stays below the monitor's panel", Rect{{0, -300}, {1180, 300}}, 0, Vec2{140, 30}},
        {"its corner stays on the main window's monitor", Rect{{900, 500}, {1270, 790}}, 3, Vec2{380, 240}},
        {"on the second monitor, that one's room", Rect{{2000, 100}, {3000, 900}}, 0, Vec2{2050, 220}},
    };
    for (const Case& c : cases) {
        main.outer_rect = c.main_window;
        EXPECT_EQ(session_window_position(main, size, c.cascade), c.at) << c.what;
    }
}

// Where the detached session's window drew its "메인 창으로 돌아가기" in its
// last frame; none without the window or the button.
std::optional<ui_toolkit::Rect> way_back_button(testing::RunningAppWindow& w, const Uuid& session) {
    const auto window = w.platform().window_of(session_window_id(session));
    const ui_toolkit::FrameOutput* out = window ? w.platform().last_output(*window) : nullptr;
    if (!out) return std::nullopt;
    for (const auto& n : out->access)
        if (n.label == "메인 창으로 돌아가기") return n.rect;
    return std::nullopt;
}

// A click on that button, as the user's, and the frames that follow.
void click_way_back(testing::RunningAppWindow& w, const Uuid& session, ui_toolkit::Vec2 at) {
    auto* input = w.platform().input(*w.platform().window_of(session_window_id(session)));
    input->push(ui_toolkit::PointerMoved{at});
    w.frames(1);
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true});
    input->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false});
    w.frames(3);
}

// The window's own way back: its bar's button closes it and shows the
// session in the main window, on its tab.
TEST(SessionWindows, TheWindowsBarBringsTheSessionBackToItsTab) {
    test_support::TempDir data("detached-session-bar");
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    auto& sessions = w.app->session_registry.sessions;
    sessions.push_back(testing::open_session(std::nullopt));
    sessions.push_back(testing::open_session(std::nullopt));
    sessions[1].title = "build";
    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    detach_session(*w.app, 1);
    w.frames(2);
    const auto back = way_back_button(w, sessions[1].session_id);
    ASSERT_TRUE(back) << "the window offers the way back itself";
    EXPECT_LT(back->max.y, 41) << "in the bar above the terminal";
    click_way_back(w, sessions[1].session_id, back->center());
    EXPECT_FALSE(sessions[1].detached);
    EXPECT_FALSE(w.platform().window_of(session_window_id(sessions[1].session_id))) << "its window closed";
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(w.app->current_tab.value).index, 1u) << "its tab is shown";
}

// The way back leads to the main window as it is, wherever else the
// session was shown: into its area of the workspace on show, else onto its
// tab, the main window staying on its space and no extra window opening
// for it (not one a closed window's record names an area of, on another
// space); an open one of the space on show gives the session up.
TEST(SessionWindows, TheWayBackKeepsTheMainWindowsSpaceAndOpensNoWindow) {
    enum class Shown : std::uint8_t { InAClosedWindowOfAnotherSpace, InAnAreaOfTheSpaceOnShow, InAnOpenExtraWindow };
    for (const Shown shown :
         {Shown::InAClosedWindowOfAnotherSpace, Shown::InAnAreaOfTheSpaceOnShow, Shown::InAnOpenExtraWindow}) {
        SCOPED_TRACE(static_cast<int>(shown));
        test_support::TempDir data("detached-session-way-back");
        testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
        DesktopApp& app = *w.app;
        auto& sessions = app.session_registry.sessions;
        sessions.push_back(testing::open_session(std::nullopt));
        sessions.push_back(testing::open_session(std::nullopt));
        const Uuid session = sessions[1].session_id;
        // Two spaces, the first on show; the second keeps the record of a
        // window, closed now, whose one area showed the session.
        workspace_records::Desktop desktop;
        workspace_records::Space first{
            .id = Uuid::new_v4(), .name = "one", .color = 0, .layout = {}, .tabs = {}, .windows = {}};
        workspace_records::Space other{
            .id = Uuid::new_v4(), .name = "two", .color = 1, .layout = {}, .tabs = {}, .windows = {}};
        workspace_records::Window closed;
        closed.id = Uuid::new_v4();
        other.layout.windows.push_back(closed);
        workspace_records::SpaceWindow record{.id = closed.id, .tabs = {}};
        record.tabs[0] = session;
        other.windows.push_back(record);
        if (shown == Shown::InAnAreaOfTheSpaceOnShow) {
            first.layout.arrangement = workspace_records::Arrangement::Columns;
            first.tabs[1] = session;
        }
        desktop.spaces = {first, other};
        for (const auto& s : sessions)
            desktop.tabs.push_back({.id = s.session_id,
                                    .content = {.kind = workspace_records::TerminalRef::Kind::Local, .id = {}},
                                    .group = {}});
        desktop.selected = {.kind = workspace_records::Screen::Kind::Terminal, .id = sessions[0].session_id};
        restore_desktop(app, desktop);
        ASSERT_EQ(app.selected_space, first.id);
        std::optional<Uuid> open_window;
        if (shown == Shown::InAnOpenExtraWindow) {
            open_window = open_workspace_window(app);
            app.workspace.find_window(*open_window)->workspace.slots[0] = session;
        }
        detach_session(app, 1);
        w.frames(2);
        const auto back = way_back_button(w, session);
        ASSERT_TRUE(back);
        click_way_back(w, session, back->center());
        EXPECT_FALSE(w.platform().window_of(session_window_id(session))) << "its window closed";
        EXPECT_EQ(app.selected_space, first.id) << "the main window stays on its space";
        EXPECT_EQ(app.workspace.windows.size(), open_window ? 1u : 0u) << "no window opened for the session";
        if (shown == Shown::InAnAreaOfTheSpaceOnShow) {
            EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>()) << "the workspace shows it in its area";
            EXPECT_EQ(app.workspace.focused_area, 1);
            continue;
        }
        ASSERT_TRUE(app.current_tab.is<DesktopTab::Session>());
        EXPECT_EQ(std::get<DesktopTab::Session>(app.current_tab.value).index, 1u) << "its tab is shown";
        if (open_window) {
            EXPECT_FALSE(app.workspace.find_window(*open_window)->workspace.slots[0]) << "the extra window gave it up";
        }
        EXPECT_EQ(w.node("이 세션은 작업 공간에서 열려 있습니다"), nullptr) << "the tab shows the session itself";
    }
}

// A session that an extra workspace window shows: whichever way its page is
// opened, the page holds the note and "작업 공간" instead of the terminal,
// the split gives the session up, and the button brings that window
// forward (not in capture mode, whose windows stay off-screen).
TEST(SessionWindows, ThePageOfASessionAnExtraWorkspaceWindowShowsBringsThatWindowForward) {
    constexpr std::string_view kNote = "이 세션은 작업 공간에서 열려 있습니다";
    struct Opener {
        const char* what;
        std::function<void(DesktopApp&, const Uuid&)> open;
    };
    const Opener openers[] = {
        {"the host drawer's 열기", [](DesktopApp& app, const Uuid& id) { open_session_row_tab(app, id); }},
        {"the new-tab page's choice", [](DesktopApp& app, const Uuid&) { apply_new_tab_choice(app, {.session = 1}); }},
        {"the split's other half",
         [](DesktopApp& app, const Uuid&) {
             app.terminal_split = {.active = true, .left = 0, .right = 1};
             app.current_tab = DesktopTab{DesktopTab::Session{0}};
         }},
    };
    for (const Opener& opener : openers) {
        SCOPED_TRACE(opener.what);
        for (const bool capture : {false, true}) {
            std::optional<test_support::ScopedEnv> capturing;
            if (capture) capturing.emplace("KESTRUNE_CAPTURE", "1");
            // A data file that opens: without one every tab shows the file's error.
            test_support::TempDir data("workspace-session-page");
            testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
            auto& sessions = w.app->session_registry.sessions;
            sessions.push_back(testing::open_session(std::nullopt));
            sessions.push_back(testing::open_session(std::nullopt));
            sessions[1].title = "build";
            const Uuid shown = sessions[1].session_id;
            const Uuid window = open_workspace_window(*w.app);
            TerminalWorkspace& extra = w.app->workspace.find_window(window)->workspace;
            extra.settings.current.panes[0] = {workspace_records::Pane::Kind::Local, {}};
            extra.slots[0] = shown;
            w.frames(2);
            opener.open(*w.app, shown);
            w.frames(2);
            const auto page = [&] {
                const auto* tab = std::get_if<DesktopTab::Session>(&w.app->current_tab.value);
                return tab ? std::optional(tab->index) : std::nullopt;
            };
            if (page() == 0u) {
                EXPECT_FALSE(w.app->terminal_split.active) << "the split gives up a session shown elsewhere";
                w.app->current_tab = DesktopTab{DesktopTab::Session{1}};
                w.frames(2);
            }
            ASSERT_EQ(page(), 1u);
            EXPECT_NE(w.node(kNote), nullptr) << "the page says where the session is";
            ASSERT_NE(w.node("작업 공간", ui_toolkit::AccessRole::Button), nullptr);
            if (!capture && &opener == &openers[0])
                for (const float scale : {1.0F, 1.5F, 2.0F})
                    testing::keep_screenshot(w.platform().screenshot(w.window(), scale).value_or(ui_toolkit::Image{}),
                                             "workspace-session-note-" + std::to_string(static_cast<int>(scale * 10)));
            const auto* native = static_cast<QWindow*>(
                w.platform().native_window(*w.platform().window_of(workspace_window_viewport_id(window))));
            auto* main = static_cast<QWindow*>(w.platform().native_window(w.window()));
            ASSERT_TRUE(native && main);
            // The user works in the main window.
            main->requestActivate();
            ASSERT_TRUE(w.frames_until([&] { return QGuiApplication::focusWindow() == main; }));
            ASSERT_TRUE(w.click("작업 공간"));
            // Qt tells of a focus change when it comes: waited for where it
            // must come; in capture mode a few frames show it does not.
            if (capture)
                w.frames(2);
            else
                (void)w.frames_until([&] { return QGuiApplication::focusWindow() == native; });
            EXPECT_EQ(QGuiApplication::focusWindow() == native, !capture)
                << (capture ? "capture mode leaves the windows where they are" : "the window is brought forward");
            EXPECT_NE(w.node(kNote), nullptr) << "the page still shows the note";
        }
    }
}

// The window's bar in both languages and palettes at both scales, for
// people to look at; its title and button stay inside the 40-point bar.
TEST(SessionWindows, PicturesOfTheWindowsBar) {
    for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
        for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
            vorlinth_i18n::set_ui_language(language);
            test_support::TempDir data("detached-session-pictures");
            testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
            w.app->theme = theme;
            w.app->lang = language;
            auto& sessions = w.app->session_registry.sessions;
            sessions.push_back(testing::open_session(std::nullopt));
            sessions[0].title = "deploy@web-1";
            sessions[0].screen.feed("$ tail -f /var/log/nginx/access.log\r\n");
            detach_session(*w.app, 0);
            w.frames(3);
            const auto window = w.platform().window_of(session_window_id(sessions[0].session_id));
            ASSERT_TRUE(window);
            const std::string name = std::string("session-window-") +
                                     (language == vorlinth_i18n::UiLanguage::Ko ? "ko-" : "en-") +
                                     (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light");
            for (const float scale : {1.0F, 2.0F})
                testing::keep_screenshot(w.platform().screenshot(*window, scale).value_or(ui_toolkit::Image{}),
                                         name + (scale > 1 ? "-2x" : "-1x"));
            const std::string back =
                language == vorlinth_i18n::UiLanguage::Ko ? "메인 창으로 돌아가기" : "Back to main window";
            bool found = false;
            for (const auto& n : w.platform().last_output(*window)->access)
                if (n.label == back) {
                    found = true;
                    EXPECT_LE(n.rect.max.y, 40) << name;
                    EXPECT_LE(n.rect.max.x, kSessionWindowSize.x) << name;
                }
            EXPECT_TRUE(found) << name;
        }
    }
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

// While the session has its window the tab says so, with the button under
// the note in the middle; the button closes the window and the tab shows the
// terminal again.
TEST(SessionWindows, TheTabOfADetachedSessionBringsItBack) {
    // A data file that opens: without one every tab shows the file's error.
    test_support::TempDir data("detached-session");
    testing::RunningAppWindow w(testing::make_desktop_app(open_named_data_file(data / "vault.json")));
    auto& sessions = w.app->session_registry.sessions;
    sessions.push_back(testing::open_session(std::nullopt));
    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    detach_session(*w.app, 0);
    w.frames(2);
    ASSERT_TRUE(w.platform().window_of(session_window_id(sessions[0].session_id)));
    const auto* note = w.node("이 세션은 별도 창에서 열려 있습니다.");
    const auto* back = w.node("이 창으로 다시 붙이기");
    ASSERT_TRUE(note && back);
    EXPECT_NEAR(note->rect.center().x, back->rect.center().x, 1) << "one column";
    EXPECT_NEAR(back->rect.min.y - note->rect.max.y, 10, 1);
    EXPECT_NEAR(back->rect.height(), 34, 1);
    EXPECT_FALSE(w.node("세션 정보")) << "the session's rail went with it";

    ASSERT_TRUE(w.click("이 창으로 다시 붙이기"));
    w.frames(2);
    EXPECT_FALSE(sessions[0].detached);
    EXPECT_FALSE(w.platform().window_of(session_window_id(sessions[0].session_id))) << "its window closed";
    EXPECT_FALSE(w.node("이 세션은 별도 창에서 열려 있습니다.")) << "the tab shows the terminal";
    EXPECT_FALSE(w.node("이 창으로 다시 붙이기"));
    EXPECT_TRUE(w.node("세션 정보")) << "and came back with it";
}

}  // namespace
}  // namespace vorlinth_desktop
