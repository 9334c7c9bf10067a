// The session rail's frame: which session, the header, the tab strip and
// where the page goes.
#include "vorlinth_desktop/sessions/session_rail.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "vorlinth_app_widgets/form_widgets.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_app_widgets/host_look.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_app_widgets/session_tab.hpp"
#include "vorlinth_desktop/sessions/connection_overlay.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

constexpr float kRailTabGap = 8;
// A tab's room beside its label: the icon, the gap after it and the margins.
constexpr float kRailTabLabelExtra = 30;

// The switch has no default, so the compiler can warn when a page is added without an icon. The
// return after it covers values outside the enum.
vorlinth_app_widgets::AppIcon rail_tab_icon(RailPage page) {
    switch (page) {
        case RailPage::Snippets:
            return vorlinth_app_widgets::AppIcon::Snippet;
        case RailPage::SessionInfo:
            return vorlinth_app_widgets::AppIcon::Info;
        case RailPage::Monitoring:
            return vorlinth_app_widgets::AppIcon::Server;
        case RailPage::Display:
            return vorlinth_app_widgets::AppIcon::Settings;
    }
    return vorlinth_app_widgets::AppIcon::Snippet;
}

struct RailTile {
    vorlinth_app_widgets::AppIcon icon = vorlinth_app_widgets::AppIcon::Terminal;
    ui_toolkit::Color color{};
};

// Falls back to a terminal icon on the accent colour for local sessions, for sessions without a
// host id, and when the host's record is no longer in the vault view.
RailTile rail_host_tile(const DesktopApp& app, const vorlinth_sessions::TerminalSession& session,
                        const kestrune_ui_kit::Palette& palette) {
    RailTile tile{.icon = vorlinth_app_widgets::AppIcon::Terminal, .color = palette.accent};
    if (session.is_local || !session.host_id) return tile;
    const auto& hosts = app.vault_view.hosts;
    const auto found = std::ranges::find_if(hosts, [&](const auto& host) { return host.id == *session.host_id; });
    if (found == hosts.end()) return tile;
    return {.icon = vorlinth_app_widgets::host_glyph(found->appearance.icon),
            .color = vorlinth_app_widgets::host_colour(found->appearance.color)};
}

// Fills the row from both ends. The variable right is the left edge of what has been placed so
// far; the state and the chip move it left, and the names get the room that remains. The order
// therefore matters: the names must come last.
void rail_header(Ui& ui, DesktopApp& app, const vorlinth_sessions::TerminalSession& session, Rect row,
                 const kestrune_ui_kit::Palette& palette) {
    auto painter = ui.painter();
    const float mid = row.center().y;
    float right = row.max.x;
    // Right to left: the state word, its dot, the broadcast chip.
    const ui_toolkit::Color state_color = session_state_color(session.status, palette);
    auto state = ui.layout(ui_toolkit::TextJob::simple(
        vorlinth_i18n::translate_current(session_state_text(session.status)), {.size = 12, .color = state_color}));
    right -= state->size.x;
    painter.text({right, mid - state->size.y / 2}, state);
    // A gap of 6 and the dot's 8. The centre then lies 4 further in, so the dot of radius 4 fills
    // exactly its 8.
    right -= 6 + 8;
    painter.circle({right + 4, mid}, 4, state_color);
    const auto& registry = app.session_registry;
    // The chip needs all three: a live connection, selection mode switched on, and this session
    // among the selected. The id list alone is not enough, as it may still hold ids while the mode
    // is off.
    if (session.status == vorlinth_sessions::SessionState::Connected && registry.selection_mode &&
        std::ranges::find(registry.selected_sessions, session.session_id) != registry.selected_sessions.end()) {
        auto label = ui.layout(ui_toolkit::TextJob::simple(vorlinth_i18n::translate_current("브로드캐스트"),
                                                           {.size = 12, .color = palette.warning}));
        // The 34 beside the label is 8 of margin, the 14 wide icon, a gap of 4 and 8 of margin on
        // the right, which puts the text 26 from the chip's left edge.
        const float width = label->size.x + 34;
        right -= 6 + width;
        const Rect chip{{right, mid - 11}, {right + width, mid + 11}};
        painter.rect(chip, 6, palette.warning.faded(0.14f), {1, palette.warning.faded(0.6f)});
        kestrune_ui_kit::paint_icon(ui.ctx(), painter, Rect::from_min_size({chip.min.x + 8, mid - 7}, {14, 14}),
                                    kestrune_ui_kit::Icon::Broadcast, palette.warning);
        painter.text({chip.min.x + 26, mid - label->size.y / 2}, label);
    }
    // The tile and the two lines of the session's names.
    const RailTile tile = rail_host_tile(app, session, palette);
    const Rect tile_rect{{row.min.x, mid - 14}, {row.min.x + 28, mid + 14}};
    painter.rect(tile_rect, 6, tile.color);
    vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter,
                                         Rect::from_min_size(tile_rect.center() - ui_toolkit::Vec2{8, 8}, {16, 16}),
                                         tile.icon, palette.on_accent);
    const float text_left = tile_rect.max.x + 10;
    // Held at zero, because in a narrow rail the state and chip can reach past the tile and would
    // leave a negative wrap width.
    const float text_width = std::max(0.0f, right - 6 - text_left);
    ui_toolkit::TextJob title = ui_toolkit::TextJob::simple(
        session.title, {.size = 13, .weight = ui_toolkit::FontWeight::Bold, .color = palette.text});
    title.wrap_width = text_width;
    title.max_rows = 1;
    ui_toolkit::TextJob subtitle =
        ui_toolkit::TextJob::simple(session.subtitle, {.size = 12, .color = palette.text_muted});
    subtitle.wrap_width = text_width;
    subtitle.max_rows = 1;
    auto title_galley = ui.layout(title);
    auto subtitle_galley = ui.layout(subtitle);
    // Centres both lines as one block with a gap of 1. With a middle of 28 and heights of 16 and
    // 14 the block is 31 high and starts at 12.5.
    const float top = mid - (title_galley->size.y + 1 + subtitle_galley->size.y) / 2;
    painter.text({text_left, top}, title_galley);
    painter.text({text_left, top + title_galley->size.y + 1}, subtitle_galley);
    // A name too long for the row ends in "…"; pointing at it shows it whole.
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    vorlinth_app_widgets::whole_text_on_hover(ui, ui.make_id("rail-title"),
                                              Rect::from_min_size({text_left, top}, title_galley->size),
                                              title_galley->elided, session.title, theme);
    vorlinth_app_widgets::whole_text_on_hover(
        ui, ui.make_id("rail-subtitle"),
        Rect::from_min_size({text_left, top + title_galley->size.y + 1}, subtitle_galley->size),
        subtitle_galley->elided, session.subtitle, theme);
}

// Draws the chosen page under the tab strip. The snippets page gets the whole area directly; a
// display page with enough height is laid out in a fixed area; everything else goes into a scroll
// area whose content height is measured while drawing.
void rail_page_area(Ui& ui, DesktopApp& app, std::size_t index, bool has_stored_host,
                    const kestrune_ui_kit::Palette& palette) {
    if (app.rail_page == RailPage::Snippets) {
        rail_snippets_page(ui, app, index);
        return;
    }
    const Rect area = ui.available();
    // Only the display page has a tall layout, from a height of 480 on. The flag is also handed to
    // the page, so its layout and the choice between fixed and scrolling area agree.
    const bool tall = app.rail_page == RailPage::Display && area.height() >= 480;
    const auto body = [&](Ui& page) {
        page.set_spacing(8);
        switch (app.rail_page) {
            case RailPage::SessionInfo:
                rail_info_page(page, app, index, palette);
                break;
            case RailPage::Monitoring:
                rail_monitoring_page(page, app, index, has_stored_host, palette);
                break;
            // Only the display page gets here, as the snippets page has already returned above.
            default:
                rail_display_page(page, app, index, palette, tall);
                break;
        }
    };
    // Index and page are both part of the id, so each pair keeps its own measured height. With one
    // shared id, a short page would start with the height of the long page shown before it.
    const ui_toolkit::Id id = ui_toolkit::Id::from("session-rail-page")
                                  .with(static_cast<std::uint64_t>(index))
                                  .with(static_cast<std::uint64_t>(app.rail_page));
    if (tall) {
        ui.child(area, id, body);
        return;
    }
    // The viewport reaches into the right margin, where its bar sits.
    const Rect viewport{area.min, {area.max.x + 14, area.max.y}};
    const ui_toolkit::Id height_key = id.with("content-height");
    // The scroll area needs its content height before the content is laid out, so this uses the
    // height measured in the last frame. A page shown for the first time starts at 64, which is
    // also the least height used.
    const float content_height = std::max(ui.memory().get_or<float>(height_key, 64.0f), 64.0f);
    ui.scroll_area(id, viewport, {std::max(area.width(), 64.0f), content_height}, 16, [&](Ui& inner) {
        const float top = inner.available().min.y;
        // The body keeps the area's width although the viewport is 14 wider, so the scroll bar has
        // the margin to itself and covers no content.
        inner.child(Rect{inner.available().min, {inner.available().min.x + area.width(), inner.available().max.y}},
                    id.with("body"), [&](Ui& page) {
                        body(page);
                        // After the body has run, the top of the free space is where its content
                        // ended. Starting at 200 and ending at 740 stores 540 for the next frame.
                        // Both values move together with scrolling, so the scroll position cancels
                        // out.
                        ui.memory().insert(height_key, page.available().min.y - top);
                    });
    });
    // Reports the area itself as used, not the viewport that reaches into the margin.
    ui.mark_used(area);
}

}  // namespace

// The order here is the order on screen. Monitoring is offered only with a stored host, so the
// other tabs' positions shift by its presence and callers must go by page, not by position. The
// labels are still untranslated; rail_tab_strip translates them.
std::vector<RailTab> rail_tab_list(bool has_stored_host) {
    std::vector<RailTab> tabs{{RailPage::Snippets, "스니펫"}};
    if (has_stored_host) tabs.push_back({RailPage::Monitoring, "모니터링"});
    tabs.push_back({RailPage::SessionInfo, "세션 정보"});
    tabs.push_back({RailPage::Display, "표시 설정"});
    return tabs;
}

// Shares the strip's width among the tabs. Labels of 40, 50 and 60 in a width of 400 need 150 + 90
// + 16 = 256; the spare 144 gives 48 to each tab, so the widths are 118, 128 and 138. In a width
// of 200 they do not fit, so all tabs show bare icons at (200 - 16) / 3, about 61.3 each.
RailTabWidths rail_tab_widths(std::span<const float> label_widths, float width) {
    RailTabWidths out;
    const std::size_t count = label_widths.size();
    // Returning here keeps count - 1 from wrapping round and the divisions below from dividing by
    // zero.
    if (count == 0) return out;
    const float gaps = kRailTabGap * static_cast<float>(count - 1);
    const float needed = std::accumulate(label_widths.begin(), label_widths.end(), 0.0f) +
                         kRailTabLabelExtra * static_cast<float>(count) + gaps;
    if (width >= needed) {
        const float share = std::max(0.0f, width - needed) / static_cast<float>(count);
        for (float label : label_widths)
            out.widths.push_back(label + kRailTabLabelExtra + share);
    } else {
        out.icon_only = true;
        out.widths.assign(count, std::max(0.0f, width - gaps) / static_cast<float>(count));
    }
    float remaining = std::max(0.0f, width - gaps);
    // The widths are meant to add up to the room exactly, but float rounding can take the sum
    // slightly over it. Only then does the trimming below run.
    if (std::accumulate(out.widths.begin(), out.widths.end(), 0.0f) <= remaining) return out;
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Narrowest first: a tab that needs less than an even share leaves the rest to the wider tabs
    // after it.
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return out.widths[a] < out.widths[b]; });
    std::size_t left = count;
    for (std::size_t i : order) {
        // Rounded down to whole units, so the total cannot creep over the room again. In the
        // example of three tabs of 61.3 in 184, each one gets 61.
        const float given = std::floor(std::min(out.widths[i], remaining / static_cast<float>(left)));
        out.widths[i] = given;
        remaining -= given;
        --left;
    }
    return out;
}

// A fixed id, under which the strip records whether it shows bare icons.
ui_toolkit::Id session_rail_region() {
    return ui_toolkit::Id::from("session-rail");
}

// Draws the tabs and returns the page picked in this frame, or nothing. It does not change the
// current page; the caller does that.
std::optional<RailPage> rail_tab_strip(Ui& ui, const kestrune_ui_kit::Palette& palette,
                                       const std::vector<RailTab>& tabs, RailPage current, ui_toolkit::Id region) {
    const float width = ui.available().width();
    const Rect strip = ui.allocate({width, 32});
    auto painter = ui.painter();
    const float ppp = ui.pixels_per_point();
    // Snaps the separator to the pixel grid so it stays sharp. At 1 pixel per point and a bottom
    // of 100 this gives 100.5; the line is drawn one pixel higher, centred on 99.5, and so fills
    // the strip's last row of pixels.
    const float line_y = std::round((strip.max.y - 0.5f / ppp) * ppp) / ppp + 0.5f / ppp;
    painter.line({strip.min.x - 14, line_y - 1.0f / ppp}, {strip.max.x + 14, line_y - 1.0f / ppp},
                 {1.0f / ppp, palette.separator});
    std::vector<std::shared_ptr<const ui_toolkit::Galley>> labels;
    std::vector<float> label_widths;
    for (const RailTab& tab : tabs) {
        const bool selected = tab.page == current;
        // Measured in the weight it will be drawn in, since bold text is wider. The colour has to
        // wait, as it depends on hovering, which is known only once the widths have placed the
        // tabs.
        labels.push_back(ui.layout(ui_toolkit::TextJob::simple(
            vorlinth_i18n::translate_current(tab.label),
            {.size = 13, .weight = selected ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular})));
        label_widths.push_back(labels.back()->size.x);
    }
    const RailTabWidths layout = rail_tab_widths(label_widths, width);
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    vorlinth_app_widgets::set_rail_tabs_icon_only(ui.ctx(), region, layout.icon_only);
    std::optional<RailPage> chosen;
    float x = strip.min.x;
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        const Rect rect{{x, strip.min.y}, {x + layout.widths[i], strip.max.y}};
        x = rect.max.x + kRailTabGap;
        const ui_toolkit::Id id = ui_toolkit::Id::from("rail-tab").with(static_cast<std::uint64_t>(i));
        const auto response = ui.interact(rect, id, ui_toolkit::Sense::focusable());
        const bool selected = tabs[i].page == current;
        const bool focused = ui.has_focus(id);
        if (response.hovered || focused)
            painter.rect({{rect.min.x, rect.min.y + 3}, {rect.max.x, rect.max.y - 3}}, 6, palette.bg_hover);
        const ui_toolkit::Color color = selected || response.hovered ? palette.text : palette.text_muted;
        // The 22 is the icon's 16 and a gap of 6, so icon and label are centred together. A bare
        // icon is centred by its own half width of 8.
        const float icon_left = layout.icon_only ? rect.center().x - 8 : rect.center().x - (label_widths[i] + 22) / 2;
        vorlinth_app_widgets::paint_app_icon(ui.ctx(), painter,
                                             Rect::from_min_size({icon_left, rect.center().y - 8}, {16, 16}),
                                             rail_tab_icon(tabs[i].page), color);
        if (layout.icon_only) {
            // A bare icon says its name while pointed at.
            kestrune_ui_kit::hover_tooltip(ui, response, theme, vorlinth_i18n::translate_current(tabs[i].label));
        } else {
            // Laid out again, now with the colour. Size and weight must match the measured label
            // above, or the text would no longer fit its place.
            auto label = ui.layout(ui_toolkit::TextJob::simple(
                vorlinth_i18n::translate_current(tabs[i].label),
                {.size = 13,
                 .weight = selected ? ui_toolkit::FontWeight::Bold : ui_toolkit::FontWeight::Regular,
                 .color = color}));
            painter.text({icon_left + 22, rect.center().y - label->size.y / 2}, label);
        }
        if (selected) painter.rect({{rect.min.x, rect.max.y - 2}, rect.max}, 0, palette.accent);
        // Gives accessibility tools the tab's name even when only the icon is drawn.
        ui.describe_selectable(id, ui_toolkit::AccessRole::SelectableLabel,
                               vorlinth_i18n::translate_current(tabs[i].label), selected, rect);
        // Focus is tested first, so a tab without it takes no key press away from other widgets. A
        // key that is used here is consumed and does not reach them.
        const bool activated = focused && (ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Enter) ||
                                           ui.consume_key(ui_toolkit::Modifiers::none(), ui_toolkit::Key::Space));
        if (response.clicked || activated) chosen = tabs[i].page;
    }
    ui.add_space(12);
    return chosen;
}

// Gives nothing when another kind of tab is open, and also when the tab's index is past the end of
// the session list, so callers can index the list directly.
std::optional<std::size_t> rail_session_index(const DesktopApp& app) {
    const auto* tab = std::get_if<DesktopTab::Session>(&app.current_tab.value);
    if (!tab || tab->index >= app.session_registry.sessions.size()) return std::nullopt;
    return tab->index;
}

// Shows hours only from one hour on: 65,000 ms gives "1:05" and 3,725,000 ms gives "1:02:05". A
// start later than now, as after a clock change, counts as zero and gives "0:00".
std::string session_elapsed_text(std::int64_t now_ms, std::int64_t started_ms) {
    const std::int64_t ms = std::max<std::int64_t>(0, now_ms - started_ms);
    const std::int64_t hours = ms / 3'600'000;
    const std::int64_t minutes = (ms / 1000 % 3600) / 60;
    const std::int64_t seconds = ms / 1000 % 60;
    const auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    if (ms >= 3'600'000) return std::to_string(hours) + ":" + two(minutes) + ":" + two(seconds);
    return std::to_string(minutes) + ":" + two(seconds);
}

// Draws the whole rail for the current session tab, and nothing for other tabs. Background,
// header, strip and page are drawn from top to bottom, and the strip's choice is applied before
// the page is drawn.
void session_rail(Ui& ui, DesktopApp& app) {
    const auto index = rail_session_index(app);
    if (!index) return;
    const auto& session = app.session_registry.sessions[*index];
    const bool has_stored_host = !session.is_local && session.host_id.has_value();
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect region = ui.available();
    // Grows the region by its margins, 14 at the sides and 12 above and below, so the background
    // reaches the rail's edges. It needs a painter of its own for that larger rectangle.
    const Rect grown{{region.min.x - 14, region.min.y - 12}, {region.max.x + 14, region.max.y + 12}};
    auto painter = ui.painter_on(ui.layer(), grown);
    painter.rect(grown, 0, palette.bg_surface);
    // The 88 is the header's 56 and the tab strip's 32, so both share one panel colour.
    painter.rect({grown.min, {grown.max.x, grown.min.y + 88}}, 0, palette.bg_panel);
    const Rect header{{region.min.x, grown.min.y}, {region.max.x, grown.min.y + 56}};
    rail_header(ui, app, session, header, palette);
    // The header is 56 high but starts 12 above the region, so it takes 44 of the region's own
    // height.
    ui.allocate({region.width(), 44});
    // The page is kept on the app and outlasts a change of session. Coming from a stored host to a
    // local session could leave it on monitoring, which has no tab there. This must run before the
    // strip is drawn, so that one of its tabs is marked as current.
    if (!has_stored_host && app.rail_page == RailPage::Monitoring) app.rail_page = RailPage::SessionInfo;
    ui.set_spacing(0);
    // Applied before rail_page_area, so the new page shows in the same frame as the click. The
    // strip itself still marks the old tab until the next frame.
    if (const auto chosen =
            rail_tab_strip(ui, palette, rail_tab_list(has_stored_host), app.rail_page, session_rail_region()))
        app.rail_page = *chosen;
    ui.set_spacing(8);
    rail_page_area(ui, app, *index, has_stored_host, palette);
}

}  // namespace vorlinth_desktop
