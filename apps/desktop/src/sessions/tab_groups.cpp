#include "vorlinth_desktop/sessions/tab_groups.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "vorlinth_app_widgets/colour_swatch_row.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/workspace/desktop_snapshot.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {


ui_toolkit::Color tab_group_colour(const kestrune_ui_kit::Palette& palette, std::uint8_t index) {
    // The naming menus' six swatches; an index out of range wraps round.
    const auto colours = vorlinth_app_widgets::swatch_colours(palette);
    return colours[index % colours.size()];
}

ui_toolkit::Color group_chip_text_colour(ui_toolkit::Color fill) {
    const double luminance = 0.299 * fill.r + 0.587 * fill.g + 0.114 * fill.b;
    return luminance > 150 ? ui_toolkit::Color::rgb(0x10, 0x14, 0x1A) : ui_toolkit::Color::rgb(255, 255, 255);
}

std::optional<workspace_records::Screen> control_screen(const DesktopTab& tab) {
    using Screen = workspace_records::Screen;
    if (tab.is<DesktopTab::Sftp>()) return Screen{Screen::Kind::Sftp, {}};
    if (tab.is<DesktopTab::Serial>()) return Screen{Screen::Kind::Serial, {}};
    if (tab.is<DesktopTab::NewTab>()) return Screen{Screen::Kind::NewTab, {}};
    if (const auto* monitor = std::get_if<DesktopTab::HostMonitor>(&tab.value))
        return Screen{Screen::Kind::Monitor, monitor->host};
    return std::nullopt;
}

std::optional<Uuid> tab_group_of(const DesktopTab& tab, const workspace_records::Desktop& desktop,
                                 const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        if (session->index >= sessions.size()) return std::nullopt;
        const auto found = std::ranges::find(desktop.tabs, sessions[session->index].session_id,
                                             &workspace_records::TabRef::id);
        return found == desktop.tabs.end() ? std::nullopt : found->group;
    }
    const auto screen = control_screen(tab);
    if (!screen) return std::nullopt;
    for (const auto& grouped : desktop.control_groups)
        if (grouped.screen == *screen) return grouped.group;
    return std::nullopt;
}

std::optional<Uuid> tab_group_of(const DesktopApp& app, const DesktopTab& tab) {
    return tab_group_of(tab, app.desktop, app.session_registry.sessions);
}

void retain_tabs_in_group(std::vector<DesktopTab>& tabs, const Uuid& group,
                          const workspace_records::Desktop& desktop,
                          const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::erase_if(tabs, [&](const DesktopTab& tab) { return tab_group_of(tab, desktop, sessions) != group; });
}

std::vector<TabItem> group_tab_items(std::span<const TabItem> items, const Uuid& group,
                                     const workspace_records::Desktop& desktop,
                                     const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<TabItem> out;
    for (const auto& item : items)
        if (tab_group_of(item.tab, desktop, sessions) == group) out.push_back(item);
    return out;
}

void insert_space_tabs(std::vector<TabItem>& items, std::span<const workspace_records::Space> spaces,
                       const kestrune_ui_kit::Palette& palette) {
    std::vector<TabItem> chips;
    chips.reserve(spaces.size());
    for (const auto& space : spaces) {
        TabItem chip;
        chip.face.title = space.name;
        chip.face.kind = vorlinth_app_widgets::TabKind::Workspace;
        chip.face.has_dot = true;
        chip.face.dot_color = tab_group_colour(palette, space.color);
        chip.face.closable = true;
        chip.face.icon = vorlinth_app_widgets::AppIcon::GridView;
        chip.tab = DesktopTab{DesktopTab::Workspace{}};
        chip.space_id = space.id;
        chips.push_back(std::move(chip));
    }
    const auto at = items.empty() ? items.end() : items.begin() + 1;
    items.insert(at, std::make_move_iterator(chips.begin()), std::make_move_iterator(chips.end()));
}

std::vector<DesktopTab> gather_tab_groups(const std::vector<DesktopTab>& tabs,
                                          const workspace_records::Desktop& desktop,
                                          const std::vector<vorlinth_sessions::TerminalSession>& sessions) {
    std::vector<std::optional<Uuid>> group_of;
    group_of.reserve(tabs.size());
    for (const auto& tab : tabs)
        group_of.push_back(tab_group_of(tab, desktop, sessions));
    std::vector<DesktopTab> gathered;
    gathered.reserve(tabs.size());
    std::vector<Uuid> placed;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (!group_of[i]) {
            gathered.push_back(tabs[i]);
            continue;
        }
        if (std::ranges::find(placed, *group_of[i]) != placed.end()) continue;
        placed.push_back(*group_of[i]);
        for (std::size_t j = i; j < tabs.size(); ++j)
            if (group_of[j] == group_of[i]) gathered.push_back(tabs[j]);
    }
    return gathered;
}

namespace {

workspace_records::TabGroup* tab_groups_find(DesktopApp& app, const Uuid& group) {
    const auto found = std::ranges::find(app.desktop.groups, group, &workspace_records::TabGroup::id);
    return found == app.desktop.groups.end() ? nullptr : &*found;
}

}  // namespace

bool tab_in_collapsed_group(const DesktopApp& app, const DesktopTab& tab) {
    const auto group = tab_group_of(app, tab);
    if (!group) return false;
    const auto found = std::ranges::find(app.desktop.groups, *group, &workspace_records::TabGroup::id);
    return found != app.desktop.groups.end() && found->collapsed;
}

void set_tab_group(DesktopApp& app, const Uuid& session, std::optional<Uuid> group) {
    auto find = [&] {
        return std::ranges::find(app.desktop.tabs, session, &workspace_records::TabRef::id);
    };
    auto found = find();
    if (found == app.desktop.tabs.end()) {
        // A session opened since the list was last rebuilt.
        app.desktop.tabs = desktop_snapshot(app).tabs;
        found = find();
    }
    if (found != app.desktop.tabs.end()) found->group = group;
}

void toggle_group_collapsed(DesktopApp& app, const Uuid& group) {
    auto* found = tab_groups_find(app, group);
    if (!found) return;
    found->collapsed = !found->collapsed;
    if (!found->collapsed) return;
    if (tab_group_of(app, app.current_tab) != group) return;
    const std::vector<DesktopTab> tabs = visible_tabs(app);
    const auto at = std::ranges::find_if(tabs, [&](const DesktopTab& tab) { return same_tab(tab, app.current_tab); });
    const std::size_t position = at == tabs.end() ? 0 : static_cast<std::size_t>(at - tabs.begin());
    std::optional<DesktopTab> chosen;
    for (std::size_t i = position; i < tabs.size() && !chosen; ++i)
        if (!tab_in_collapsed_group(app, tabs[i])) chosen = tabs[i];
    for (std::size_t i = position; i-- > 0 && !chosen;)
        if (!tab_in_collapsed_group(app, tabs[i])) chosen = tabs[i];
    app.current_tab = chosen.value_or(DesktopTab{});
    app.tab_bar.last_page = app.current_tab;
}

void remove_tab_group(DesktopApp& app, const Uuid& group) {
    std::erase_if(app.desktop.groups, [&](const auto& g) { return g.id == group; });
    std::erase_if(app.desktop.control_groups, [&](const auto& entry) { return entry.group == group; });
    for (auto& tab : app.desktop.tabs)
        if (tab.group == group) tab.group.reset();
}

std::optional<Uuid> add_tab_group(DesktopApp& app) {
    auto& groups = app.desktop.groups;
    if (groups.size() >= workspace_records::kMaxTabGroups) return std::nullopt;
    const std::string word(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "그룹"));
    const Uuid id = Uuid::new_v4();
    groups.push_back({.id = id,
                      .name = word + " " + std::to_string(groups.size() + 1),
                      .color = static_cast<std::uint8_t>(groups.size() % workspace_records::kColorCount),
                      .collapsed = false});
    return id;
}

void assign_tab_group(DesktopApp& app, const DesktopTab& tab, std::optional<Uuid> group) {
    if (const auto* session = std::get_if<DesktopTab::Session>(&tab.value)) {
        if (session->index < app.session_registry.sessions.size())
            set_tab_group(app, app.session_registry.sessions[session->index].session_id, group);
        return;
    }
    const auto screen = control_screen(tab);
    if (!screen) return;
    std::erase_if(app.desktop.control_groups, [&](const auto& entry) { return entry.screen == *screen; });
    if (group) app.desktop.control_groups.push_back({.screen = *screen, .group = *group});
}

TabDrop drop_index(std::span<const std::pair<std::size_t, ui_toolkit::Rect>> rects, std::size_t dragged,
                   float pointer_x) {
    if (rects.empty()) return {};
    std::size_t target = 0;
    const auto right = std::ranges::find_if(rects, [&](const auto& r) { return r.second.center().x > pointer_x; });
    if (right != rects.end()) {
        target = dragged < right->first ? right->first - 1 : right->first;
    } else {
        for (const auto& r : rects)
            target = std::max(target, r.first);
    }
    return {.moves = target != dragged, .target = target};
}


}  // namespace vorlinth_desktop
