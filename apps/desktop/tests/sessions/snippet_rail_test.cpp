// The session rail's snippet controls, and snippets sent from it into two
// real local shells.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "running_app_window.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/snippet_catalog.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_rail.hpp"
#include "vorlinth_desktop/sessions/snippet_targets.hpp"
#include "vorlinth_desktop/update/crash_reports.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_sessions::SessionState;

// Joins the labels in tree order, each in brackets, for failure messages, so a click that finds no
// node shows which labels the frame did hold. An empty tree gives an empty string.
std::string snippet_rail_labels(const std::vector<ui_toolkit::AccessNode>& nodes) {
    std::string out;
    for (const auto& n : nodes)
        out += "[" + n.label + "] ";
    return out;
}

// The field gets what is left after 68 is taken off: 300 leaves 232 and 68 leaves exactly 0. At 40
// the difference would be -28, which has to come out as 0.
TEST(SnippetRail, TheSearchFieldNeverGetsANegativeWidth) {
    EXPECT_FLOAT_EQ(rail_snippet_search_width(300), 232);
    EXPECT_FLOAT_EQ(rail_snippet_search_width(68), 0);
    EXPECT_FLOAT_EQ(rail_snippet_search_width(40), 0);
}

// Two connected sessions; the rail of the one on screen, drawn 332 wide.
struct SnippetRailWindow {
    // Declared before the window whose draw closure uses it: members are destroyed in reverse
    // order, so the app outlives the window.
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    // Keeps what remains of each live session after its session member has moved into the
    // registry, for as long as the app uses that session.
    std::vector<testing::LiveSession> live;
    testing::DialogWindow window{{360, 720}};
    bool dark = false;

    // The draw closure holds this, so the object has to stay where it was built. It reads dark and
    // current_tab anew at each draw; a test changes a field, then runs frames to see the effect.
    SnippetRailWindow() {
        for (int i = 0; i < 2; ++i) {
            auto session = testing::live_session();
            session.session.title = "shell " + std::to_string(i);
            session.session.subtitle = "local";
            app->session_registry.sessions.push_back(std::move(session.session));
            live.push_back(std::move(session));
        }
        app->current_tab = DesktopTab{DesktopTab::Session{0}};
        window.draw = [this](ui_toolkit::Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, dark);
            ui.painter().rect(ui.max_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_surface);
            // From x 14 to 346 is the 332 width, which leaves 14 free on both sides of the 360
            // wide window.
            ui.child(ui_toolkit::Rect{{14, 12}, {346, 708}}, ui.make_id("rail"),
                     [this](ui_toolkit::Ui& inner) { session_rail(inner, *app); });
        };
        // Frames are drawn here because nodes() dereferences the last output without a check, and
        // the tests click labels straight after construction.
        window.frames();
    }
    const std::vector<ui_toolkit::AccessNode>& nodes() const { return window.app->last_output(window.window)->access; }
};

TEST(SnippetRail, TheSourceIsSharedByEveryRailAndTheSearchStaysAcrossTheSwitch) {
    SnippetRailWindow w;
    vorlinth_domain::Snippet mine;
    mine.id = vorlinth_domain::Uuid::new_v4();
    mine.name = "Boot time";
    mine.script = "uptime";
    w.app->vault_view.snippets.push_back(mine);
    // The query stands in the snippet's script and not in its name, so finding "Boot time" below
    // shows that the search covers scripts too.
    w.app->snippet_search = "uptime";
    w.window.frames();
    EXPECT_TRUE(w.window.has("Boot time")) << "the user's snippets first";
    ASSERT_TRUE(w.window.click("기본 제공")) << snippet_rail_labels(w.nodes());
    w.window.frames();
    // The count comes from the built-in catalogue with the query still "uptime"; adding or
    // removing a built-in snippet that matches it changes this number.
    EXPECT_TRUE(w.window.has("항목 3개")) << snippet_rail_labels(w.nodes());
    EXPECT_EQ(w.app->snippet_search, "uptime");
    // The other terminal's rail shows the catalogue too.
    w.app->current_tab = DesktopTab{DesktopTab::Session{1}};
    w.window.frames();
    EXPECT_TRUE(w.window.has("항목 3개"));
    w.window.shoot("snippet-rail-compact-rows");
    // Clicked on the second session's rail, so the switch back is also made from another rail than
    // the first one.
    ASSERT_TRUE(w.window.click("내 스니펫"));
    w.window.frames();
    EXPECT_FALSE(w.window.has("항목 3개"));
    EXPECT_TRUE(w.window.has("Boot time"));
    EXPECT_EQ(w.app->snippet_search, "uptime");
}

TEST(SnippetRail, ABuiltInRowClickedOpenIsSavedAtOnce) {
    // Built before the window, so the folder is in place when the app is made and is still there
    // when the app goes.
    testing::PrefsFolder prefs;
    SnippetRailWindow w;
    ASSERT_TRUE(w.window.click("기본 제공"));
    w.app->snippet_search = "sw_vers";
    w.window.frames();
    ASSERT_TRUE(w.window.click("macOS · sw_vers")) << snippet_rail_labels(w.nodes());
    EXPECT_TRUE(w.app->session_registry.terminal.snippet_expanded.contains("builtin:macos-system"));
    // No frame is asked for between the click and this check: the write has to come from handling
    // the click itself, not from a later save.
    const auto file = prefs.path() / "ui.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(test_support::read_file(file).find("builtin:macos-system"), std::string::npos);
    for (const bool dark : {false, true}) {
        w.dark = dark;
        w.window.frames();
        w.window.shoot(dark ? "snippet-rail-row-expanded-dark" : "snippet-rail-row-expanded-light");
    }
}

TEST(SnippetRail, TheTargetMenuChoosesEveryTerminal) {
    SnippetRailWindow w;
    ASSERT_TRUE(w.window.click("대상: 현재 터미널")) << snippet_rail_labels(w.nodes());
    ASSERT_TRUE(w.window.has("shell 1 · local")) << snippet_rail_labels(w.nodes());
    for (const bool dark : {false, true}) {
        w.dark = dark;
        w.window.frames();
        w.window.shoot(dark ? "snippet-target-menu-dark" : "snippet-target-menu-light");
    }
    // The menu has to stay open after this choice, since the next click picks a session entry from
    // it without opening it again.
    ASSERT_TRUE(w.window.click("전체"));
    EXPECT_TRUE(w.app->snippet_targets.all_terminals);
    EXPECT_EQ(snippet_target_sessions(w.app->snippet_targets, w.app->session_registry.sessions).size(), 2u);
    // With every terminal chosen, a click on one session takes it out: from sessions 0 and 1 the
    // explicit list keeps session 1 alone.
    ASSERT_TRUE(w.window.click("shell 0 · local"));
    EXPECT_EQ(w.app->snippet_targets.explicit_targets, std::vector{w.app->session_registry.sessions[1].session_id});
}

// The app on an empty data file in a headless window, its shell a program
// that keeps every byte typed into it in a file of its own.
struct SnippetShellsFolder {
    test_support::TempDir dir{"vorlinth-desktop-snippet-shells"};
};

// The folder is a base class and not a member because bases are built in the order listed, before
// any member. RunningAppWindow's constructor argument needs dir.path(), so the folder must exist
// first; it is also removed last, after the window has gone.
class SnippetShellsWindow : private SnippetShellsFolder, public testing::RunningAppWindow {
public:
    SnippetShellsWindow() : RunningAppWindow(app_on_empty_file(dir.path())) {}

    // Not created here. The test makes it before a shell starts, as the shell's redirection and
    // the directory iterator in typed() both fail without it.
    std::filesystem::path typed_dir() const { return dir.path() / "typed"; }
    // What each shell received, in the order they started.
    std::vector<std::string> typed() const {
        std::vector<std::pair<std::filesystem::file_time_type, std::string>> files;
        for (const auto& entry : std::filesystem::directory_iterator(typed_dir()))
            files.emplace_back(entry.last_write_time(), test_support::read_file(entry.path()));
        std::vector<std::string> out;
        for (auto& [time, text] : files)
            out.push_back(std::move(text));
        // The result is ordered by content, so an index in it does not tell which session got the
        // text. The callers compare equal texts or count matches.
        std::ranges::sort(out);
        return out;
    }

private:
    // Static, since it runs while the base classes are still being built; it takes the folder as
    // an argument and touches no other part of the object.
    static std::unique_ptr<DesktopApp> app_on_empty_file(const std::filesystem::path& dir) {
        DesktopAppServices services{
            .steps = nullptr,
            .list_serial_ports =
                [] {
                    // An empty list as a success, not an error, so the machine's own serial ports
                    // play no part in the test.
                    return std::expected<std::vector<vorlinth_serial::SerialPortInfo>, vorlinth_serial::SerialError>(
                        std::vector<vorlinth_serial::SerialPortInfo>{});
                },
            .diagnostics_settings_folder = [] { return std::optional<std::filesystem::path>(); },
            .crash_reports = std::make_shared<DiagnosticsCrashReports>(
                [] { return std::optional<kestrune_crash_report::CrashPaths>(); }),
            .trigger_files = vorlinth_triggers::TriggerFiles{}};
        return std::make_unique<DesktopApp>(vorlinth_vault_service::VaultService::open(dir / "vault.json"),
                                            vorlinth_desktop_prefs::UiPrefs{}, std::move(services));
    }
};

TEST(SnippetRail, RunTypeAndStopReachBothRealShells) {
    // A folder apart from typed_dir(), where the test counts one file per shell and a script would
    // be counted as well.
    test_support::TempDir scripts{"vorlinth-desktop-snippet-shell-script"};
    SnippetShellsWindow w;
    std::filesystem::create_directories(w.typed_dir());
    // The $$ stands outside the single quotes, so each shell expands it to its own process id and
    // writes its own file. The redirection opens that file only after stty has run.
    const auto script = scripts.path() / "recording-shell";
    // Raw, so the line discipline hands on CR and Ctrl+C as they come.
    std::ofstream(script) << "#!/bin/sh\nstty raw -echo\nexec cat > '" << w.typed_dir().string() << "/typed-'$$\n";
    ::chmod(script.c_str(), 0755);
    // Has to be set before the sessions open below, and stays set until the test ends.
    const test_support::ScopedEnv shell("SHELL", script.string());

    w.before_update = [&](ui_toolkit::Ui& ui) {
        open_local_session(*w.app, ui);
        open_local_session(*w.app, ui);
    };
    w.frames(1);
    auto& sessions = w.app->session_registry.sessions;
    ASSERT_EQ(sessions.size(), 2u) << w.describe_sessions();
    // Connected alone is not enough: a shell's file appears once its terminal is raw, so two files
    // mean that both will record CR and Ctrl+C unchanged.
    ASSERT_TRUE(w.frames_until([&] {
        return std::ranges::all_of(sessions, [](const auto& s) { return s.status == SessionState::Connected; }) &&
               std::distance(std::filesystem::directory_iterator(w.typed_dir()), {}) == 2;
    })) << w.describe_sessions();
    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
    w.app->rail_page = RailPage::Snippets;
    w.frames(2);
    ASSERT_TRUE(w.click("기본 제공")) << snippet_rail_labels(w.access());
    w.app->snippet_search = "sw_vers";
    w.frames(2);
    ASSERT_TRUE(w.click("대상: 현재 터미널")) << snippet_rail_labels(w.access());
    w.frames(1);
    ASSERT_TRUE(w.click("전체")) << snippet_rail_labels(w.access());
    // Closes the target menu so that the next clicks reach the rail; the check after it shows that
    // the choice outlives the menu.
    w.key(ui_toolkit::Key::Escape);
    ASSERT_TRUE(w.app->snippet_targets.all_terminals);

    // Compares all that each shell got since its start, not just the latest piece. A byte sent
    // twice that arrives after one check has passed therefore makes the next one fail.
    const auto both_received = [&](std::string_view text) {
        return w.frames_until([&] { return w.typed() == std::vector<std::string>(2, std::string(text)); });
    };
    w.frames(2);
    // Run ends the text with CR, while typing it, the next click, adds none; this is why the
    // second "sw_vers" stands without one.
    ASSERT_TRUE(w.click("실행")) << snippet_rail_labels(w.access());
    EXPECT_TRUE(both_received("sw_vers\r")) << ::testing::PrintToString(w.typed());
    ASSERT_TRUE(w.click("터미널에 입력"));
    EXPECT_TRUE(both_received("sw_vers\rsw_vers")) << ::testing::PrintToString(w.typed());
    ASSERT_TRUE(w.click("실행 중단 (Ctrl+C)"));
    EXPECT_TRUE(both_received("sw_vers\rsw_vers\x03")) << ::testing::PrintToString(w.typed());
    ASSERT_TRUE(w.click("실행 중단 (Ctrl+C)"));
    EXPECT_TRUE(both_received("sw_vers\rsw_vers\x03\x03")) << "once per click";
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Session>()) << "from a terminal page the view stays";
    EXPECT_EQ(std::get<DesktopTab::Session>(w.app->current_tab.value).index, 0u);

    // Sent from a page that is no terminal, the first target comes into view.
    w.app->current_tab = DesktopTab{};
    // Names the second session alone, so the text must reach one shell and the view must go to
    // index 1, not back to index 0.
    w.app->snippet_targets = {false, true, {sessions[1].session_id}, std::nullopt};
    w.before_update = [&](ui_toolkit::Ui& ui) {
        // CR LF inside the text becomes one CR and the end gets one as well: "a\r\nb" arrives as
        // "a\rb\r".
        run_snippet_action(*w.app, false, 0, snippet_card::RunText{normalize_snippet_text("a\r\nb", true)});
        reveal_snippet_target(*w.app, ui);
    };
    w.frames(1);
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(w.app->current_tab.value).index, 1u);
    EXPECT_TRUE(w.frames_until([&] {
        const auto typed = w.typed();
        // The literal is split because a hex escape takes in every hex digit that follows: "\x03a"
        // would be read as one character, 0x3a.
        return std::ranges::count(typed, std::string("sw_vers\rsw_vers\x03\x03" "a\rb\r")) == 1;
    })) << ::testing::PrintToString(w.typed());

    // Shown in an area of a workspace space that is not on screen, the first
    // target is brought forward there, not taken out to its own page.
    w.before_update = nullptr;
    add_workspace(*w.app);
    // Read right after add_workspace, which selects the space it adds. The second call below
    // selects another one, leaving this space off screen with the session in slot 1.
    const Uuid holding = *w.app->selected_space;
    w.app->workspace.settings.current.arrangement = workspace_records::Arrangement::Columns;
    w.app->workspace.slots[1] = sessions[1].session_id;
    add_workspace(*w.app);
    ASSERT_NE(w.app->selected_space, holding);
    w.app->current_tab = DesktopTab{};
    // Lets the hook reveal the target once, however many frames call it. The targets set earlier
    // still hold, so the first one is sessions[1].
    bool reveal = true;
    w.before_update = [&](ui_toolkit::Ui& ui) {
        if (std::exchange(reveal, false)) reveal_snippet_target(*w.app, ui);
    };
    w.frames(1);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(w.app->selected_space, holding);
    EXPECT_EQ(w.app->workspace.focused_area, 1);
    EXPECT_EQ(w.app->workspace.slots[1], sessions[1].session_id) << "the session stays in its area";
}

}  // namespace
}  // namespace vorlinth_desktop
