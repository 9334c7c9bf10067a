/*
 * Draws the lists under the new-tab search field: matching open tabs first, then hosts, or a short
 * note when there are no hosts to show. new_tab_lists chooses the sections and frames them, and
 * the row functions get each row's rectangle and click state from hover_row before painting over
 * it. A click is only written into the caller's NewTabChoice; acting on it is left to the caller.
 * Host rows share one fixed height, so visible_rows can work out from the clip rectangle which of
 * them to build, and blank space stands in for the others.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "dialogs/dialog_box.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/new_tab_filters.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"
#include "vorlinth_desktop/new_tab/new_tab_page.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

// Insets only the painted part of a row; the clickable area in hover_row keeps the full width, so
// neighbouring edges leave no dead strip.
constexpr float kRowSideInset = 4;
constexpr float kTileLeft = 10;
constexpr float kTileSide = 28;
// Clears the icon tile, which ends at 10 + 28 = 38, by 10 points. Changing the tile's left or side
// means changing this too.
constexpr float kHostTextLeft = 48;
constexpr float kLabelRight = 8;
constexpr float kLabelGap = 12;

void new_tab_list_frame(ui_toolkit::Ui& ui, std::string_view id, const kestrune_ui_kit::Palette& palette,
                        const std::function<void(ui_toolkit::Ui&)>& rows) {
    dialogs::framed_box(
        ui, id, {.fill = palette.bg_surface, .stroke = palette.border, .margin_x = 0, .margin_y = 4, .radius = 8},
        [&](ui_toolkit::Ui& inner) {
            // Rows must touch: visible_rows and the blank space around the built rows assume that
            // row n starts exactly n row heights below the first.
            inner.set_spacing(0);
            rows(inner);
        });
}

std::shared_ptr<const ui_toolkit::Galley> one_line(ui_toolkit::Ui& ui, std::string text, ui_toolkit::TextFormat font,
                                                   ui_toolkit::Color colour, float width) {
    return vorlinth_app_widgets::elided_line_galley(ui.ctx(), text, std::move(font), colour, width);
}

std::vector<NewTabTabEntry> tab_entries(std::span<const NewTabSessionMatch> sessions,
                                        const kestrune_ui_kit::Palette& palette) {
    std::vector<NewTabTabEntry> entries;
    entries.reserve(sessions.size());
    // The index copied here is the session's place in the registry, not its place among the
    // matches, so a click still names the right session when the list is filtered.
    for (const auto& session : sessions)
        entries.push_back({.title = session.title,
                           .subtitle = session.subtitle,
                           .index = session.index,
                           .state_colour = session_state_color(session.state, palette)});
    return entries;
}

}  // namespace

// Gives the half-open range of rows that touch the clip rectangle. If the clip runs from 2.3 to
// 7.1 row heights below `top`, floor gives first = 2 and ceil gives end = 8, so the rows cut off
// at either edge are built as well.
VisibleRows visible_rows(float top, ui_toolkit::Rect clip, std::size_t count) {
    const auto row_at = [&](float rows) {
        // Clamped while still a float: converting a negative or too large float to an unsigned
        // integer is undefined. A list scrolled wholly out of sight therefore gives an empty range
        // at 0 or at `count`.
        return static_cast<std::size_t>(std::clamp(rows, 0.0f, static_cast<float>(count)));
    };
    const std::size_t first = row_at(std::floor((clip.min.y - top) / kNewTabHostRowHeight));
    // Keeps end from falling below first, since callers subtract the two as unsigned numbers.
    return {.first = first, .end = std::max(first, row_at(std::ceil((clip.max.y - top) / kNewTabHostRowHeight)))};
}

void new_tab_section_heading(ui_toolkit::Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view text) {
    ui_toolkit::TextFormat font{.size = 11, .color = palette.text_faint};
    // The bold family is optional; without it the heading falls back to the format's default
    // family.
    if (ui.ctx().text().fonts().families.contains("bold")) font.family = "bold";
    auto galley = ui.layout(ui_toolkit::TextJob::simple(std::string(text), font));
    const Rect rect = ui.allocate(galley->size);
    ui.painter().text(rect.min, galley);
    ui.describe(ui.next_auto_id(), ui_toolkit::AccessRole::Label, std::string(text), rect);
}

// Reserves a full-width row, reads its input and paints the hover fill. Call it before painting
// the row's content, because the fill would otherwise cover it. Callers place their content by
// `inner` and read clicks from `response`.
HoverRow hover_row(ui_toolkit::Ui& ui, ui_toolkit::Id id, ui_toolkit::Color hover_fill, float height) {
    const Rect rect = ui.allocate({ui.available().width(), height});
    HoverRow row{.response = ui.interact(rect, id, ui_toolkit::Sense::focusable()),
                 .inner = {{rect.min.x + kRowSideInset, rect.min.y}, {rect.max.x - kRowSideInset, rect.max.y}}};
    // Activation through focus is folded into `clicked`, so the row functions test a single flag
    // for pointer and keyboard.
    if (kestrune_ui_kit::focus::take_activation(ui, row.response)) row.response.clicked = true;
    kestrune_ui_kit::focus::remember_radius(ui.ctx(), id, 6);
    if (row.response.hovered) {
        auto painter = ui.painter();
        kestrune_ui_kit::fill_snapped_rect(painter, row.inner, 6, hover_fill);
    }
    return row;
}

// The colour argument replaces whatever colour the font carries. No width limit is set here;
// `overflow` only names the mark that stands for text cut off.
ui_toolkit::TextJob single_line_job(std::string text, ui_toolkit::TextFormat font, ui_toolkit::Color colour) {
    font.color = colour;
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::move(text), std::move(font));
    job.overflow = "\u2026";
    return job;
}

void new_tab_tab_rows(ui_toolkit::Ui& ui, std::span<const NewTabTabEntry> entries,
                      const kestrune_ui_kit::Palette& palette, std::optional<std::size_t>& chosen) {
    for (const auto& entry : entries) {
        // Built from the session index rather than the row's position, so a row keeps its identity
        // while typing changes which rows stand around it.
        const ui_toolkit::Id id = ui_toolkit::Id::from("new-tab-session").with(static_cast<std::uint64_t>(entry.index));
        const HoverRow row = hover_row(ui, id, palette.bg_hover, kNewTabTabRowHeight);
        ui.describe(id, ui_toolkit::AccessRole::Button, entry.title, row.inner);
        const float middle = row.inner.center().y;
        auto painter = ui.painter();
        painter.circle({row.inner.min.x + 14, middle}, 4, entry.state_colour);
        const float title_left = row.inner.min.x + 28;
        auto title = one_line(ui, entry.title, {.size = 13}, palette.text, row.inner.max.x - title_left);
        painter.text({title_left, middle - title->size.y / 2}, title);
        const float subtitle_left = title_left + title->size.x + 10;
        // The title is laid out first and may take the whole line; the subtitle gets what is left
        // or is dropped. In a row 300 wide the title starts at 28, so a title 265 wide would put
        // the subtitle at 303, past the edge, and none is laid out.
        if (subtitle_left < row.inner.max.x) {
            auto subtitle =
                one_line(ui, entry.subtitle, {.size = 12}, palette.text_muted, row.inner.max.x - subtitle_left);
            painter.text({subtitle_left, middle - subtitle->size.y / 2}, subtitle);
        }
        // Written only on a click, so a frame without one leaves the caller's value as it was.
        if (row.response.clicked) chosen = entry.index;
    }
}

// Returns the vault label alone when the host has no group, or when its group id is not among
// `groups`. Otherwise the group name is added, as in "Home / Web" for vault "Home" and group
// "Web".
std::string new_tab_host_label(const vorlinth_domain::Host& host, std::span<const vorlinth_domain::Group> groups,
                               std::string_view vault_label) {
    std::string label(vault_label);
    if (!host.group_id) return label;
    const auto group = std::ranges::find(groups, *host.group_id, &vorlinth_domain::Group::id);
    if (group != groups.end()) label += " / " + group->name;
    return label;
}

// Width left for the name and summary between the tile and the right-aligned label. With a row 400
// wide and a label of 80, the label starts at 400 - 8 - 80 = 312, which leaves 312 - 12 - 48 =
// 252. A label too wide for the row gives 0, and the caller then paints neither line.
float new_tab_host_text_width(ui_toolkit::Rect inner, float label_width) {
    const float label_left = inner.max.x - kLabelRight - label_width;
    return std::max(label_left - kLabelGap - (inner.min.x + kHostTextLeft), 0.0f);
}

void new_tab_host_rows(ui_toolkit::Ui& ui, std::span<const vorlinth_domain::Host> hosts,
                       std::span<const vorlinth_domain::Group> groups, std::string_view vault_label,
                       const kestrune_ui_kit::Palette& palette, std::optional<Uuid>& chosen) {
    // Adapts a plain array of hosts to the overload that takes pointers. `listed` has to live
    // until that call returns, because the list passed on is a view of it.
    std::vector<const vorlinth_domain::Host*> listed;
    listed.reserve(hosts.size());
    for (const auto& host : hosts)
        listed.push_back(&host);
    new_tab_host_rows(ui, NewTabHostList(listed), groups, vault_label, palette, chosen);
}

void new_tab_host_rows(ui_toolkit::Ui& ui, NewTabHostList hosts, std::span<const vorlinth_domain::Group> groups,
                       std::string_view vault_label, const kestrune_ui_kit::Palette& palette,
                       std::optional<Uuid>& chosen) {
    for (const auto& host : hosts) {
        const std::string label = new_tab_host_label(host, groups, vault_label);
        const ui_toolkit::Id id = dialogs::salted_id("new-tab-host", host.id);
        const HoverRow row = hover_row(ui, id, palette.bg_hover, kNewTabHostRowHeight);
        ui.describe(id, ui_toolkit::AccessRole::Button, host.name, row.inner);
        const float middle = row.inner.center().y;
        auto painter = ui.painter();
        const Rect tile =
            Rect::from_min_size({row.inner.min.x + kTileLeft, middle - kTileSide / 2}, {kTileSide, kTileSide});
        kestrune_ui_kit::fill_snapped_rect(painter, tile, 6,
                                           vorlinth_app_widgets::host_colour(host.appearance.color));
        vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter,
                                             kestrune_ui_kit::snap_rect(Rect::from_min_size(tile.center() - Vec2{8, 8},
                                                                                            {16, 16}),
                                                                        ui.pixels_per_point()),
                                             vorlinth_app_widgets::host_glyph(host.appearance.icon), ui_toolkit::Color::rgb(255, 255, 255));
        float label_width = 0;
        if (!label.empty()) {
            // Laid out without a width limit, so the label is never shortened; its measured width
            // then decides how much room the name and summary get.
            auto shown = one_line(ui, label, {.size = 12}, palette.text_faint, std::numeric_limits<float>::infinity());
            label_width = shown->size.x;
            painter.text({row.inner.max.x - kLabelRight - label_width, middle - shown->size.y / 2}, shown);
        }
        const float width = new_tab_host_text_width(row.inner, label_width);
        if (width > 0) {
            auto name = one_line(ui, host.name, {.size = 13}, palette.text, width);
            auto summary =
                one_line(ui, vorlinth_app_widgets::host_summary_line(host), {.size = 12}, palette.text_muted, width);
            // Centres the two lines as one block with a gap of 2 between them. Heights of 16 and
            // 14 make a block of 32, which starts 16 above the middle of the row.
            const float top = middle - (name->size.y + 2 + summary->size.y) / 2;
            const float left = row.inner.min.x + kHostTextLeft;
            painter.text({left, top}, name);
            painter.text({left, top + name->size.y + 2}, summary);
        }
        if (row.response.clicked) chosen = host.id;
    }
}

void new_tab_list_pane(ui_toolkit::Ui& ui, const NewTabListInputs& in, NewTabChoice& choice) {
    // Rounds the space to the nearest 1/32 of a point: 10.02 * 32 = 320.64 becomes 321, and so
    // 10.03125.
    ui.add_space(std::round(in.top_space * 32) / 32);
    new_tab_lists(ui, in, choice);
}

void new_tab_lists(ui_toolkit::Ui& ui, const NewTabListInputs& in, NewTabChoice& choice) {
    ui.set_spacing(0);
    const auto& palette = in.palette;
    // The tab section disappears entirely when nothing matched. new_tab_matches fills `sessions`
    // only for a non-empty query, so the page shows no tabs before something is typed.
    if (!in.sessions.empty()) {
        new_tab_section_heading(ui, palette, vorlinth_i18n::translate_current("열린 탭"));
        ui.add_space(6);
        const std::vector<NewTabTabEntry> entries = tab_entries(in.sessions, palette);
        new_tab_list_frame(ui, "new-tab-sessions", palette,
                           [&](ui_toolkit::Ui& rows) { new_tab_tab_rows(rows, entries, palette, choice.session); });
        ui.add_space(18);
    }
    // The heading has to agree with what NewTabHostResults::get returned: recent hosts for an
    // empty query, search matches otherwise.
    new_tab_section_heading(ui, palette, vorlinth_i18n::translate_current(in.query.empty() ? "최근 연결" : "호스트"));
    ui.add_space(6);
    if (!in.results.empty()) {
        new_tab_list_frame(ui, "new-tab-hosts", palette, [&](ui_toolkit::Ui& rows) {
            // Every host keeps its place, but only the rows in sight are
            // built: the list may hold the whole inventory.
            const VisibleRows shown = visible_rows(rows.available().min.y, rows.clip_rect(), in.results.size());
            // The space before, the built rows and the space after add up to the full list height
            // wherever it is scrolled. With 100 results and rows 20 to 29 built, that is 20 + 10 +
            // 70 row heights. Without both spacers the scroll length would change while scrolling.
            rows.add_space(static_cast<float>(shown.first) * kNewTabHostRowHeight);
            new_tab_host_rows(rows, in.results.subspan(shown.first, shown.end - shown.first), in.groups,
                              in.vault_name, palette, choice.host);
            rows.add_space(static_cast<float>(in.results.size() - shown.end) * kNewTabHostRowHeight);
        });
        return;
    }
    // Nothing typed lists the recent hosts: none is no failed search.
    const std::string_view empty = in.all_hosts.empty() ? "저장된 호스트가 없습니다. [새 호스트]로 먼저 추가하세요."
                                   : in.query.empty() ? "최근에 연결한 호스트가 없습니다."
                                                      : "일치하는 호스트나 탭이 없습니다.";
    // In the proportional face: the monospaced one has no Hangul, and its
    // fallback sets a Korean sentence with gaps between its words' cells.
    kestrune_ui_kit::settings::wrapped_label(ui, vorlinth_i18n::translate_current(empty),
                                             {.size = 12, .color = palette.text_muted});
}

}  // namespace vorlinth_desktop
