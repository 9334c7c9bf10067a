// The split picker on a real X server, driven by X input only: from a local
// shell's tab the user asks for "새 로컬 터미널과 화면 분할"; a second shell
// opens beside the first, and each half takes the keys of its own shell.
#include <gtest/gtest.h>

#include "desktop_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace tool_strip_x11_test {

bool split_file_holds(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    return std::filesystem::exists(file, ignored) && test_support::read_file(file).find(text) != std::string::npos;
}

// The headless window of the same size on a session tab: the strip sits at
// the tab row's right end whatever the tabs hold.
void on_session_tab(testing::FrameWindow& w) {
    auto live = testing::live_session();
    live.session.title = "sh";
    testing::set_sessions(*w.app, std::move(live.session));
    w.app->current_tab = DesktopTab{DesktopTab::Session{0}};
}

TEST(ToolStripOnX11, ANewLocalTerminalOpensBesideTheShellAndEachHalfTakesItsOwnKeys) {
    const auto button = testing::headless_place(on_session_tab, [](const testing::FrameWindow& w) {
        return w.node(ui_toolkit::AccessRole::Button, "화면 분할: 두 세션을 나란히");
    });
    ASSERT_TRUE(button);
    const auto row = testing::headless_place(
        [&](testing::FrameWindow& w) {
            on_session_tab(w);
            for (int i = 0; i < 3; ++i) w.frame();
            ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::Button, "화면 분할: 두 세션을 나란히")));
        },
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::MenuItem, "새 로컬 터미널과 화면 분할"); });
    ASSERT_TRUE(row);

    testing::DesktopOnXRun run;
    ASSERT_TRUE(run.start({{"VORLINTH_OPEN", "local-term"}, {"SHELL", "/bin/sh"}, {"HOME", run.home.path().string()}}));
    auto& x = *run.x;
    const auto out = run.home / "out";
    const auto dark = [&](int px, int py) {
        const auto shot = run.shot();
        return shot.width == run.place.width && shot.pixel(px, py).r < 60;
    };
    ASSERT_TRUE(testing::wait_until([&] { return dark(200, 300); })) << "the first shell's terminal\n" << run.log();

    // The picker opens under its button; its row starts the second shell.
    const int bx = static_cast<int>(button->center().x), by = static_cast<int>(button->center().y);
    const int rx = static_cast<int>(row->center().x), ry = static_cast<int>(row->center().y);
    const auto light_row = [&] { return !dark(rx, ry); };
    ASSERT_TRUE(x.click_until(bx, by, [&] { return testing::wait_until(light_row, std::chrono::seconds(3)); }));
    testing::keep_screenshot(run.shot(), "x11-split-picker");
    x.click(rx, ry);

    // Each half, clicked, takes what is typed: two shells, two pids. Keys
    // that came in the click's own frame may still reach the other half:
    // then the click is made again.
    const int middle = static_cast<int>(run.place.width - 360) / 2;
    const auto pid_of_half = [&](int left, const std::string& name, const std::string& not_this) -> std::string {
        const auto file = out.string() + "." + name;
        const bool typed = x.click_until(left + 200, 400, [&] {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
            if (!x.type("\necho $$ > " + file + "\n")) return false;
            return testing::wait_until([&] { return split_file_holds(file, "\n"); }, std::chrono::seconds(5)) &&
                   test_support::read_file(file) != not_this;
        });
        return typed ? test_support::read_file(file) : std::string();
    };
    ASSERT_TRUE(testing::wait_until([&] { return dark(200, 300) && dark(middle + 200, 300); })) << run.log();
    const std::string left = pid_of_half(0, "left", "");
    ASSERT_FALSE(left.empty()) << run.log();
    const std::string right = pid_of_half(middle, "right", left);
    testing::keep_screenshot(run.shot(), "x11-split-two-shells");
    EXPECT_FALSE(right.empty()) << "the right half is a shell of its own\n" << run.log();
}

}  // namespace tool_strip_x11_test
}  // namespace vorlinth_desktop
