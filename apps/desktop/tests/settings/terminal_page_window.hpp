#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_window.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/settings_pages.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::testing {

// Korean again once a test switched the language.
struct TerminalPageKorean {
    TerminalPageKorean() = default;
    TerminalPageKorean(const TerminalPageKorean&) = delete;
    TerminalPageKorean& operator=(const TerminalPageKorean&) = delete;
    ~TerminalPageKorean() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

// The settings window on the terminal page, tall enough to show it whole.
struct TerminalPageWindow : FrameWindow {
    explicit TerminalPageWindow(vorlinth_desktop_prefs::UiPrefs prefs = {}, float height = 900)
        : FrameWindow(std::string("no data file"), 1280, std::move(prefs), nullptr, height) {
        app->store_error.reset();
        app->settings_open = true;
        app->settings_page = static_cast<std::uint8_t>(SettingsPage::Terminal);
        for (int i = 0; i < 3; ++i)
            frame();
    }
    std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (const auto& label : ui_toolkit::testing::painted_labels(last_output()))
            out.push_back(label.text);
        return out;
    }
    // Where `text` is first painted in the page's order, or -1.
    long position(std::string_view text) {
        const auto all = labels();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == text) return static_cast<long>(i);
        return -1;
    }
    // The footer's "닫기": the page column ends above it.
    const ui_toolkit::AccessNode* footer_close() {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : last_output().access)
            if (n.role == ui_toolkit::AccessRole::Button && (n.label == "닫기" || n.label == "Close")) last = &n;
        return last;
    }
    // Wheels the page until the node is well inside its column.
    const ui_toolkit::AccessNode* shown(std::optional<ui_toolkit::AccessRole> role, std::string_view label) {
        for (int i = 0; i < 80; ++i) {
            const auto* close = footer_close();
            if (!close) return nullptr;
            const float bottom = close->rect.min.y - 40;
            const float top = close->rect.min.y - 400;
            const auto* n = role ? node(*role, label) : node(label);
            if (n && n->rect.center().y < bottom && n->rect.center().y > top) return n;
            const float step = !n || n->rect.center().y >= bottom ? -90.0f : 90.0f;
            // Turns near the column's bottom and near its top: the theme list,
            // which scrolls on its own, is never under both.
            const float y = i % 2 == 0 ? close->rect.min.y - 20 : close->rect.min.y - 440;
            wheel({close->rect.min.x - 200, y}, {0, step});
        }
        return nullptr;
    }
    bool choose(std::string_view shown_text, std::string_view entry) {
        if (!click(shown(ui_toolkit::AccessRole::ComboBox, shown_text))) return false;
        return click(node(ui_toolkit::AccessRole::MenuItem, entry));
    }
    TerminalSettings& terminal() { return app->session_registry.terminal; }
    TerminalPageKorean korean;
};

}  // namespace vorlinth_desktop::testing
