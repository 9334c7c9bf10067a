/*
 * Lets a test draw one workspace settings page without a display and check it through the
 * accessibility nodes the window reports. The constructor opens an app on a data file in a
 * temporary folder and installs a draw callback that rebuilds the page on every frame. Lookups and
 * typing run two frames themselves, so a test can change state and query straight away. Placement
 * of sessions is not part of drawing: it happens only when the test calls for it.
 */
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "kestrune_ui_kit/settings/settings_page_column.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/settings/workspace_settings_pages.hpp"
#include "vorlinth_desktop/workspace/session_placement.hpp"

namespace vorlinth_desktop::testing {

inline constexpr ui_toolkit::PixelRect kLeft{0, 0, 1920, 1080};
// Starts at x = 1920, where the left monitor's width ends, so the two touch without overlapping.
// It is also 56 pixels shorter (1024 against 1080).
inline constexpr ui_toolkit::PixelRect kRight{1920, 0, 1280, 1024};
inline constexpr std::array<ui_toolkit::PixelRect, 2> kTwoMonitors{kLeft, kRight};

// An app and a headless window whose page column draws one workspace
// settings page over the test's monitors; `pass` is the workspace step of
// the frame that follows.
struct WorkspacePage {
    explicit WorkspacePage(std::uint8_t page = 1, bool dark = false, ui_toolkit::Vec2 size = {900, 900})
        : page(page), dark(dark), window(size) {
        app = make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "data.json"));
        // The callback holds `this` and reads the page, theme and monitors afresh on each frame,
        // so a test may change those members between frames. It is also why the object must not be
        // copied.
        window.draw = [this](ui_toolkit::Ui& ui) {
            kestrune_ui_kit::apply_theme_style(ui, this->dark);
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.max_rect(), 0, palette.bg_panel);
            kestrune_ui_kit::settings::PageColumnInput in;
            in.width = 720;
            in.title = kWorkspaceSettingsPages[this->page].label;
            in.page_content = [&](ui_toolkit::Ui& column) {
                workspace_settings_page_body({this->page, *app, palette, monitors}, column);
            };
            // Starts empty on every frame, so nothing put here carries over to the next one.
            std::optional<std::size_t> pending;
            kestrune_ui_kit::settings::page_column_content(ui, in, pending);
        };
    }
    // Runs while every member is still alive; the members are then destroyed in reverse order,
    // window first.
    ~WorkspacePage() { app->shutdown(); }
    WorkspacePage(const WorkspacePage&) = delete;
    WorkspacePage& operator=(const WorkspacePage&) = delete;

    void pass() { auto_place_session(*app, monitors); }
    TerminalWorkspace& ws() { return app->workspace; }
    workspace_records::WorkspaceLayout& layout() { return app->workspace.settings.current; }
    // Returns the first match, or null. The pointer refers to the last frame's output, so use it
    // before drawing again.
    const ui_toolkit::AccessNode* node(ui_toolkit::AccessRole role, std::string_view label) {
        window.frames(2);
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.role == role && n.label == label) return &n;
        return nullptr;
    }
    // Tells a single match from duplicates, which the first-match lookup cannot.
    int count(ui_toolkit::AccessRole role, std::string_view label) {
        window.frames(2);
        int n = 0;
        for (const auto& a : window.app->last_output(window.window)->access)
            n += a.role == role && a.label == label ? 1 : 0;
        return n;
    }
    bool click(ui_toolkit::AccessRole role, std::string_view label) { return window.click_node(node(role, label)); }
    // A painted text, or a row whose title it is (its description follows
    // after a line break).
    bool shows(std::string_view text) {
        window.frames(2);
        // The line break keeps a longer title from matching: "Snap" finds "Snap\nDetails" but not
        // "Snapping\nDetails".
        const std::string titled = std::string(text) + "\n";
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.label == text || n.label.starts_with(titled)) return true;
        return false;
    }
    // Text typed into the field that has the keyboard, then a frame.
    void type(std::string text) {
        window.app->input(window.window)->push(ui_toolkit::TextEvent{std::move(text)});
        window.frames(2);
    }
    void shoot(const std::string& name) {
        window.frames(2);
        window.shoot(name);
    }
    Uuid add_session(std::string title, bool out_of_workspace = false, bool host = false) {
        vorlinth_sessions::TerminalSession s(std::move(title));
        s.status = vorlinth_sessions::SessionState::Connected;
        s.is_local = !host;
        if (host) s.host_id = Uuid::new_v4();
        s.out_of_workspace = out_of_workspace;
        // Read before the session is moved into the registry on the next line.
        const Uuid id = s.session_id;
        app->session_registry.sessions.push_back(std::move(s));
        return id;
    }

    std::uint8_t page;
    bool dark;
    std::vector<ui_toolkit::PixelRect> monitors{kTwoMonitors.begin(), kTwoMonitors.end()};
    PrefsFolder prefs;
    test_support::TempDir data{"vorlinth-workspace-rows"};
    // Declared after the folder its data file lives in and before the window whose callback uses
    // it, so it is destroyed between the two.
    std::unique_ptr<DesktopApp> app;
    DialogWindow window;
};

}  // namespace vorlinth_desktop::testing
