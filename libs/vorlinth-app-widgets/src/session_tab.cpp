#include "vorlinth_app_widgets/session_tab.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using kestrune_ui_kit::Icon;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// The icon each app icon draws; none for `None`.
std::optional<Icon> app_icon_glyph(AppIcon icon) {
    // clang-format off
    switch (icon) {
        case AppIcon::Back: return Icon::Back;
        case AppIcon::Forward: return Icon::Forward;
        case AppIcon::Up: return Icon::Up;
        case AppIcon::FolderUp: return Icon::FolderUp;
        case AppIcon::Eye: return Icon::Eye;
        case AppIcon::Search: return Icon::Search;
        case AppIcon::Filter: return Icon::Filter;
        case AppIcon::Play: return Icon::Play;
        case AppIcon::Pause: return Icon::Pause;
        case AppIcon::Stop: return Icon::Stop;
        case AppIcon::Star: return Icon::Star;
        case AppIcon::Folder: return Icon::Folder;
        case AppIcon::File: return Icon::File;
        case AppIcon::Terminal: return Icon::Terminal;
        case AppIcon::Settings: return Icon::Settings;
        case AppIcon::Sun: return Icon::Sun;
        case AppIcon::Moon: return Icon::Moon;
        case AppIcon::PanelRight: return Icon::PanelRight;
        case AppIcon::PanelLeft: return Icon::PanelLeft;
        case AppIcon::Columns: return Icon::Columns;
        case AppIcon::Broadcast: return Icon::Broadcast;
        case AppIcon::Refresh: return Icon::Refresh;
        case AppIcon::Download: return Icon::Download;
        case AppIcon::Check: return Icon::Check;
        case AppIcon::Info: return Icon::Info;
        case AppIcon::Warning: return Icon::Warning;
        case AppIcon::Plus: return Icon::Plus;
        case AppIcon::Minus: return Icon::Minus;
        case AppIcon::Disconnect: return Icon::Disconnect;
        case AppIcon::Rename: return Icon::Rename;
        case AppIcon::Trash: return Icon::Trash;
        case AppIcon::Close: return Icon::Close;
        case AppIcon::WinMinimize: return Icon::WinMinimize;
        case AppIcon::WinMaximize: return Icon::WinMaximize;
        case AppIcon::PaneExpand: return Icon::PaneExpand;
        case AppIcon::PaneRestore: return Icon::PaneRestore;
        case AppIcon::WinRestore: return Icon::WinRestore;
        case AppIcon::Vault: return Icon::Vault;
        case AppIcon::Convert: return Icon::Convert;
        case AppIcon::Key: return Icon::Key;
        case AppIcon::Snippet: return Icon::Snippet;
        case AppIcon::History: return Icon::History;
        case AppIcon::GridView: return Icon::GridView;
        case AppIcon::Fingerprint: return Icon::Fingerprint;
        case AppIcon::Send: return Icon::Send;
        case AppIcon::Sort: return Icon::Sort;
        case AppIcon::ChevronDown: return Icon::ChevronDown;
        case AppIcon::Server: return Icon::Server;
        case AppIcon::Cloud: return Icon::Cloud;
        case AppIcon::Database: return Icon::Database;
        case AppIcon::Router: return Icon::Router;
        case AppIcon::Lock: return Icon::Lock;
        case AppIcon::Link: return Icon::Link;
        case AppIcon::Globe: return Icon::Globe;
        case AppIcon::Bell: return Icon::Bell;
        case AppIcon::Music: return Icon::Music;
        case AppIcon::KindCode: return Icon::KindCode;
        case AppIcon::LogOut: return Icon::LogOut;
        case AppIcon::Keyboard: return Icon::Keyboard;
        case AppIcon::Command: return Icon::Command;
        case AppIcon::WinClose: return Icon::WinClose;
        case AppIcon::AppWindow: return Icon::AppWindow;
        case AppIcon::User: return Icon::User;
        case AppIcon::Bug: return Icon::Bug;
        case AppIcon::Sync: return Icon::Sync;
        case AppIcon::Copy: return Icon::Copy;
        case AppIcon::Duplicate: return Icon::Duplicate;
        case AppIcon::Paste: return Icon::Paste;
        case AppIcon::Upload: return Icon::Upload;
        case AppIcon::ToBottom: return Icon::ToBottom;
        case AppIcon::SyncAlt: return Icon::Sync;
        case AppIcon::FolderOpen: return Icon::FolderOpen;
        case AppIcon::FolderPlus: return Icon::FolderPlus;
        case AppIcon::ChevronRight: return Icon::ChevronRight;
        case AppIcon::ChevronLeft: return Icon::ChevronLeft;
        case AppIcon::ListView: return Icon::ListView;
        case AppIcon::OpenExternal: return Icon::OpenExternal;
        case AppIcon::None: return std::nullopt;
    }
    // clang-format on
    return std::nullopt;
}

constexpr float kTabMaxWidth = 220;
constexpr float kTabHeight = 32;

bool tab_has_page_icon(TabKind kind) {
    return kind == TabKind::Vaults || kind == TabKind::Workspace;
}

ui_toolkit::TextFormat tab_text_format(float size, bool bold, ui_toolkit::Color color = ui_toolkit::style_text_color) {
    ui_toolkit::TextFormat format;
    format.size = size;
    format.weight = bold ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular;
    format.color = color;
    return format;
}

float tab_text_width(ui_toolkit::Ui& ui, const std::string& text, float size, bool bold) {
    return ui.layout(ui_toolkit::TextJob::simple(text, tab_text_format(size, bold)))->size.x;
}

Rect tab_square(Vec2 centre, float half) {
    return {{centre.x - half, centre.y - half}, {centre.x + half, centre.y + half}};
}

}  // namespace

void paint_app_icon(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect rect, AppIcon icon,
                    ui_toolkit::Color color) {
    if (const auto glyph = app_icon_glyph(icon)) kestrune_ui_kit::paint_icon(ctx, painter, rect, *glyph, color);
}

void paint_tab_underline(ui_toolkit::Painter& painter, Rect rect, ui_toolkit::Color color) {
    painter.rect({{rect.min.x, rect.max.y - 2}, rect.max}, 0, color);
}

std::string close_tab_tooltip(TabKind kind) {
    const auto language = vorlinth_i18n::current_language();
    if (kind == TabKind::Sftp)
        return std::string(vorlinth_i18n::translate(language, "탭을 숨겨도 연결과 진행 중인 전송은 유지됩니다"));
    const std::string close(vorlinth_i18n::translate(language, "닫기"));
    if (kind == TabKind::Serial || kind == TabKind::Session)
        return close + " \u2014 " + std::string(vorlinth_i18n::translate(language, "연결 끊기"));
    return close;
}

float session_tab_width(ui_toolkit::Ui& ui, const TabFace& face) {
    float w = std::max(tab_text_width(ui, face.title, 12, true), tab_text_width(ui, face.title, 12, false));
    if (face.badge) w += tab_text_width(ui, *face.badge, 10, true) + 7;
    w += tab_has_page_icon(face.kind) ? 33 : 24;
    if (face.os_logo) w += 21;
    w += face.closable ? 31 : 12;
    if (face.has_marker) w += 18;
    return std::min(std::ceil(w), kTabMaxWidth);
}

TabResult paint_session_tab(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme, const TabFace& face,
                            bool selected) {
    TabResult out;
    const Rect rect = ui.allocate({session_tab_width(ui, face), kTabHeight});
    const ui_toolkit::Id id = ui.next_auto_id();
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense{.click = true, .drag = true, .focus = true});
    out.response = r;
    ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem,
                           face.access_label.empty() ? face.title : face.access_label, selected, rect);

    const float x0 = rect.min.x;
    const float x1 = rect.max.x;
    const float cy = rect.center().y;
    auto painter = ui.painter();
    if (selected || r.hovered) {
        // Rounded at the top only: the tab sits on the strip's bottom edge.
        const ui_toolkit::Color fill = selected ? theme.surface : theme.hover;
        painter.rect(rect, 6, fill);
        painter.rect({{x0, cy}, rect.max}, 0, fill);
    }
    if (selected) paint_tab_underline(painter, rect, theme.accent);
    if (r.has_focus) painter.rect(rect.expand(-2), 4, {}, {.width = 1, .color = theme.accent});

    float x = x0 + 10;
    if (face.has_dot && face.kind != TabKind::Workspace) {
        const Vec2 centre{x0 + 13.5f, cy};
        if (face.pulsing) {
            const double phase = std::sin(2 * std::numbers::pi * ui.time());
            painter.circle(centre, 2.5f + 0.5f * static_cast<float>(1 + phase), {},
                           {.width = 1, .color = face.dot_color});
            painter.circle(centre, 1, face.dot_color);
            ui.request_repaint_after(0.08);
        } else {
            painter.circle(centre, 3.5f, face.dot_color);
        }
    }
    x += tab_has_page_icon(face.kind) ? 23 : 14;
    if (face.os_logo) {
        paint_os_logo(ui.ctx(), painter, {{x, cy - 7}, {x + 14, cy + 7}}, static_cast<std::uint8_t>(*face.os_logo));
        x += 21;
    }

    const ui_toolkit::Color title_color = selected ? theme.text : theme.text_muted;
    if (face.kind == TabKind::Vaults) x = (x0 + x1) / 2 - (tab_text_width(ui, face.title, 12, selected) + 23) / 2 + 23;
    if (tab_has_page_icon(face.kind)) {
        const bool state_icon = face.kind == TabKind::Workspace && face.has_dot;
        paint_app_icon(ui.ctx(), painter, {{x - 23, cy - 8}, {x - 7, cy + 8}}, face.icon,
                       state_icon ? face.dot_color : title_color);
    }

    const Rect close_square{{x1 - 24, cy - 9}, {x1 - 6, cy + 9}};
    float limit = face.closable ? close_square.min.x - 7 : x1 - 12;
    // A centred group keeps as much room on its right as on its left: with
    // the plain limit a title that the width was measured for fell one point
    // short and was cut.
    if (face.kind == TabKind::Vaults && !face.closable) limit = std::max(limit, x1 - (x - 23 - x0));
    if (face.badge) {
        auto badge = ui.layout(ui_toolkit::TextJob::simple(*face.badge, tab_text_format(10, true, theme.text_subtle)));
        painter.text({limit - badge->size.x, cy - badge->size.y / 2}, badge);
        limit -= badge->size.x + 7;
    }
    if (face.has_marker) {
        limit -= 18;
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, {{limit + 2, cy - 7}, {limit + 16, cy + 7}}, Icon::GridView,
                                    face.marker_color);
    }
    auto job = ui_toolkit::TextJob::simple(face.title, tab_text_format(12, selected, title_color));
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(0.0f, limit - x);
    auto title = ui.layout(job);
    painter.text({x, cy - title->size.y / 2}, title);

    const auto pointer = ui.input().pointer();
    const bool in_close = face.closable && pointer && r.hovered && close_square.contains(*pointer);
    if (face.closable) {
        if (in_close) {
            painter.rect(close_square, 4, theme.pressed);
            ui_toolkit::Response close_hover = r;
            close_hover.id = id.with("close");
            kestrune_ui_kit::hover_tooltip(ui, close_hover, theme, close_tab_tooltip(face.kind));
        }
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, tab_square(close_square.center(), 7), Icon::Close,
                                    in_close ? theme.text : theme.text_muted);
    }

    const bool key_activate =
        r.has_focus && (ui.consume_key({}, ui_toolkit::Key::Enter) || ui.consume_key({}, ui_toolkit::Key::Space));
    out.close = (r.clicked && in_close) || r.middle_clicked;
    out.activate = !out.close && (r.clicked || key_activate);
    return out;
}

}  // namespace vorlinth_app_widgets
