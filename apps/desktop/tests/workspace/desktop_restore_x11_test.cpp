// The desktop a person leaves is the one they find: on a real X server, two
// local terminal tabs opened from the tools menu, the first picked again,
// the program closed by its close button (its question about the two live
// terminals answered "끝내기"); started again, the tabs are back
// (closed, the first one shown with its card) and the workspace's
// preferences are written back as they were.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "desktop_test_support.hpp"
#include "frame_window.hpp"
#include "on_x_places.hpp"
#include "program_on_x.hpp"
#include "test_support/process.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "test_support/xvfb.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "x11_input.hpp"

namespace vorlinth_desktop {
namespace {

namespace records = vorlinth_desktop_prefs::workspace;

// Where the main window is and what a person clicks on it (the Korean
// interface at 1180 x 760).
const test_support::X11Probe::Geometry kPlace{0, 0, 1180, 760};
constexpr int kToolsMenuX = 442, kMenuBarY = 25;
constexpr int kLocalTerminalRowX = 483, kLocalTerminalRowY = 52;
constexpr int kFirstSessionTabX = 120, kTabRowY = 66;
constexpr int kCloseButtonX = 1157;

// Dark pixels in a rectangle of a capture: text drawn on a light surface.
int dark_pixels(const ui_toolkit::Image& shot, int left, int top, int right, int bottom) {
    int dark = 0;
    for (int py = top; py < bottom && shot.width >= right; ++py)
        for (int px = left; px < right; ++px)
            dark += shot.pixel(px, py).r < 100 ? 1 : 0;
    return dark;
}

// One run of the program on the test's X server, over the same home.
class ProgramRun {
public:
    ProgramRun(test_support::XvfbServer& server, const std::filesystem::path& home, const std::string& log_name)
        : home_(home), log_(home / log_name), probes_on_x_(server) {
        std::filesystem::remove(home / "handoff.txt");
        test_support::ProcessOptions options = testing::program_on_x_options(server, home);
        options.env["SHELL"] = "/bin/sh";
        options.env["HOME"] = home.string();
        child_.emplace(std::vector<std::string>{testing::program}, log_, options);
        x.emplace(server.display());
    }
    std::string log() const { return test_support::read_file(log_); }
    // The hand-off has ended: the app draws from this frame on.
    bool handed_off() const {
        std::error_code ignored;
        return std::filesystem::exists(home_ / "handoff.txt", ignored) &&
               test_support::read_file(home_ / "handoff.txt").find("-> ready=true") != std::string::npos;
    }
    ui_toolkit::Image shot() { return x->capture(kPlace); }
    // The preferences the program wrote last (the layout is saved shortly
    // after it changes), if they parse.
    std::optional<vorlinth_desktop_prefs::UiPrefs> saved() const {
        std::error_code ignored;
        if (!std::filesystem::exists(home_ / "ui.json", ignored)) return std::nullopt;
        auto prefs = vorlinth_desktop_prefs::parse_ui_prefs(test_support::read_file(home_ / "ui.json"));
        return prefs ? std::optional(std::move(*prefs)) : std::nullopt;
    }
    // The tools menu's "로컬 터미널" until the saved desktop remembers
    // `tabs` tabs (a click that lands while a frame is busy is tried again).
    // A click that did open a tab whose save is still pending on a loaded
    // machine must not be repeated: that would open one tab too many.
    bool open_local_tab(std::size_t tabs) {
        for (int attempt = 0; attempt < 6 && remembered_tabs() < tabs; ++attempt) {
            x->click(kToolsMenuX, kMenuBarY);
            // The menu's first row, drawn over the strip's empty top.
            if (!testing::wait_until(
                    [&] { return dark_pixels(shot(), 450, 44, 520, 60) > 20 || remembered_tabs() >= tabs; },
                    std::chrono::seconds(20)))
                continue;
            if (remembered_tabs() >= tabs) break;
            x->move(kLocalTerminalRowX, kLocalTerminalRowY);
            x->click(kLocalTerminalRowX, kLocalTerminalRowY);
            testing::wait_until([&] { return remembered_tabs() >= tabs; }, std::chrono::seconds(30));
        }
        return remembered_tabs() == tabs;
    }
    std::size_t remembered_tabs() const {
        const auto prefs = saved();
        return prefs ? prefs->desktop_tabs.tabs.size() : 0;
    }
    // The window's own close button, as a person ends the program, and the
    // question it asks while terminals are live answered at `quit`; true
    // once it has ended with success.
    bool close(const std::optional<ui_toolkit::Rect>& quit = {}) {
        x->click(kCloseButtonX, kMenuBarY);
        const bool ended = quit ? x->click_until(static_cast<int>(quit->center().x), static_cast<int>(quit->center().y),
                                                 [&] { return !child_->running(); })
                                : testing::wait_until([&] { return !child_->running(); });
        if (!ended) return false;
        const int status = child_->stop();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::optional<testing::XTestInput> x;

private:
    std::filesystem::path home_;
    std::filesystem::path log_;
    testing::ProbesOnX probes_on_x_;
    std::optional<test_support::ChildProcess> child_;
};

TEST(DesktopRestoreOnX11, TabsOpenedBeforeAQuitComeBackClosedAndAreWrittenBackAsTheyWere) {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::TempDir home{"vorlinth-desktop-restore-x11"};
    // A first start: only where the window goes and the language.
    test_support::write_file(home / "ui.json", R"({"lang": "ko", "theme": "light", "window": [1180, 760],)"
                                               R"( "window_place": "0,0;1180,760;1"})");

    vorlinth_desktop_prefs::UiPrefs left;
    {
        ProgramRun run(server, home.path(), "log-1.txt");
        ASSERT_TRUE(testing::wait_until([&] { return run.handed_off(); })) << run.log();
        ASSERT_TRUE(run.open_local_tab(1)) << run.log();
        ASSERT_TRUE(run.open_local_tab(2)) << run.log();
        // The first tab shown again: what the program remembers as selected.
        const records::TabRef first = run.saved()->desktop_tabs.tabs[0];
        ASSERT_TRUE(run.x->click_until(kFirstSessionTabX, kTabRowY, [&] {
            const auto prefs = run.saved();
            return prefs && prefs->desktop_tabs.selected ==
                                records::Screen{records::Screen::Kind::Terminal, first.id};
        })) << run.log();
        testing::keep_screenshot(run.shot(), "x11-restore-two-tabs-left");
        const auto quit = testing::quit_question_places(2).quit;
        ASSERT_TRUE(quit);
        ASSERT_TRUE(run.close(quit)) << run.log();
        left = *run.saved();
    }
    ASSERT_EQ(left.desktop_tabs.tabs.size(), 2u);
    for (const records::TabRef& tab : left.desktop_tabs.tabs)
        EXPECT_EQ(tab.content.kind, records::TerminalRef::Kind::Local);

    ProgramRun again(server, home.path(), "log-2.txt");
    ASSERT_TRUE(testing::wait_until([&] { return again.handed_off(); })) << again.log();
    // The first tab is shown, closed: the dark terminal with the light card
    // of a session waiting to run at its foot, and a second tab beside it
    // in the strip.
    ui_toolkit::Image found;
    const bool restored = testing::wait_until([&] {
        found = again.shot();
        int card = 0;
        for (int px = 200; px < 620 && found.width == kPlace.width; ++px)
            card += found.pixel(px, 703).r > 200 ? 1 : 0;
        return card > 300 && found.pixel(100, 300).r < 60 && dark_pixels(found, 185, 58, 300, 74) > 20;
    });
    testing::keep_screenshot(found, "x11-restore-two-tabs-found");
    ASSERT_TRUE(restored) << again.log();
    ASSERT_TRUE(again.close()) << again.log();
    const auto written = again.saved();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->desktop_tabs, left.desktop_tabs);
    EXPECT_EQ(written->terminal_layouts, left.terminal_layouts);
    EXPECT_EQ(written->workspace_tool_panel_closed, left.workspace_tool_panel_closed);
}


// The placement's drop driven from the real strip: a person presses on a
// session tab, drags it over the space's chip (the workspace shows), then
// onto the right edge of its one area, and lets go.
TEST(TabStripOnX11, ATabDroppedOnTheRightEdgeOfASingleWorkspaceMakesColumnsWithItOnTheRight) {
    test_support::XvfbServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    test_support::TempDir home{"vorlinth-desktop-strip-drop-x11"};
    vorlinth_desktop_prefs::UiPrefs prefs;
    prefs.lang = vorlinth_i18n::UiLanguage::Ko;
    prefs.theme = vorlinth_desktop_prefs::ThemeMode::Light;
    prefs.window = std::array<float, 2>{1180, 760};
    prefs.window_place = "0,0;1180,760;1";
    prefs.workspace_tool_panel_closed = true;
    const vorlinth_domain::Uuid shell = vorlinth_domain::Uuid::new_v4();
    records::Space space{.id = vorlinth_domain::Uuid::new_v4(), .name = "운영", .color = 1, .layout = {}, .tabs = {},
                         .windows = {}};
    prefs.desktop_tabs.spaces = {space};
    prefs.desktop_tabs.tabs = {{shell, {records::TerminalRef::Kind::Local, {}}, {}}};
    prefs.desktop_tabs.selected = {records::Screen::Kind::Terminal, shell};
    {
        const test_support::ScopedEnv config("VORLINTH_CONFIG_DIR", home.path().string());
        ASSERT_TRUE(vorlinth_desktop_prefs::save_ui_prefs(prefs));
    }
    // Where the tab and the chip stand: the same window drawn headless.
    std::optional<ui_toolkit::Rect> tab, chip;
    {
        testing::FrameWindow w(std::string("no data file"), 1180, prefs);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        if (const auto* n = w.node("로컬 · 실행 대기")) tab = n->rect;
        if (const auto* n = w.node("운영")) chip = n->rect;
    }
    ASSERT_TRUE(tab && chip);

    ProgramRun run(server, home.path(), "log.txt");
    ASSERT_TRUE(testing::wait_until([&] { return run.handed_off(); })) << run.log();
    auto& x = *run.x;
    const int tx = static_cast<int>(tab->center().x), ty = static_cast<int>(tab->center().y);
    x.move(tx, ty);
    x.press();
    for (int step = 1; step <= 6; ++step)
        x.move(tx + step * 4, ty + step);
    const int cx = static_cast<int>(chip->center().x), cy = static_cast<int>(chip->center().y);
    const ui_toolkit::Color session_page = run.shot().pixel(100, 300);
    x.move(cx, cy);
    x.move(cx + 2, cy);
    // The workspace shows under the held tab in place of the session page.
    ASSERT_TRUE(testing::wait_until([&] {
        x.move(cx + 1, cy);
        x.move(cx + 2, cy);
        return run.shot().pixel(100, 300) != session_page;
    })) << run.log();
    for (int step = 1; step <= 8; ++step)
        x.move(cx + (1100 - cx) * step / 8, cy + (420 - cy) * step / 8);
    // The right half is previewed as the drop's place.
    ui_toolkit::Image held;
    ASSERT_TRUE(testing::wait_until([&] {
        x.move(1100, 420);
        x.move(1101, 421);
        held = run.shot();
        return held.width == kPlace.width && held.pixel(900, 300) != held.pixel(300, 300);
    })) << run.log();
    testing::keep_screenshot(held, "x11-strip-drop-right-edge");
    x.release();
    ASSERT_TRUE(testing::wait_until([&] {
        const auto saved = run.saved();
        if (!saved || saved->desktop_tabs.spaces.empty()) return false;
        const records::Space& kept = saved->desktop_tabs.spaces[0];
        return kept.layout.arrangement == records::Arrangement::Columns && kept.tabs[1] == shell;
    })) << run.log();
    // The right column's header names the session; the left one is empty.
    ui_toolkit::Image after;
    const bool columns_shown = testing::wait_until([&] {
        x.move(600, 600);
        x.move(601, 600);
        after = run.shot();
        return after.width == kPlace.width && dark_pixels(after, 600, 89, 700, 106) > 20;
    });
    testing::keep_screenshot(after, "x11-strip-drop-columns");
    ASSERT_TRUE(columns_shown) << run.log();
    const records::Space kept = run.saved()->desktop_tabs.spaces[0];
    EXPECT_FALSE(kept.tabs[0]) << "the left area stays empty";
    // Its shell is live: the question asks first.
    ASSERT_TRUE(run.close(testing::quit_question_places(1).quit)) << run.log();
}

}  // namespace
}  // namespace vorlinth_desktop
