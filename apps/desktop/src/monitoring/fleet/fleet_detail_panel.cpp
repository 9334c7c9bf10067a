// The detail panel of the fleet page: one server's state, facts and
// actions. It keeps nothing between frames.
#include "vorlinth_desktop/monitoring/fleet/fleet_detail_panel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/monitoring/fleet/fleet_cells.hpp"
#include "vorlinth_desktop/monitoring/fleet/table/fleet_table.hpp"
#include "vorlinth_desktop/monitoring/host_monitor_start.hpp"
#include "vorlinth_desktop/monitoring/metric_row.hpp"
#include "vorlinth_desktop/sessions/session_page.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/fleet_cells.hpp"
#include "vorlinth_monitoring/fleet_detail.hpp"
#include "vorlinth_monitoring/fleet_order.hpp"
#include "vorlinth_monitoring/fleet_view.hpp"

namespace vorlinth_desktop {

using vorlinth_desktop_prefs::LayoutMode;
using vorlinth_desktop_prefs::Status;
using vorlinth_monitoring::FleetRow;

// Draws the panel from top to bottom: a header, the content, a one-point line and a footer with
// buttons. fleet_detail_panel looks up the focused host in the rows and shows a placeholder when
// it is absent or filtered out. Docked, the content scrolls in a fixed viewport; floating, it
// takes the height it needs. Clicks write straight into DesktopApp: the panel's open state, the
// preferred collection session, the open monitor tabs and the current page. The content runs
// before the footer, so a connection picked there is stored by the time the footer looks for a
// source.
constexpr float kFleetDetailHeaderHeight = 56;
constexpr float kFleetDetailFloatingEmptyHeight = 140;
// The docked viewport leaves 49 points free below it, this height and the 1-point line. The 49 is
// written out in fleet_detail_panel, so a change here has to be made there too.
constexpr float kFleetDetailFooterHeight = 48;
constexpr float kFleetDetailFactLabelWidth = 88;
// Between a label that widened its column and the values.
constexpr float kFleetDetailFactLabelGap = 8;

// Lists the host's sessions that can serve as its monitor source, in registry order. The stored
// index holds only as long as the registry's list is unchanged, which is why a choice is
// remembered by session id.
std::vector<FleetSourceCandidate> fleet_source_candidates(const DesktopApp& app, const vorlinth_domain::Uuid& host) {
    std::vector<FleetSourceCandidate> candidates;
    const auto& sessions = app.session_registry.sessions;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // A session counts only if find_monitor_source, asked with its index, answers with that
        // same index. An answer of none or of another session drops it.
        if (sessions[i].host_id != host || find_monitor_source(app, host, i) != i) continue;
        candidates.push_back({sessions[i].session_id, i, sessions[i].title});
    }
    return candidates;
}

void fleet_detail_empty(ui_toolkit::Ui& ui, std::string_view text, bool docked) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The floating window grows to its content: there the placeholder takes
    // a box of its own height instead of all the room it is offered.
    const ui_toolkit::Rect room = ui.available();
    // Docked, the placeholder is centred in all the room. Floating, the centre lies 70 points
    // below the top, which puts the icon at 40 to 68 and the text from 78 on.
    const ui_toolkit::Rect area =
        docked ? room : ui_toolkit::Rect::from_min_size(room.min, {room.width(), kFleetDetailFloatingEmptyHeight});
    const ui_toolkit::Vec2 c = area.center();
    auto painter = ui.painter();
    const ui_toolkit::Rect icon = ui_toolkit::Rect::from_min_size({c.x - 14, c.y - 16 - 14}, {28, 28});
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, icon, kestrune_ui_kit::Icon::Server, palette.text_faint);
    ui_toolkit::TextFormat format{.size = 12};
    format.color = palette.text_muted;
    auto job = ui_toolkit::TextJob::simple(std::string(text), format);
    // Keeps 12 points free on each side, but never wraps narrower than 40, so a very small panel
    // does not break the text into slivers.
    job.wrap_width = std::max(area.width() - 24, 40.0f);
    job.align = ui_toolkit::TextAlign::Center;
    const auto laid = ui.layout(job);
    painter.text({c.x - laid->size.x / 2, c.y + 8}, laid);
    // The painter claims no room by itself, so the area is reported as used here; the floating
    // window needs that to grow around the placeholder.
    ui.mark_used(area);
    ui.describe(ui.make_id("fleet-detail-empty"), ui_toolkit::AccessRole::Label, std::string(text), area);
}

// One line of text cut at `width`, the whole text as its hover text.
static void fleet_detail_cut_text(ui_toolkit::Ui& ui, ui_toolkit::Rect rect, ui_toolkit::Id id,
                                  const std::string& text, ui_toolkit::TextFormat format) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    auto job = ui_toolkit::TextJob::simple(text, format);
    job.wrap = false;
    job.max_rows = 1;
    job.wrap_width = std::max(rect.width(), 1.0f);
    const auto laid = ui.layout(job);
    ui.painter().text({rect.min.x, rect.center().y - laid->size.y / 2}, laid);
    const auto hover = ui.interact(rect, id, ui_toolkit::Sense::hover_only());
    // A layout that fills the width to within half a point is taken as cut: in 100 points the
    // tooltip starts at 99.5. A text that happens to fit exactly gets one as well.
    if (laid->size.x >= rect.width() - 0.5f) kestrune_ui_kit::hover_tooltip(ui, hover, theme, text);
    // The description carries the whole text, even where the painted line is cut.
    ui.describe(id, ui_toolkit::AccessRole::Label, text, rect);
}

// Clears the open flag and puts the layout back to Overview, so that the two agree. Nothing stops
// the drawing in progress: the rest of the panel is still drawn in this pass.
static void fleet_detail_close(DesktopApp& app) {
    app.monitoring.fleet.detail_open = false;
    app.monitoring.fleet.views.presentation.layout = LayoutMode::Overview;
}

// The name and status cell beside the close button, and the line under
// them. In the floating window the window's own close button closes it:
// the panel then has none of its own, so that there is one close button.
static void fleet_detail_header(DesktopApp& app, ui_toolkit::Ui& ui, const FleetRow& row, bool docked) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect header = ui.allocate({ui.available().width(), kFleetDetailHeaderHeight});
    const ui_toolkit::Rect inner{{header.min.x + 6, header.min.y}, {header.max.x - 6, header.max.y}};
    // Where the title column ends without a close button. In a header from 0 to 300 that is 288;
    // docked, the button takes 266 to 294 and the column ends at 258.
    float title_right = inner.max.x - 6;
    if (docked) {
        const ui_toolkit::Rect close =
            ui_toolkit::Rect::from_min_size({inner.max.x - 28, inner.center().y - 14}, {28, 28});
        ui.child(close, ui.make_id("fleet-detail-close"), [&](ui_toolkit::Ui& c) {
            if (vorlinth_app_widgets::app_icon_button(c, vorlinth_app_widgets::AppIcon::Close,
                                                      vorlinth_i18n::translate_current("닫기"), true, 28, false)
                    .clicked)
                fleet_detail_close(app);
        });
        title_right = close.min.x - 8;
    }
    // The 8-point margins leave 40 of the header's 56 points. The name line takes 20, the spacing
    // 2 and the status cell 16, so 38 are used and a taller line would not fit.
    const ui_toolkit::Rect column{{inner.min.x + 6, inner.min.y + 8}, {title_right, inner.max.y - 8}};
    ui.child(column, ui.make_id("fleet-detail-title"), [&](ui_toolkit::Ui& c) {
        c.set_spacing(2);
        ui_toolkit::TextFormat name{.size = 14};
        name.weight = ui_toolkit::FontWeight::Bold;
        name.color = palette.text;
        const ui_toolkit::Rect line = c.allocate({std::max(column.width(), 1.0f), 20});
        // A server without a name is shown by its address, so the title line is not left blank.
        const std::string shown = row.name.empty() ? row.address : row.name;
        fleet_detail_cut_text(c, line, ui_toolkit::Id::from("fleet-detail-name").with(row.host_id.simple()), shown,
                              name);
        fleet_status_cell(c, row);
    });
    auto painter = ui.painter();
    // The last point of the header's own height, so the line adds nothing to the layout.
    const ui_toolkit::Rect strip{{header.min.x, header.max.y - 1}, header.max};
    vorlinth_app_widgets::paint_hairline(painter, true, strip, palette.separator);
}

// Used both to measure the labels and to paint them. If the two differed, the measured column
// would no longer fit the painted text.
static ui_toolkit::TextFormat fleet_detail_fact_label_format(ui_toolkit::Ui& ui) {
    ui_toolkit::TextFormat format{.size = 12};
    format.color = kestrune_ui_kit::current_palette(ui.ctx()).text_muted;
    return format;
}

// The facts' label column: 88 points, wider where a language's label needs
// more ("Collection connection" in English), so that every value starts
// after the longest label instead of over it.
static float fleet_detail_fact_label_width(ui_toolkit::Ui& ui, std::span<const std::string_view> labels) {
    float width = kFleetDetailFactLabelWidth;
    for (const std::string_view label : labels) {
        const auto laid =
            ui.layout(ui_toolkit::TextJob::simple(std::string(label), fleet_detail_fact_label_format(ui)));
        // Rounded up before the gap is added: a label of 101.3 points gives 102 + 8 = 110, while
        // one of 70 gives 78 and leaves the column at 88.
        width = std::max(width, std::ceil(laid->size.x) + kFleetDetailFactLabelGap);
    }
    return width;
}

// One row of 26 points with an 18-point cell centred in it. The label is painted uncut, so
// `label_width` has to come from fleet_detail_fact_label_width over all the labels. The value gets
// the rest of the row and is cut there; `id` belongs to the value.
static void fleet_detail_fact(ui_toolkit::Ui& ui, std::string_view label, float label_width, const std::string& value,
                              ui_toolkit::Id id) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const ui_toolkit::Rect row = ui.allocate({ui.available().width(), 26});
    const auto label_text =
        ui.layout(ui_toolkit::TextJob::simple(std::string(label), fleet_detail_fact_label_format(ui)));
    const ui_toolkit::Rect cell = ui_toolkit::Rect::from_min_size({row.min.x, row.center().y - 9}, {label_width, 18});
    ui.painter().text({cell.min.x, cell.center().y - label_text->size.y / 2}, label_text);
    ui_toolkit::TextFormat value_format{.size = 12};
    value_format.color = palette.text;
    fleet_detail_cut_text(ui, {{cell.max.x, cell.min.y}, {row.max.x, cell.max.y}}, id, value, value_format);
}

// The metric lines, the server facts and the choice of the collection
// connection.
static void fleet_detail_content(DesktopApp& app, ui_toolkit::Ui& ui, const FleetRow& row) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    const auto language = vorlinth_i18n::current_language();
    const auto& monitoring = app.monitoring;
    const auto& policy = monitoring.preferences.policy;
    // With no automatic spacing, the gaps in the content are the ones added by hand.
    ui.set_spacing(0);
    const std::string attention(vorlinth_i18n::translate(language, "확인 필요 서버"));
    // One line for each reason, above the metrics; a server without reasons starts directly with
    // them.
    for (const auto reason : row.attention) {
        ui.add_space(8);
        ui_toolkit::TextFormat format{.size = 12};
        format.color = palette.warning;
        const std::string text =
            attention + ": " +
            std::string(vorlinth_i18n::translate(language, vorlinth_monitoring::attention_reason_source_label(reason)));
        auto job = ui_toolkit::TextJob::simple(text, format);
        // Reasons wrap instead of being cut, so the room claimed below is the size of the finished
        // layout and not a fixed row height.
        job.wrap_width = std::max(ui.available().width(), 1.0f);
        const auto laid = ui.layout(job);
        const ui_toolkit::Rect rect = ui.allocate(laid->size);
        ui.painter().text(rect.min, laid);
        // The reason's enum value keeps the ids of several reason lines apart.
        ui.describe(ui.make_id("fleet-detail-reason").with(static_cast<std::uint64_t>(reason)),
                    ui_toolkit::AccessRole::Label, text, rect);
    }
    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate(language, "지표"), false);
    // A missing percentage still gets its row: percent_cell_text supplies the text, has_value()
    // tells metric_row that there is no number, and the 0 only fills the parameter.
    const auto metric = [&](std::string_view label, std::optional<double> value, std::uint8_t threshold) {
        metric_row(ui, palette, label, vorlinth_monitoring::percent_cell_text(value), value.has_value(),
                   value.value_or(0), static_cast<double>(threshold));
    };
    metric("CPU", row.cpu_percent, policy.cpu);
    metric("RAM", row.memory_percent, policy.memory);
    metric(vorlinth_i18n::translate(language, "최대 디스크"), row.disk_percent, policy.disk);
    // Network traffic has no percentage and no threshold in the policy, so the row is passed on
    // like one with a missing value and carries its text alone.
    metric_row(ui, palette, vorlinth_i18n::translate(language, "네트워크"),
               vorlinth_monitoring::network_cell_text(row), false, 0, 100);

    vorlinth_app_widgets::section_caption(ui, palette, vorlinth_i18n::translate(language, "서버"), true);
    const auto* monitor = monitoring.monitor(row.host_id);
    // Tied to the host, so the facts of two servers have different ids; the numbers 0 to 3 tell
    // the four rows apart.
    const ui_toolkit::Id facts = ui_toolkit::Id::from("fleet-detail-fact").with(row.host_id.simple());
    const std::array<std::string_view, 4> labels = {vorlinth_i18n::translate(language, "주소"), "OS",
                                                    vorlinth_i18n::translate(language, "수집 연결"),
                                                    vorlinth_i18n::translate(language, "마지막 갱신")};
    // Measured once over all four labels, so the values line up in one column.
    const float label_width = fleet_detail_fact_label_width(ui, labels);
    fleet_detail_fact(ui, labels[0], label_width, row.address, facts.with(0u));
    fleet_detail_fact(ui, labels[1], label_width, vorlinth_monitoring::fleet_os_fact_text(row.os, language),
                      facts.with(1u));
    fleet_detail_fact(
        ui, labels[2], label_width,
        vorlinth_monitoring::fleet_collection_connection_text(monitor, app.session_registry.sessions, language),
        facts.with(2u));
    fleet_detail_fact(ui, labels[3], label_width, vorlinth_monitoring::fleet_last_update_text(monitor), facts.with(3u));

    const auto candidates = fleet_source_candidates(app, row.host_id);
    // With no candidate or a single one there is nothing to choose, and the box is left out.
    if (candidates.size() >= 2) {
        ui.add_space(6);
        // The closed box shows the session that find_monitor_source settles on now, which need not
        // be the stored choice. If it finds none, the box asks for a choice instead.
        const auto source = find_monitor_source(app, row.host_id);
        const std::string shown = source ? app.session_registry.sessions[*source].title
                                         : std::string(vorlinth_i18n::translate(language, "수집 연결 선택"));
        kestrune_ui_kit::choice::ComboSpec spec;
        spec.id = ui_toolkit::Id::from("fleet-source").with(row.host_id.simple());
        spec.width = std::min(ui.available().width(), 280.0f);
        spec.height = 28;
        auto job = ui_toolkit::TextJob::simple(shown, theme.font(12));
        job.wrap = false;
        job.max_rows = 1;
        // Keeps 38 points of the box free of text: at the full width of 280 the title is cut at
        // 242. The floor of 10 covers a very narrow panel.
        job.wrap_width = std::max(spec.width - 38, 10.0f);
        spec.selected = ui.layout(job);
        // The list's height is given before its entries are drawn, so each candidate must take
        // exactly one menu item's height.
        spec.list_content_height = kestrune_ui_kit::menu::item_height * static_cast<float>(candidates.size());
        // Marks the stored choice in the list. As long as nothing is stored for the host no entry
        // is marked, even though the box may show a title. The map is written only after the list
        // is drawn, so this iterator is not disturbed while the entries compare against it.
        const auto chosen = app.monitoring.collection_sources.find(row.host_id);
        std::optional<vorlinth_domain::Uuid> picked;
        kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
            for (const auto& candidate : candidates) {
                const bool selected =
                    chosen != app.monitoring.collection_sources.end() && chosen->second == candidate.session_id;
                if (kestrune_ui_kit::menu::choice_item(list, theme, candidate.title, nullptr, selected).clicked)
                    picked = candidate.session_id;
            }
            // Tells the box whether an entry was clicked in this pass.
            return picked.has_value();
        });
        // The next search for a source takes the choice; nothing starts here.
        if (picked) app.monitoring.collection_sources.insert_or_assign(row.host_id, *picked);
    }
    // Allocated, not skipped: the room counts in the content's height.
    ui.allocate({ui.available().width(), 8});
}

// The buttons by the row's status.
static void fleet_detail_footer(DesktopApp& app, ui_toolkit::Ui& ui, const FleetRow& row,
                                std::optional<std::size_t> source) {
    using vorlinth_app_widgets::AppIcon;
    using vorlinth_app_widgets::ButtonStyle;
    using vorlinth_app_widgets::icon_text_button;
    const ui_toolkit::Rect footer = ui.allocate({ui.available().width(), kFleetDetailFooterHeight});
    const auto host = row.host_id;
    ui.child({{footer.min.x + 12, footer.min.y}, {footer.max.x - 12, footer.max.y}}, ui.make_id("fleet-detail-footer"),
             [&](ui_toolkit::Ui& buttons) {
                 buttons.set_horizontal(true);
                 buttons.set_spacing(6);
                 const std::string monitor_tab = vorlinth_i18n::translate_current("모니터링 탭 열기");
                 // Both branches draw a button for the monitor tab and record its click here, so
                 // the opening itself is written once, below them.
                 bool open_tab = false;
                 // An offline server offers connecting first and the tab second. With any other
                 // status the tab becomes the primary button, and the second one opens a session.
                 if (row.status == Status::Offline) {
                     if (icon_text_button(buttons, ButtonStyle::Primary, AppIcon::None,
                                          vorlinth_i18n::translate_current("연결"), true, 28)
                             .clicked)
                         run_fleet_row_action(app, buttons, host, vorlinth_monitoring::RowAction::Connect);
                     open_tab = icon_text_button(buttons, ButtonStyle::Secondary, AppIcon::None, monitor_tab, true, 28)
                                    .clicked;
                 } else {
                     open_tab =
                         icon_text_button(buttons, ButtonStyle::Primary, AppIcon::None, monitor_tab, true, 28).clicked;
                     const auto session =
                         icon_text_button(buttons, ButtonStyle::Secondary, AppIcon::None,
                                          vorlinth_i18n::translate_current("SSH 세션 열기"), source.has_value(), 28);
                     // Without a source the button is drawn disabled, and the accessibility tree
                     // has to be told separately.
                     if (!source) buttons.mark_access_disabled(session.id);
                     // `source` is tested again because it is dereferenced below; the click alone
                     // does not prove that it holds a value.
                     if (session.clicked && source) {
                         // The rail page and the drawer are set after the call, so these values
                         // stand whatever opening the page does to them.
                         open_session_page(app, *source);
                         app.rail_page = RailPage::Monitoring;
                         app.drawer_open = true;
                     }
                 }
                 if (open_tab) {
                     auto& tabs = app.monitoring.monitor_tabs;
                     // A host is listed at most once. With tabs A, opening B gives A, B; opening B
                     // again changes nothing in the list, and the next line only switches to it.
                     if (std::ranges::find(tabs, host) == tabs.end()) tabs.push_back(host);
                     app.current_tab = {DesktopTab::HostMonitor{host}};
                 }
             });
}

void fleet_detail_panel(DesktopApp& app, ui_toolkit::Ui& ui, std::span<const FleetRow> rows, bool docked) {
    const auto& fleet = app.monitoring.fleet;
    // No focused host and a focused host missing from `rows` both end at rows.end(), so they share
    // the first placeholder.
    const auto focused = fleet.focused_host
                             ? std::ranges::find(rows, *fleet.focused_host, &FleetRow::host_id)
                             : rows.end();
    if (focused == rows.end()) {
        fleet_detail_empty(ui, vorlinth_i18n::translate_current("서버를 선택하세요"), docked);
        return;
    }
    const FleetRow& row = *focused;
    // The filter is applied here, although the row was found, so that a server hidden by the
    // filter gets its own message instead of the request to select one.
    if (!vorlinth_monitoring::fleet_row_matches(row, vorlinth_monitoring::query_of(app.monitoring.preferences))) {
        fleet_detail_empty(ui, vorlinth_i18n::translate_current("선택한 서버는 현재 필터에서 제외되었습니다"), docked);
        return;
    }
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    // The heights below are added up by hand, so any automatic spacing would push the footer out
    // of the docked panel.
    ui.set_spacing(0);
    fleet_detail_header(app, ui, row, docked);

    const ui_toolkit::Rect room = ui.available();
    const ui_toolkit::Id scroll = ui_toolkit::Id::from("fleet-detail-scroll");
    const ui_toolkit::Rect frame_max{{room.min.x + 12, room.min.y}, {room.max.x - 12, room.max.y}};
    if (docked) {
        // The scroll area needs its content's height before drawing it:
        // last frame's, laid out again when it changed.
        const float height = std::max(room.height() - 49, 1.0f);
        // With 600 points left under the header the viewport gets 551, and the line and the footer
        // fill the other 49.
        const ui_toolkit::Rect viewport = ui_toolkit::Rect::from_min_size(room.min, {room.width(), height});
        const ui_toolkit::Id height_key = scroll.with("content-height");
        // On the first pass nothing is stored yet, and the content is taken to be as high as the
        // viewport.
        const float last = ui.memory().get_or<float>(height_key, height);
        float measured = last;
        ui.scroll_area(scroll, viewport, {room.width(), last}, 16, [&](ui_toolkit::Ui& inner) {
            const ui_toolkit::Rect top = inner.available();
            // The 12-point margins are set inside the scroll area, so the viewport itself spans
            // the panel's full width.
            const ui_toolkit::Rect used = inner.child({{top.min.x + 12, top.min.y}, {top.max.x - 12, top.max.y}},
                                                      inner.make_id("fleet-detail-content"),
                                                      [&](ui_toolkit::Ui& content) { fleet_detail_content(app, content, row); });
            measured = used.max.y - top.min.y;
        });
        // If 551 was assumed and the content measures 700, then 700 is stored and the pass is
        // drawn again; the next one measures the same and stops. The half point of tolerance keeps
        // rounding from asking for new passes without end.
        if (std::abs(measured - last) > 0.5f) {
            ui.memory().insert(height_key, measured);
            ui.request_discard();
        }
        // Claims the viewport and not the content's height, so the footer stays in place however
        // long the content is.
        ui.allocate(viewport.size());
    } else {
        // No height is needed beforehand: the content is drawn first and the room it used is
        // claimed afterwards, which lets the window follow it.
        const ui_toolkit::Rect used = ui.child(frame_max, ui.make_id("fleet-detail-content"),
                                               [&](ui_toolkit::Ui& content) { fleet_detail_content(app, content, row); });
        ui.allocate({room.width(), std::max(used.max.y - room.min.y, 0.0f)});
    }
    const ui_toolkit::Rect strip = ui.allocate({ui.available().width(), 1});
    auto painter = ui.painter();
    vorlinth_app_widgets::paint_hairline(painter, true, strip, palette.separator);
    // Searched only now, after the content, so a connection picked in this pass already counts for
    // the session button.
    fleet_detail_footer(app, ui, row, find_monitor_source(app, row.host_id));
}

}  // namespace vorlinth_desktop
