// A host's context menu and the page's carrying out of the one action a
// frame's cards, rows and menus asked for.
#include "vorlinth_desktop/hosts/host_context_menu.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/context_menu.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_delete.hpp"
#include "vorlinth_desktop/hosts/host_editor.hpp"
#include "vorlinth_desktop/hosts/host_exchange.hpp"
#include "vorlinth_desktop/hosts/host_move_copy.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/session_frame.hpp"
#include "vorlinth_desktop/sftp/sftp_session_opening.hpp"
#include "vorlinth_domain/endpoint_text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using kestrune_ui_kit::Icon;
namespace host_menu_kit = kestrune_ui_kit::menu;

constexpr float kHostMenuMinWidth = 232;
constexpr float kHostSubmenuMinWidth = 220;
constexpr float kHostMenuRowHeight = 26;

// The popup's width follows the rows it collects: an empty row of the least
// width holds it open that far.
void host_menu_min_width(ui_toolkit::Ui& ui, float width) {
    host_menu_kit::record_fit(ui.ctx(), ui.layer(), ui.allocate({width, 0}));
}

// The popup's frame under its rows, from the area the popup took last frame.
void host_menu_popup(ui_toolkit::Ui& ui, ui_toolkit::Id popup, float min_width,
                     const std::function<void(ui_toolkit::Ui&)>& rows) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    if (auto last = ui.last_area_rect(popup)) ui.painter().rect(*last, 8, theme.surface, {1, theme.border});
    host_menu_kit::popup_body(ui, popup, [&](ui_toolkit::Ui& body) {
        body.set_spacing(0);
        host_menu_min_width(body, min_width);
        rows(body);
    });
}

struct HostMenuRow {
    Icon icon;
    std::string_view label;
    std::optional<bool> check{};
    bool danger = false;
    bool submenu = false;
};

// The row's label as the menu shows it. The catalogue's "     그룹으로 이동"
// (and each translation of it) begins with five spaces; the row's icon
// column already sets every label in, so they would push this one further
// right than its neighbours.
std::string host_menu_label(std::string_view key) {
    std::string label = vorlinth_i18n::translate_current(key);
    if (const auto first = label.find_first_not_of(' '); first != std::string::npos) label.erase(0, first);
    return label;
}

ui_toolkit::Response host_menu_item(ui_toolkit::Ui& ui, const HostMenuRow& row) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    return host_menu_kit::item(ui, theme,
                               {.icon = kestrune_ui_kit::icon_callback(ui.ctx(), row.icon),
                                .label = host_menu_label(row.label),
                                .height = kHostMenuRowHeight,
                                .check_state = row.check,
                                .danger = row.danger,
                                .submenu = row.submenu});
}

// A row that acts: its action into the slot, and the menu closes.
void host_menu_action(ui_toolkit::Ui& ui, const HostMenuContext& context, const HostMenuRow& row, HostAction action) {
    if (!host_menu_item(ui, row).clicked) return;
    *context.slot = std::move(action);
    ui.close_all_popups();
}

void host_menu_separator(ui_toolkit::Ui& ui) {
    host_menu_kit::separator(ui, kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())));
}

const vorlinth_domain::Host* host_of_action(const DesktopApp& app, const vorlinth_domain::Uuid& id) {
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find(hosts, id, &vorlinth_domain::Host::id);
    return found == hosts.end() ? nullptr : &*found;
}

void toggle_host_favorite(DesktopApp& app, const host_action::ToggleFavorite& toggle) {
    if (!app.store) return;
    if (auto set = app.store->set_host_favorite(toggle.host.hyphenated(), !toggle.favorite); !set) {
        app.set_status(vorlinth_i18n::user_error_text(set.error()), true);
        return;
    }
    app.refresh_vault_view();
}

void duplicate_action_host(DesktopApp& app, const vorlinth_domain::Uuid& id) {
    const auto* found = host_of_action(app, id);
    if (!found) return;
    const vorlinth_domain::Host source = *found;
    auto name = vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 사본", source.name);
    auto copy = duplicate_host(app, source, std::move(name), source.group_id);
    if (!copy) {
        app.set_status(copy.error(), true);
        return;
    }
    app.selected_host = copy->id;
    if (copy->warning)
        app.set_status(*copy->warning, true);
    else
        app.set_status(vorlinth_i18n::translate_current("호스트를 복제했습니다."), false);
    app.refresh_vault_view();
}

void copy_action_address(DesktopApp& app, ui_toolkit::Ui& ui, const vorlinth_domain::Uuid& id) {
    const auto* host = host_of_action(app, id);
    if (!host) return;
    ui.copy_text(host_address_text(*host));
    app.set_status(vorlinth_i18n::translate_current("주소를 복사했습니다."), false);
}

}  // namespace

std::vector<GroupChoice> group_choices(const std::optional<vorlinth_domain::Uuid>& current,
                                       std::span<const vorlinth_domain::Group> groups) {
    std::vector<GroupChoice> choices;
    choices.reserve(groups.size() + 1);
    choices.push_back(
        {.label = vorlinth_i18n::translate_current("그룹 없음"), .ticked = !current.has_value(), .group = std::nullopt});
    for (const auto& group : groups)
        choices.push_back({.label = group.name, .ticked = current == group.id, .group = group.id});
    return choices;
}

std::string host_address_text(const vorlinth_domain::Host& host) {
    return vorlinth_domain::ssh_target_text(host.username, host.address, host.port);
}

void move_to_group_menu(ui_toolkit::Ui& ui, const HostMenuContext& context) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    std::size_t index = 0;
    for (const auto& choice : group_choices(context.host->group_id, context.groups)) {
        // Two groups may share a name: each row is told apart by its place.
        ui_toolkit::Response row;
        const ui_toolkit::Id id = ui.make_id("host-move-choice").with(static_cast<std::uint64_t>(index++));
        const ui_toolkit::Rect used = ui.scope(id, ui.available(), ui.clip_rect(), [&](ui_toolkit::Ui& inner) {
            row = host_menu_kit::item(inner, theme,
                                      {.icon = kestrune_ui_kit::icon_callback(inner.ctx(), Icon::Folder),
                                       .label = choice.label,
                                       .height = kHostMenuRowHeight,
                                       .check_state = choice.ticked});
        });
        ui.allocate({0, used.height()});
        if (!row.clicked) continue;
        *context.slot = host_action::MoveToGroup{choice.group, context.host->id};
        ui.close_all_popups();
    }
}

void host_context_menu(ui_toolkit::Ui& ui, const HostMenuContext& context) {
    const vorlinth_domain::Host& host = *context.host;
    host_menu_action(ui, context, {Icon::Terminal, "연결"}, host_action::Connect{host.id});
    host_menu_action(ui, context, {Icon::Plus, "새 세션"}, host_action::NewSession{host.id});
    host_menu_action(ui, context, {Icon::Convert, "SFTP 열기"}, host_action::OpenSftp{host.id});
    host_menu_separator(ui);
    host_menu_action(ui, context, {Icon::Rename, "편집…"}, host_action::Edit{host.id});
    host_menu_action(ui, context, {Icon::Duplicate, "복제"}, host_action::Duplicate{host.id});
    host_menu_action(ui, context, {.icon = Icon::Star, .label = "즐겨찾기", .check = host.favorite},
                     host_action::ToggleFavorite{host.id, host.favorite});
    const auto opener = host_menu_item(ui, {.icon = Icon::Folder, .label = "     그룹으로 이동", .submenu = true});
    const ui_toolkit::Id sub = opener.id.with("submenu");
    if ((opener.clicked || (opener.hovered && opener.pointer_moved)) && !ui.is_popup_open(sub))
        host_menu_kit::open_submenu_state(ui, ui.layer().id, sub);
    ui.popup(
        sub, {opener.rect.max.x, opener.rect.min.y},
        [&](ui_toolkit::Ui& inner) {
            host_menu_popup(inner, sub, kHostSubmenuMinWidth, [&](ui_toolkit::Ui& rows) { move_to_group_menu(rows, context); });
        },
        false);
    host_menu_action(ui, context, {Icon::Copy, "주소 복사"}, host_action::CopyAddress{host.id});
    host_menu_action(ui, context, {Icon::Upload, "호스트 내보내기…"}, host_action::ExportHost{host.id});
    host_menu_separator(ui);
    host_menu_action(ui, context, {.icon = Icon::Trash, .label = "삭제…", .danger = true}, host_action::Delete{host.id});
}

void attach_host_context_menu(ui_toolkit::Ui& ui, const ui_toolkit::Response& cell, const HostMenuContext& context) {
    const ui_toolkit::Id popup = cell.id.with("context_menu");
    host_menu_kit::context_menu(ui, cell, [&](ui_toolkit::Ui& menu) {
        host_menu_popup(menu, popup, kHostMenuMinWidth, [&](ui_toolkit::Ui& rows) { host_context_menu(rows, context); });
    });
}

void apply_host_action(DesktopApp& app, ui_toolkit::Ui& ui, const HostAction& action) {
    const vorlinth_domain::Uuid host = std::visit([](const auto& a) { return a.host; }, action);
    app.selected_host = host;
    std::visit(
        [&]<class A>(const A& a) {
            if constexpr (std::is_same_v<A, host_action::Connect>) {
                open_selected_host(app, ui);
            } else if constexpr (std::is_same_v<A, host_action::NewSession>) {
                connect_selected_host(app, ui);
            } else if constexpr (std::is_same_v<A, host_action::OpenSftp>) {
                open_sftp_for_selected_host(app, session_gui_context(ui));
            } else if constexpr (std::is_same_v<A, host_action::Edit>) {
                if (!app.any_modal_open()) load_host_into_editor(app, a.host);
            } else if constexpr (std::is_same_v<A, host_action::ToggleFavorite>) {
                toggle_host_favorite(app, a);
            } else if constexpr (std::is_same_v<A, host_action::MoveToGroup>) {
                move_host_to_group(app, a.host, a.group);
            } else if constexpr (std::is_same_v<A, host_action::Duplicate>) {
                duplicate_action_host(app, a.host);
            } else if constexpr (std::is_same_v<A, host_action::CopyAddress>) {
                copy_action_address(app, ui, a.host);
            } else if constexpr (std::is_same_v<A, host_action::ExportHost>) {
                export_hosts_action(app, ui, a.host);
            } else {
                // Nothing while a dialog is open or once the host is gone.
                (void)request_host_delete(app, a.host);
            }
        },
        action);
}

}  // namespace vorlinth_desktop
