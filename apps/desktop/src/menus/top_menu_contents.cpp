// The entries of each open top menu, drawn from the state of the frame.
// Nothing is carried out here: a click sets a request or the chosen command.
#include <array>
#include <string>

#include "kestrune_ui_kit/dialogs/help.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "vorlinth_desktop/shell/content_route.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/menus/top_menu.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;
namespace menu = kestrune_ui_kit::menu;
using vorlinth_desktop_prefs::HostSort;

// These three are least widths, not fixed ones. They go through top_menu_min_width, and a longer
// row still widens its popup.
constexpr float kTopMenuMinWidth = 280;
constexpr float kSubmenuMinWidth = 220;
constexpr float kVaultSectionsMenuMinWidth = 232;

// The scenes of the "장면" submenu, in its order.
constexpr std::array<std::uint8_t, 15> kSceneMenuOrder = {0, 2, 3, 4, 8, 9, 10, 5, 6, 7, 1, 11, 12, 13, 14};
// Matched by position with kVaultSectionRows: both loops over those rows use the same index here,
// without a check of their own. A section added there needs an icon at the same place in this
// table.
constexpr std::array<Icon, 9> kVaultSectionIcons = {Icon::GridView, Icon::Key,         Icon::Send,
                                                    Icon::Snippet,  Icon::Fingerprint, Icon::History,
                                                    Icon::Server,   Icon::Bell,        Icon::Cloud};
// Indexed by the number of the terminal action, 0 to 6, in the order of kTerminalActionLabels.
// Moving an icon alone would put it beside another action's text.
constexpr std::array<Icon, 7> kTerminalActionIcons = {Icon::Copy,   Icon::Paste,   Icon::Check,   Icon::Search,
                                                      Icon::Search, Icon::Snippet, Icon::ToBottom};
// Text to show beside the entries, in the same order as the icons. It binds no key, so a changed
// shortcut has to be changed here too.
constexpr std::array<std::string_view, 7> kTerminalActionShortcuts = {
    "Ctrl+Shift+C", "Ctrl+V", "", "Ctrl+Shift+F", "", "", "",
};

// The popup's width follows the rows it collects: an empty row of the least
// width holds it open that far.
void top_menu_min_width(ui_toolkit::Ui& ui, float width) {
    // The row has no height, so it takes no room above the first entry. Each caller sets the
    // spacing to 0 beforehand.
    menu::record_fit(ui.ctx(), ui.layer(), ui.allocate({width, 0}));
}

// One frame's drawing of a menu: where clicks go and what entries read.
struct TopMenuDraw {
    // References, so the struct may not outlive the top_menu_contents call that builds it. The app
    // and the view are const: the requests are the one way out for a click.
    MenuRequests& requests;
    const DesktopApp& app;
    const MenuView& view;
    kestrune_ui_kit::WidgetTheme theme;

    // Draws one entry and returns true only for a click on an enabled one, with the popups already
    // closed; the caller then just sets its request. For the check, no value means an entry that
    // has no such state, while false means one that is unchecked.
    bool row(ui_toolkit::Ui& ui, std::optional<Icon> icon, std::string label, std::string_view shortcut = {},
             std::optional<bool> check = std::nullopt, bool enabled = true) {
        const auto r = menu::item(
            ui, theme,
            {.icon = icon ? kestrune_ui_kit::icon_callback(ui.ctx(), *icon) : kestrune_ui_kit::IconCallback{},
             .label = std::move(label),
             .shortcut = std::string(shortcut),
             .check_state = check,
             .enabled = enabled});
        if (!enabled) ui.mark_access_disabled(r.id);
        // A click reported for a greyed row is dropped here, so callers need no test of their own.
        if (!enabled || !r.clicked) return false;
        // Closes every popup, not only this layer's: a click inside a submenu must also close the
        // menu that opened it.
        ui.close_all_popups();
        return true;
    }
    // A command entry; `group` greys it with the group it belongs to.
    void command(ui_toolkit::Ui& ui, MenuCommand c, std::optional<Icon> icon, std::string_view shortcut = {},
                 bool group = true) {
        // The group can grey an entry but never enable one that the command's own rule refuses.
        const bool enabled = group && menu_command_enabled(app, view, c);
        if (row(ui, icon, menu_command_label(app, c), shortcut, menu_command_checked(app, view, c), enabled))
            requests.command = c;
    }
    // For commands that are described by their tag alone; the value and the id keep their
    // defaults.
    void command(ui_toolkit::Ui& ui, MenuTag tag, std::optional<Icon> icon, std::string_view shortcut = {}) {
        command(ui, MenuCommand{.tag = tag}, icon, shortcut);
    }
    void separator(ui_toolkit::Ui& ui) { menu::separator(ui, theme); }

    // Draws the opening row and, while enabled, the popup beside it. The body only has to add
    // rows: spacing, least width and background are set up here.
    template <class Body>
    void submenu(ui_toolkit::Ui& ui, Icon icon, std::string_view label, bool enabled, Body&& body) {
        const auto opener = menu::item(ui, theme,
                                       {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), icon),
                                        .label = vorlinth_i18n::translate_current(label),
                                        .submenu = true,
                                        .enabled = enabled});
        if (!enabled) ui.mark_access_disabled(opener.id);
        // Derived from the opener's id, so every submenu keeps an open state of its own and finds
        // it again in the next frame.
        const ui_toolkit::Id sub = opener.id.with("submenu");
        // Hovering counts only if the pointer moved, so a row that merely appears under a resting
        // pointer does not open. An open submenu is not opened a second time.
        if (enabled && (opener.clicked || (opener.hovered && opener.pointer_moved)) && !ui.is_popup_open(sub))
            menu::open_submenu_state(ui, ui.layer().id, sub);
        // Leaves before the popup is drawn, so a submenu that was open disappears when its opener
        // turns grey.
        if (!enabled) return;
        // The popup starts at the opener's top right corner, which puts it beside the row rather
        // than over it.
        ui.popup(
            sub, {opener.rect.max.x, opener.rect.min.y},
            [&](ui_toolkit::Ui& inner) {
                // The background goes in before the rows are laid out, so it uses the rectangle
                // the area had last. When there is none yet, this step is skipped.
                if (auto last = inner.last_area_rect(sub))
                    inner.painter().rect(*last, 8, theme.surface, {1, theme.border});
                menu::popup_body(inner, sub, [&](ui_toolkit::Ui& rows) {
                    rows.set_spacing(0);
                    top_menu_min_width(rows, kSubmenuMinWidth);
                    body(rows);
                });
            },
            false);
    }
};

// Shows the two kinds of entry used in all menus. Those made with row set a field of the requests
// and stay enabled unless told otherwise; those made with command are greyed by
// menu_command_enabled and share the single command field.
void file_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    if (d.row(ui, Icon::Plus, vorlinth_i18n::translate_current("새 호스트"), "Ctrl+N")) d.requests.new_host = true;
    if (d.row(ui, Icon::Terminal, vorlinth_i18n::translate_current("새 탭"), "Ctrl+T")) d.requests.new_tab = true;
    d.command(ui, MenuTag::NewGroup, Icon::FolderPlus);
    d.separator(ui);
    d.command(ui, MenuTag::ImportHosts, Icon::Download);
    d.command(ui, MenuTag::ExportHosts, Icon::Upload);
    d.command(ui, MenuTag::ImportKnownHosts, Icon::Fingerprint);
    d.separator(ui);
    d.command(ui, MenuTag::CloseTab, Icon::Close, "Ctrl+W");
    d.separator(ui);
    if (d.row(ui, Icon::LogOut, vorlinth_i18n::translate_current("끝내기"), "Ctrl+Q")) d.requests.quit = true;
}

void edit_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    for (std::uint8_t action = 0; action < 7; ++action) {
        // Separators before 3 and 5 split the seven actions into three groups: 0 to 2, 3 and 4, 5
        // and 6.
        if (action == 3 || action == 5) d.separator(ui);
        d.command(ui, {.tag = MenuTag::TerminalAction, .value = action}, kTerminalActionIcons[action],
                  kTerminalActionShortcuts[action]);
    }
}

// Lists the other sessions by index: with three sessions and the tab on 1, the entries carry 0 and
// 2. The index is from this frame, and split_with checks it again. Outside a session tab the list
// is left out.
void split_submenu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    if (const auto* s = std::get_if<DesktopTab::Session>(&d.app.current_tab.value)) {
        // No session is shown in a workspace window yet: every other one is
        // listed.
        for (std::size_t i = 0; i < d.app.session_registry.sessions.size(); ++i)
            if (i != s->index) d.command(ui, {.tag = MenuTag::SplitWith, .value = i}, std::nullopt);
    }
    d.command(ui, MenuTag::SplitWithNewLocal, Icon::Plus);
    // Ending a split is offered only while there is one.
    if (d.app.terminal_split.active) {
        d.separator(ui);
        d.command(ui, MenuTag::Unsplit, Icon::Columns);
    }
}

void view_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    d.command(ui, MenuTag::Sidebar, Icon::PanelLeft, "Ctrl+B");
    // The drawer has two forms with a flag each, and the mark has to follow the one used at this
    // width. The click is the same for both: it asks for a toggle.
    const bool overlay = drawer_uses_overlay(d.app, d.view.window_width);
    if (d.row(ui, Icon::PanelRight, vorlinth_i18n::translate_current("상세 드로어"), "Ctrl+Alt+B",
              overlay ? d.app.aux_overlay_open : d.app.drawer_open))
        d.requests.toggle_drawer = true;
    d.submenu(ui, Icon::Folder, "볼트", true, [&](ui_toolkit::Ui& rows) {
        for (std::size_t i = 0; i < kVaultSectionRows.size(); ++i) {
            const VaultSection section = kVaultSectionRows[i].section;
            // Both conditions are needed: vault_section is a field of its own and can name a page
            // while another tab is in front.
            const bool shown = d.app.current_tab.is<DesktopTab::Vaults>() && d.app.vault_section == section;
            if (d.row(rows, kVaultSectionIcons[i], vorlinth_i18n::translate_current(kVaultSectionRows[i].label), {},
                      shown))
                d.requests.vault_section = section;
        }
    });
    d.command(ui, MenuTag::Sftp, Icon::Convert);
    d.separator(ui);

    // The two views and the sort order work on the hosts page, so this flag greys all three
    // anywhere else.
    const bool hosts = d.app.current_tab.is<DesktopTab::Vaults>() && d.app.vault_section == VaultSection::Hosts;
    d.command(ui, {.tag = MenuTag::CardView}, Icon::GridView, {}, hosts);
    d.command(ui, {.tag = MenuTag::ListView}, Icon::ListView, {}, hosts);
    d.submenu(ui, Icon::Sort, "정렬", hosts, [&](ui_toolkit::Ui& rows) {
        // The order on screen is written out here, while the command carries the enum's number.
        // Rows can therefore be moved without changing what they choose.
        for (HostSort sort : {HostSort::Newest, HostSort::Oldest, HostSort::Az, HostSort::Za, HostSort::AddressAz,
                              HostSort::AddressZa, HostSort::Manual})
            d.command(rows, {.tag = MenuTag::Sort, .value = static_cast<std::uint64_t>(sort)}, std::nullopt);
    });
    // The second half keeps the submenu reachable while a split is active, even when a new one is
    // not allowed; otherwise the entry that ends it could not be reached.
    const bool split =
        menu_command_enabled(d.app, d.view, {.tag = MenuTag::SplitWithNewLocal}) || d.app.terminal_split.active;
    d.submenu(ui, Icon::Columns, "화면 분할", split, [&](ui_toolkit::Ui& rows) { split_submenu(d, rows); });
    d.separator(ui);
    d.command(ui, MenuTag::ZoomIn, Icon::Plus, "Ctrl+=");
    d.command(ui, MenuTag::ZoomOut, Icon::Minus, "Ctrl+-");
    d.command(ui, MenuTag::ZoomReset, Icon::Refresh, "Ctrl+0");
}

void workspace_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    d.command(ui, MenuTag::OpenWorkspace, Icon::GridView);
    d.command(ui, MenuTag::CreateWorkspace, Icon::Plus);
    d.command(ui, MenuTag::WorkspaceSettings, Icon::Settings);
    d.command(ui, MenuTag::PauseAll, Icon::GridView);
    d.separator(ui);
    // These are arrangement numbers in display order, which is why 4 stands before 3. A new
    // arrangement appears in the menu only once its number is added.
    for (std::uint8_t a : {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11})
        d.command(ui, {.tag = MenuTag::Arrangement, .value = a}, Icon::Columns);
    d.separator(ui);
    d.command(ui, MenuTag::SaveAsConfiguration, Icon::Download);
    const auto& saved = d.app.workspace.settings.saved;
    // Returns before the separator, so the menu does not end in a line with nothing under it.
    if (saved.empty()) return;
    d.separator(ui);
    d.submenu(ui, Icon::History, "저장된 보기", true, [&](ui_toolkit::Ui& rows) {
        // Chosen by id, not by position, so the command still means the same configuration if the
        // list changes before it runs.
        for (const auto& configuration : saved)
            d.command(rows, {.tag = MenuTag::ApplyConfiguration, .id = configuration.id}, Icon::History);
    });
}

void monitoring_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    d.command(ui, MenuTag::FleetOverview, Icon::Server);
    // The monitor tab that is current is the only one open until the
    // monitoring screens keep a list of them.
    if (const auto* m = std::get_if<DesktopTab::HostMonitor>(&d.app.current_tab.value)) {
        d.separator(ui);
        d.submenu(ui, Icon::Server, "열린 탭", true, [&](ui_toolkit::Ui& rows) {
            // Always shown as checked, because menu_command_checked compares this id with the very
            // tab it was taken from.
            d.command(rows, {.tag = MenuTag::HostMonitor, .id = m->host}, Icon::Server);
        });
    }
}

void tools_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    d.command(ui, MenuTag::LocalTerminal, Icon::Terminal);
    d.command(ui, MenuTag::AdminTerminal, Icon::Lock);
    d.command(ui, MenuTag::Serial, Icon::Convert);
    d.command(ui, MenuTag::EventTriggers, Icon::Bell);
    d.separator(ui);
    if (d.row(ui, Icon::Command, vorlinth_i18n::translate_current("명령 팔레트"), "Ctrl+K")) d.requests.palette = true;
    d.separator(ui);
    // The dots are added after the translation, so the text looked up is the plain one.
    if (d.row(ui, Icon::Refresh, vorlinth_i18n::translate_current("업데이트 확인") + "…"))
        d.requests.update_check = true;
    if (d.row(ui, Icon::Settings, vorlinth_i18n::translate_current("설정") + "…", "Ctrl+,"))
        d.requests.settings_page = 0;
}

void effects_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    // Takes any list of scene numbers, which lets the three submenus below share one loop although
    // their arrays differ in size.
    auto scenes = [&](ui_toolkit::Ui& rows, auto&& list) {
        for (std::uint8_t scene : list)
            d.command(rows, {.tag = MenuTag::Scene, .value = scene}, Icon::Terminal);
    };
    d.submenu(ui, Icon::Terminal, "장면", true, [&](ui_toolkit::Ui& rows) { scenes(rows, kSceneMenuOrder); });
    d.submenu(ui, Icon::Terminal, "수학", true, [&](ui_toolkit::Ui& rows) {
        // Filled with 15 + i for i from 0 to 22, which gives 15 to 37. The scenes submenu holds 0
        // to 14 and the one after this 38 to 42, so each of the 43 numbers appears exactly once. A
        // change to one range has to leave the others without gap or overlap.
        std::array<std::uint8_t, 23> math{};
        for (std::uint8_t i = 0; i < math.size(); ++i)
            math[i] = static_cast<std::uint8_t>(15 + i);
        scenes(rows, math);
    });
    d.submenu(ui, Icon::Terminal, "우주", true, [&](ui_toolkit::Ui& rows) {
        scenes(rows, std::array<std::uint8_t, 5>{38, 39, 40, 41, 42});
    });
    d.command(ui, MenuTag::OperationMode, Icon::Play);
    d.command(ui, MenuTag::StartScreenSaver, Icon::Moon);
    d.command(ui, MenuTag::SoundEffects, Icon::Bell);
    d.separator(ui);
    d.submenu(ui, Icon::Sun, "색 묶음", true, [&](ui_toolkit::Ui& rows) {
        // Counted while the submenu is drawn, so newly installed themes show up without further
        // work. With no bundles, the separator and the market entry remain.
        const std::size_t bundles = scene_color_bundles(d.app.installed_scene_themes).size();
        for (std::size_t i = 0; i < bundles; ++i)
            d.command(rows, {.tag = MenuTag::SceneColorBundle, .value = i}, std::nullopt);
        d.separator(rows);
        d.command(rows, MenuTag::GetColorBundles, Icon::Globe);
    });
    d.submenu(ui, Icon::Eye, "터미널 효과", true, [&](ui_toolkit::Ui& rows) {
        for (std::uint8_t effect = 0; effect < 3; ++effect)
            d.command(rows, {.tag = MenuTag::TerminalEffect, .value = effect}, Icon::Eye);
    });
}

void help_menu(TopMenuDraw& d, ui_toolkit::Ui& ui) {
    // Kept in a named local because the array below holds views, which must not outlive the texts
    // they look into.
    const auto texts = kestrune_ui_kit::help_link_texts(vorlinth_i18n::current_language_code());
    const std::array<std::pair<std::string_view, Icon>, 3> links = {
        {{texts.homepage, Icon::Globe}, {texts.user_guide, Icon::File}, {texts.feedback, Icon::Bug}}};
    // The position becomes the HelpLinkKind: 0 the homepage, 1 the user guide, 2 feedback. The
    // array has to stay in the enum's order, or a row would open another row's link.
    for (std::uint8_t i = 0; i < links.size(); ++i)
        if (d.row(ui, links[i].second, std::string(links[i].first)))
            d.requests.help_link = static_cast<kestrune_ui_kit::HelpLinkKind>(i);
    if (d.row(ui, Icon::Keyboard, vorlinth_i18n::translate_current("단축키"), "F1")) d.requests.shortcut_help = true;
    // Stays visible but grey when announcements are off; apply_menu_requests tests the same flag
    // again before queueing.
    if (d.row(ui, Icon::Bell, vorlinth_i18n::translate_current("공지사항"), {}, std::nullopt,
              d.view.announcements_enabled))
        d.requests.notices = true;
    d.separator(ui);
    if (d.row(ui, Icon::Info, vorlinth_i18n::translate_current("정보"))) d.requests.about = true;
}

}  // namespace

// Offers the same sections as the view menu's submenu, but with direct effect: it has the app
// itself, not a set of requests, and changes it at the click.
void vault_sections_menu(DesktopApp& app, ui_toolkit::Ui& ui) {
    ui.set_spacing(0);
    top_menu_min_width(ui, kVaultSectionsMenuMinWidth);
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    for (std::size_t i = 0; i < kVaultSectionRows.size(); ++i) {
        const VaultSection section = kVaultSectionRows[i].section;
        // Read per row: after a click the rows below show the new page.
        const bool shown = app.current_tab.is<DesktopTab::Vaults>() && app.vault_section == section;
        const auto r = menu::item(ui, theme,
                                  {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), kVaultSectionIcons[i]),
                                   .label = vorlinth_i18n::translate_current(kVaultSectionRows[i].label),
                                   .check_state = shown});
        if (r.clicked) {
            app.current_tab = DesktopTab{DesktopTab::Vaults{}};
            app.vault_section = section;
            app.sidebar_overlay_open = false;
            // Closes this layer's popup only, where an entry of the top menu closes them all.
            ui.close_popup(ui.layer().id);
        }
    }
    menu::separator(ui, theme);
    const auto settings = menu::item(ui, theme,
                                     {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), Icon::Settings),
                                      .label = vorlinth_i18n::translate_current("설정"),
                                      .shortcut = "Ctrl+,"});
    if (settings.clicked) {
        // Opens the settings at their first page at once, where the tools menu asks for the same
        // page through the queue.
        app.settings_open = true;
        app.settings_page = 0;
        ui.close_popup(ui.layer().id);
    }
}

// Draws the body of one open menu. The index is the position in top_menu_titles, so the cases and
// the titles have to be changed together: 0 is the first title, and 7 falls to the default, as
// would any higher number.
void top_menu_contents(MenuRequests& requests, const DesktopApp& app, const MenuView& view, ui_toolkit::Ui& ui,
                       std::size_t index) {
    ui.set_spacing(0);
    top_menu_min_width(ui, kTopMenuMinWidth);
    // Made anew in each call, so the colours follow the current palette from frame to frame.
    TopMenuDraw d{requests, app, view, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()))};
    switch (index) {
        case 0:
            return file_menu(d, ui);
        case 1:
            return edit_menu(d, ui);
        case 2:
            return view_menu(d, ui);
        case 3:
            return workspace_menu(d, ui);
        case 4:
            return monitoring_menu(d, ui);
        case 5:
            return tools_menu(d, ui);
        case 6:
            return effects_menu(d, ui);
        default:
            return help_menu(d, ui);
    }
}

}  // namespace vorlinth_desktop
