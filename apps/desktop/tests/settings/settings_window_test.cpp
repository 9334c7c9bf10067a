// The settings window as a person opens it (the header's button, Ctrl+comma):
// it stays open, shows its pages and moves between them, and closes only
// when the user closes it.
#include "vorlinth_desktop/settings/settings_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "frame_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

struct SettingsWindow : testing::FrameWindow {
    SettingsWindow() : FrameWindow(1280) {
        app->store_error.reset();
        frames(2);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    bool painted(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return true;
        return false;
    }
    // The footer's "닫기" (the window's caption has a "닫기" of its own).
    const ui_toolkit::AccessNode* footer_close() {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == AccessRole::Button && n.label == "닫기") last = &n;
        return last;
    }
    // Many frames later the window is still there, on this page.
    bool showing(std::size_t page) {
        frames(30);
        return app->settings_open && app->settings_page == page && painted(kSettingsPages[page].id) &&
               node(AccessRole::ListItem, "표시") != nullptr;
    }
};

TEST(SettingsWindow, EveryOpenerShowsAWindowThatStaysUntilClosed) {
    const std::vector<std::pair<const char*, std::function<void(SettingsWindow&)>>> openers = {
        {"header button", [](SettingsWindow& w) { ASSERT_TRUE(w.click(w.button("설정 (Ctrl+,)"))); }},
        {"Ctrl+comma", [](SettingsWindow& w) { w.press(ui_toolkit::Key::Comma, {.ctrl = true}); }},
    };
    for (const auto& [how, open] : openers) {
        SCOPED_TRACE(how);
        SettingsWindow w;
        open(w);
        ASSERT_TRUE(w.showing(0));
        EXPECT_TRUE(w.app->any_modal_open());
        ASSERT_TRUE(w.click(w.node(AccessRole::ListItem, "터미널")));
        EXPECT_TRUE(w.showing(3)) << "a click on a page shows it";
        w.shoot("settings-window-terminal-page");
        // "닫기" in the footer closes it and saves the preferences.
        std::filesystem::remove(w.prefs.path() / "ui.json");
        ASSERT_TRUE(w.click(w.footer_close()));
        w.frames(2);
        EXPECT_FALSE(w.app->settings_open);
        EXPECT_FALSE(w.painted("terminal_settings_page"));
        EXPECT_TRUE(std::filesystem::exists(w.prefs.path() / "ui.json"));
        // Escape closes it too; it opens again on the page it was left on.
        open(w);
        ASSERT_TRUE(w.showing(0)) << "the openers ask for the first page";
        w.press(ui_toolkit::Key::Escape);
        w.frames(2);
        EXPECT_FALSE(w.app->settings_open);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
