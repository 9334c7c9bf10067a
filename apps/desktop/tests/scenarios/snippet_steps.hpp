#pragma once

// Steps of the snippet scenario: where the library's snippets page, the
// snippet dialog and a saved snippet's card lie, and what a terminal tab
// shows.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "page_shown.hpp"
#include "restart_steps.hpp"
#include "scenario_on_x.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"

namespace vorlinth_desktop::testing::snippet_steps {

// The vault's snippets page on a data file of its own, with `snippet`
// saved in it when given and the user's own snippets chosen.
struct SnippetsPage : HeadlessPage {
    explicit SnippetsPage(std::optional<std::string> snippet = std::nullopt)
        : HeadlessPage("vorlinth-snippet-scenario-places") {
        auto& app = *window.app;
        if (snippet) {
            EXPECT_TRUE(app.store->create_snippet(*snippet, "", "true", std::nullopt));
            app.refresh_vault_view();
        }
        app.current_tab = DesktopTab{DesktopTab::Vaults{}};
        app.vault_section = VaultSection::Snippets;
        settle();
    }
};

// Where the scenario clicks and types, each read from the same window
// drawn headless at the program's size.
struct SnippetPlaces {
    std::optional<ui_toolkit::Rect> tools, local_terminal, vault_tab, snippets_entry, new_snippet, name_field,
        script_field, save, target_label, run;
    bool found() const {
        return tools && local_terminal && vault_tab && snippets_entry && new_snippet && name_field && script_field &&
               save && target_label && run;
    }
};
inline SnippetPlaces snippet_places(const std::string& name) {
    SnippetPlaces p;
    {
        SnippetsPage start;
        auto& w = start.window;
        p.vault_tab = start.place(ui_toolkit::AccessRole::ListItem, "볼트");
        p.snippets_entry = start.place(ui_toolkit::AccessRole::ListItem, "스니펫");
        p.new_snippet = start.place(ui_toolkit::AccessRole::Button, "새 스니펫");
        p.target_label = start.place(ui_toolkit::AccessRole::Label, "대상 터미널");
        const auto* tools = w.node(ui_toolkit::AccessRole::Menu, "도구");
        EXPECT_NE(tools, nullptr);
        if (tools) p.tools = tools->rect;
        w.click(tools);
        p.local_terminal = start.place(ui_toolkit::AccessRole::MenuItem, "로컬 터미널");
    }
    {
        SnippetsPage dialog;
        open_new_snippet_editor(*dialog.window.app, {}, {}, {});
        dialog.settle();
        const auto field = [&](std::string_view hint) -> std::optional<ui_toolkit::Rect> {
            const auto* n = dialog.window.field(hint);
            EXPECT_NE(n, nullptr) << hint;
            return n ? std::optional(n->rect) : std::nullopt;
        };
        p.name_field = field("Restart nginx");
        p.script_field = field("sudo systemctl restart nginx");
        p.save = dialog.place(ui_toolkit::AccessRole::Button, "스니펫 저장");
    }
    {
        SnippetsPage saved(name);
        saved.window.click(saved.window.button("내 스니펫"));
        saved.settle();
        p.run = saved.place(ui_toolkit::AccessRole::Button, "실행");
    }
    return p;
}

// The terminal's dark page fills the left of the window below the tab
// strip (the vault pages are light there).
inline bool terminal_shown(const ui_toolkit::Image& shot) {
    return pixels_where(shot, 20, 120, 700, 600, [](ui_toolkit::Color c) { return c.r < 70 && c.g < 70 && c.b < 90; }) >
           680 * 480 * 3 / 4;
}

// Light text on the terminal's dark page, left of its rail.
inline int terminal_text(const ui_toolkit::Image& shot) {
    return pixels_where(shot, 0, 90, 800, 690, [](ui_toolkit::Color c) { return c.r + c.g + c.b > 500; });
}

// The file `name` in the program's HOME once a line has been written to it.
inline std::optional<std::string> home_file(const ScenarioOnX& scenario, const std::string& name) {
    const auto file = scenario.run.home / "home" / name;
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) return std::nullopt;
    std::string text = test_support::read_file(file);
    if (text.empty() || text.back() != '\n') return std::nullopt;
    return text;
}

}  // namespace vorlinth_desktop::testing::snippet_steps
