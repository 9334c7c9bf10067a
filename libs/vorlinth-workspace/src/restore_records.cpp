/*
 * Prepares stored desktop records for reopening: areas that show a terminal get tabs, stored tabs
 * whose ids clash with open sessions get new ones, and closed tabs get their text. Areas refer to
 * tabs by id alone, so a new id has to reach every place that holds the old one.
 */
#include "vorlinth_workspace/restore_records.hpp"

#include <algorithm>

#include "vorlinth_i18n/translate.hpp"

namespace vorlinth_workspace {

namespace ws = vorlinth_desktop_prefs::workspace;

namespace {

void rename_tab(ws::Desktop& desktop, const ws::Uuid& from, const ws::Uuid& to) {
    const auto follow = [&](std::optional<ws::Uuid>& slot) {
        if (slot == from) slot = to;
    };
    for (ws::Space& space : desktop.spaces) {
        std::ranges::for_each(space.tabs, follow);
        for (ws::SpaceWindow& window : space.windows)
            std::ranges::for_each(window.tabs, follow);
    }
    // The selected id names a tab only on a terminal screen; on other screens it is left alone.
    if (desktop.selected.kind == ws::Screen::Kind::Terminal && desktop.selected.id == from) desktop.selected.id = to;
}

}  // namespace

void give_areas_tabs(ws::Space& space, std::vector<ws::TabRef>& tabs) {
    for (std::size_t slot = 0; slot < ws::kAreaSlots; ++slot) {
        const ws::Pane& pane = space.layout.panes[slot];
        ws::TerminalRef content;
        if (pane.kind == ws::Pane::Kind::Host) {
            content = {.kind = ws::TerminalRef::Kind::Ssh, .id = pane.id};
        } else if (pane.kind == ws::Pane::Kind::Local) {
            content = {.kind = ws::TerminalRef::Kind::Local, .id = {}};
        } else {
            continue;
        }
        // Each area gets a tab of its own, even when two show the same host. Areas of other kinds
        // keep their slot as it is.
        const ws::Uuid id = ws::Uuid::new_v4();
        space.tabs[slot] = id;
        tabs.push_back({.id = id, .content = content, .group = {}});
    }
}

void renumber_clashing_tabs(ws::Desktop& desktop, std::span<const ws::TabRef> open) {
    for (ws::TabRef& tab : desktop.tabs) {
        // The same id with the same content is the same tab and keeps its id; only different
        // content behind one id is a clash.
        const bool clashes = std::ranges::any_of(
            open, [&](const ws::TabRef& session) { return session.id == tab.id && !(session.content == tab.content); });
        if (!clashes) continue;
        const ws::Uuid old = tab.id;
        tab.id = ws::Uuid::new_v4();
        rename_tab(desktop, old, tab.id);
    }
}

ClosedTabText closed_tab_text(const ws::TerminalRef& content, std::optional<HostLabel> host,
                              vorlinth_i18n::UiLanguage language) {
    if (content.kind == ws::TerminalRef::Kind::Local)
        return {std::string(vorlinth_i18n::translate(language, "로컬")),
                std::string(vorlinth_i18n::translate(language, "실행 대기"))};
    // Without a known host the id is shown, so the tab can still be told apart.
    if (host) return {std::string(host->name), std::string(host->address)};
    return {std::string(vorlinth_i18n::translate(language, "호스트를 찾을 수 없습니다")), content.id.hyphenated()};
}

}  // namespace vorlinth_workspace
