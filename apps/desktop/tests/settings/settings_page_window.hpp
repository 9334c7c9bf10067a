#pragma once

#include <string_view>
#include <utility>

#include "frame_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"

namespace vorlinth_desktop::testing {

// The settings window open on one page, with the lookups the page tests
// share.
struct SettingsPageWindow : FrameWindow {
    explicit SettingsPageWindow(SettingsPage page, vorlinth_desktop_prefs::UiPrefs start = {})
        : FrameWindow(1280, std::move(start)) {
        app->store_error.reset();
        app->settings_open = true;
        app->settings_page = static_cast<std::uint8_t>(page);
        frames(3);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The top of the first painted label with this text; -1 for none.
    float painted_y(std::string_view text) {
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            if (label.text == text) return label.rect.min.y;
        return -1;
    }
    bool painted(std::string_view text) { return painted_y(text) >= 0; }
    // The footer's "닫기" (the window's caption has one of its own).
    const ui_toolkit::AccessNode* footer_close() {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == "닫기") last = &n;
        return last;
    }
};

}  // namespace vorlinth_desktop::testing
