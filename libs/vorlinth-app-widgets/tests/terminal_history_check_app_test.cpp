/*
 * Opens a headless window, creates the history check app inside its first frame and verifies the
 * state it starts with: dark style, no messages or copied text, and an empty-handed screen of 36
 * by 100 cells.
 */
#include "vorlinth_app_widgets/terminal_history_check_app.hpp"

#include <gtest/gtest.h>

#include "ui_toolkit/application.hpp"
#include "ui_toolkit/style.hpp"

namespace vorlinth_app_widgets {
namespace {

TEST(TerminalHistoryCheckApp, StartsDarkAndEmptyWithTheCheckScreen) {
    auto gui = std::move(*ui_toolkit::Application::create({.headless = true}));
    std::unique_ptr<TerminalHistoryCheckApp> app;
    bool dark_style = false;
    gui->open_window({.title = "history check", .size = {800, 600}}, [&](ui_toolkit::Ui& ui) {
        // Creation needs a Ui, which exists only while a frame is drawn; the check keeps later
        // frames from replacing the app. The style is read afterwards, so it shows what creation
        // set.
        if (!app) app = create_terminal_history_check_app(ui);
        dark_style = ui_toolkit::style(ui.ctx()).visuals.dark_mode;
    });
    gui->step(true);
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->dark);
    EXPECT_TRUE(dark_style);
    EXPECT_FALSE(app->error_overlay);
    EXPECT_TRUE(app->status.empty());
    EXPECT_TRUE(app->last_copied.empty());
    EXPECT_TRUE(app->last_clipboard_read.empty());
    EXPECT_EQ(app->outgoing_bytes, 0u);
    EXPECT_FALSE(app->history_written);
    EXPECT_EQ(app->screen.rows(), 36);
    EXPECT_EQ(app->screen.cols(), 100);
    EXPECT_EQ(app->screen.scrollback_capacity(), 5000u);
}

}  // namespace
}  // namespace vorlinth_app_widgets
