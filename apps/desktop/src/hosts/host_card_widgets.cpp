#include "vorlinth_desktop/hosts/host_card_widgets.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// One line of a card, cut with "…" where `width` ends.
std::shared_ptr<const ui_toolkit::Galley> card_line(ui_toolkit::Ui& ui, ui_toolkit::TextJob job, float width) {
    job.wrap_width = width;
    job.max_rows = 1;
    job.wrap = false;
    return ui.layout(job);
}

bool card_line_empty(const ui_toolkit::TextJob& job) {
    return std::all_of(job.sections.begin(), job.sections.end(), [](const auto& s) { return s.text.empty(); });
}

}  // namespace

CardTextLines lay_out_card_text_block(ui_toolkit::Ui& ui, Rect band, float right_limit, std::string title,
                                      ui_toolkit::TextFormat title_font, ui_toolkit::TextJob subtitle) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const float width = std::max(right_limit - (band.min.x + kCardTextInset), 0.0f);
    title_font.color = palette.text;
    CardTextLines lines;
    lines.has_title = !title.empty();
    lines.title = card_line(ui, ui_toolkit::TextJob::simple(std::move(title), title_font), width);
    for (auto& section : subtitle.sections)
        if (section.format.color == ui_toolkit::style_text_color) section.format.color = palette.text_muted;
    lines.has_subtitle = !card_line_empty(subtitle);
    lines.subtitle = card_line(ui, std::move(subtitle), width);
    return lines;
}

void paint_card_text_block(ui_toolkit::Ui& ui, Rect band, float right_limit, std::string title,
                           ui_toolkit::TextFormat title_font, ui_toolkit::TextJob subtitle) {
    std::string whole_subtitle;
    for (const auto& section : subtitle.sections)
        whole_subtitle += section.text;
    const std::string whole_title = title;
    const CardTextLines lines =
        lay_out_card_text_block(ui, band, right_limit, std::move(title), title_font, std::move(subtitle));
    const float left = band.min.x + kCardTextInset;
    const float top = band.center().y - (lines.title->size.y + 2 + lines.subtitle->size.y) / 2;
    auto painter = ui.painter();
    if (lines.has_title) painter.text({left, top}, lines.title);
    const Vec2 subtitle_at{left, top + lines.title->size.y + 2};
    if (lines.has_subtitle) painter.text(subtitle_at, lines.subtitle);
    // A line cut with "…" shows itself whole while pointed at: a cut subtitle
    // hides the host's tags, a cut title the end of its name.
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const ui_toolkit::Id id = ui_toolkit::Id::from("card-text")
                                  .with(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(band.min.x)))
                                  .with(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(band.min.y)));
    if (lines.has_title)
        vorlinth_app_widgets::whole_text_on_hover(ui, id.with("title"),
                                                  Rect::from_min_size({left, top}, lines.title->size),
                                                  lines.title->elided, whole_title, theme);
    if (lines.has_subtitle)
        vorlinth_app_widgets::whole_text_on_hover(ui, id.with("subtitle"),
                                                  Rect::from_min_size(subtitle_at, lines.subtitle->size),
                                                  lines.subtitle->elided, whole_subtitle, theme);
}

OsBadgePlace os_badge_place(Rect tile) {
    const float side = std::clamp(0.62f * tile.width(), 11.0f, 16.0f);
    return {.centre = {tile.max.x - 0.18f * side, tile.max.y - 0.18f * side}, .side = side};
}

void paint_os_badge(ui_toolkit::Context& ctx, ui_toolkit::Painter& painter, Rect tile,
                    std::optional<vorlinth_app_widgets::OsLogo> kind, ui_toolkit::Color backing) {
    if (!kind) return;
    const OsBadgePlace place = os_badge_place(tile);
    painter.circle(place.centre, place.side / 2 + 1.5f, backing);
    const Vec2 half{place.side / 2, place.side / 2};
    vorlinth_app_widgets::paint_os_logo(ctx, painter, {place.centre - half, place.centre + half},
                                        static_cast<std::uint8_t>(*kind));
}

std::optional<vorlinth_app_widgets::OsLogo> host_os_kind(const DesktopApp& app, const Uuid& host) {
    const auto& labels = app.session_registry.terminal.host_os;
    const auto label = labels.find(host);
    if (label == labels.end()) return std::nullopt;
    return vorlinth_app_widgets::os_logo_from_key(label->second);
}

HostSessionSummary summarize_session_states(std::span<const SessionState> states) {
    HostSessionSummary summary{.count = states.size()};
    for (const SessionState state : states) {
        SessionState& so_far = summary.status;
        if (so_far == SessionState::Connected || state == SessionState::Connected)
            so_far = SessionState::Connected;
        else if (so_far == SessionState::Connecting || state == SessionState::Connecting)
            so_far = SessionState::Connecting;
        else if (so_far == SessionState::Failed || state == SessionState::Failed)
            so_far = SessionState::Failed;
        else
            so_far = SessionState::Closed;
    }
    return summary;
}

HostSessionSummary host_session_summary(std::span<const vorlinth_sessions::TerminalSession> sessions,
                                        const Uuid& host) {
    std::vector<SessionState> states;
    for (const auto& session : sessions)
        if (!session.is_local && session.host_id == host) states.push_back(session.status);
    return summarize_session_states(states);
}

std::string host_status_label(std::size_t count, SessionState status) {
    const auto language = vorlinth_i18n::current_language();
    std::string_view word = "연결 없음";
    if (count > 0) {
        switch (status) {
            case SessionState::Connecting:
                word = "연결 중";
                break;
            case SessionState::Connected:
                word = "연결됨";
                break;
            case SessionState::Closed:
                word = "닫힘";
                break;
            case SessionState::Failed:
                word = "실패";
                break;
        }
    }
    return std::string(vorlinth_i18n::translate(language, word)) + " · " +
           vorlinth_i18n::translate_fmt(language, "세션 {0}개", count);
}

void host_status_badge(ui_toolkit::Ui& ui, Rect rect, std::size_t count, SessionState status) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const std::string label = host_status_label(count, status);
    const ui_toolkit::Id id = ui_toolkit::Id::from("host-status")
                                  .with(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(rect.min.x)))
                                  .with(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(rect.min.y)));
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    painter.circle({rect.min.x + 4, rect.center().y}, 3, session_state_color(status, palette));
    auto galley = card_line(ui, ui_toolkit::TextJob::simple(label, {.size = 12, .color = palette.text_muted}),
                            std::max(rect.width() - 13, 0.0f));
    painter.text({rect.min.x + 12, rect.center().y - galley->size.y / 2}, galley);
    ui.describe(id, ui_toolkit::AccessRole::Label, label, rect);
    // Only a cut label explains itself: a tooltip saying what the badge
    // already says would cover the next card's name for nothing.
    if (galley->elided) kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), label);
}

Rect host_action_strip_rect(Rect card) {
    const float height = std::clamp(card.height() - 4, 0.0f, 28.0f);
    return {{card.max.x - 60, card.min.y + 2}, {card.max.x - 4, card.min.y + 2 + height}};
}

float host_action_button_side(Rect strip) {
    return std::min(strip.height() - 2, 26.0f);
}

std::optional<HostAction> host_action_strip(ui_toolkit::Ui& ui, Rect card, const Uuid& host, bool visible) {
    if (!visible) return std::nullopt;
    const Rect strip = host_action_strip_rect(card);
    const float side = host_action_button_side(strip);
    bool edit = false, remove = false;
    ui.child(strip, dialogs::salted_id("host-actions", host), [&](ui_toolkit::Ui& row) {
        row.set_horizontal(true);
        row.set_spacing(2);
        const auto language = vorlinth_i18n::current_language();
        edit = vorlinth_app_widgets::app_icon_button(row, vorlinth_app_widgets::AppIcon::Rename,
                                                     vorlinth_i18n::translate(language, "편집…"), true, side, false)
                   .clicked;
        remove = vorlinth_app_widgets::app_icon_button(row, vorlinth_app_widgets::AppIcon::Trash,
                                                       vorlinth_i18n::translate(language, "삭제…"), true, side, false)
                     .clicked;
    });
    if (remove) return host_action::Delete{host};
    if (edit) return host_action::Edit{host};
    return std::nullopt;
}

std::pair<Vec2, Vec2> drop_bar_line(Rect target, Vec2 pointer, DropBar bar) {
    if (bar == DropBar::Horizontal) {
        const float y = pointer.y < target.center().y ? target.min.y : target.max.y;
        return {{target.min.x, y}, {target.max.x, y}};
    }
    const float x = pointer.x < target.center().x ? target.min.x : target.max.x;
    return {{x, target.min.y}, {x, target.max.y}};
}

void paint_drop_indicator(ui_toolkit::Ui& ui, Rect rect, DropBar bar) {
    const auto pointer = ui.input().pointer();
    if (!pointer) return;
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    auto painter = ui.painter();
    painter.rect(rect, 6, ui_toolkit::Color::transparent(), {.width = 2, .color = palette.accent});
    const auto [from, to] = drop_bar_line(rect, *pointer, bar);
    painter.line(from, to, {.width = 3, .color = palette.accent});
}

bool host_drop_target_shown(const HostOrderEntry& target, const std::optional<HostOrderEntry>& dragged,
                            std::optional<Vec2> pointer, Rect rect) {
    return dragged && pointer && dragged->id != target.id && dragged->group_id == target.group_id &&
           rect.contains(*pointer);
}

void paint_host_drop_target(ui_toolkit::Ui& ui, Rect rect, const HostOrderEntry& target,
                            const std::optional<HostOrderEntry>& dragged, DropBar bar) {
    if (host_drop_target_shown(target, dragged, ui.input().pointer(), rect)) paint_drop_indicator(ui, rect, bar);
}

void begin_catalog_drag(ui_toolkit::Ui& ui, Rect rect, const Uuid& item, std::string label,
                        vorlinth_app_widgets::AppIcon icon) {
    const Vec2 at = ui.input().pointer().value_or(rect.center());
    vorlinth_app_widgets::CatalogDragOutline outline{
        .title = std::move(label),
        .item = item.bytes,
        .card = rect,
        .grab_offset = {std::clamp(at.x - rect.min.x, 0.0f, rect.width()),
                        std::clamp(at.y - rect.min.y, 0.0f, rect.height())},
        .icon = icon};
    vorlinth_app_widgets::set_catalog_drag_outline(ui.ctx(), std::move(outline));
    ui.set_cursor(ui_toolkit::CursorShape::Grabbing);
    ui.request_repaint();
}

std::optional<CatalogDrop> find_card_drag_release(std::span<const ui_toolkit::Event> events,
                                                  std::span<const std::pair<Uuid, Rect>> cards, Rect clip,
                                                  float tolerance) {
    struct Candidate {
        Uuid item;
        Vec2 press;
    };
    std::optional<Candidate> candidate;
    std::optional<CatalogDrop> result;
    for (const ui_toolkit::Event& event : events) {
        if (const auto* key = std::get_if<ui_toolkit::KeyEvent>(&event);
            key && key->pressed && key->key == ui_toolkit::Key::Escape)
            return std::nullopt;
        if (std::holds_alternative<ui_toolkit::PointerLeft>(event)) return std::nullopt;
        if (const auto* focus = std::get_if<ui_toolkit::WindowFocusEvent>(&event); focus && !focus->focused)
            return std::nullopt;
        const auto* button = std::get_if<ui_toolkit::PointerButtonEvent>(&event);
        if (!button || button->button != ui_toolkit::PointerButton::Primary) continue;
        if (button->pressed) {
            result.reset();
            candidate.reset();
            if (!clip.contains(button->pos)) continue;
            for (const auto& [item, rect] : cards) {
                if (rect.contains(button->pos) && !host_action_strip_rect(rect).contains(button->pos)) {
                    candidate = Candidate{item, button->pos};
                    break;
                }
            }
        } else if (candidate && clip.contains(button->pos)) {
            const Vec2 moved = button->pos - candidate->press;
            if (std::hypot(moved.x, moved.y) > tolerance) result = CatalogDrop{candidate->item, button->pos};
            candidate.reset();
        }
    }
    return result;
}

}  // namespace vorlinth_desktop
