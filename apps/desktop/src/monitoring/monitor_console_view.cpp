// The console mode: one text built every frame from the monitor's state,
// drawn in the card frame and copied as a whole.
#include "vorlinth_desktop/monitoring/monitor_console_view.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "vorlinth_app_widgets/app_buttons.hpp"
#include "vorlinth_app_widgets/panel_edges.hpp"
#include "vorlinth_desktop/monitoring/dashboard/dashboard_layout.hpp"
#include "vorlinth_desktop/monitoring/monitor_frame.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_desktop {

// Turns one monitor snapshot into plain text and shows it in a framed, scrolling console with a
// copy button. monitor_console_view builds the string once per frame and hands the same string
// down through monitor_console_body and monitor_console_header, so the button copies what that
// frame lays out, including rows scrolled out of sight. Nothing is kept here between frames. A
// missing rate total becomes a dash in the text instead of a zero.
static std::string console_totals_text(std::optional<InterfaceRateSums> sums, bool received) {
    if (!sums) return "\u2014";
    return vorlinth_monitoring::format_bytes(received ? sums->received_per_sec : sums->sent_per_sec);
}

// Appends line by line in a fixed order: status, notices, totals, disks, network, then history.
// Each section prints a dash when its list is empty, except the history, which just ends.
std::string monitor_console_text(const vorlinth_monitoring::MonitorSnapshot& state,
                                 vorlinth_monitoring::MonitorClock::time_point now, vorlinth_i18n::UiLanguage language) {
    using vorlinth_monitoring::format_bytes;
    // The Korean source strings are the lookup keys, so changing one here also changes which
    // translation is asked for.
    const auto tr = [&](std::string_view korean) { return vorlinth_i18n::translate(language, korean); };
    std::string text;
    const auto line = [&](std::string_view content) {
        text += content;
        text += '\n';
    };
    line(vorlinth_monitoring::monitor_status_label(language, state.collection_status));
    // Before the first sample the text is the status line alone. The return also makes the
    // dereference below valid.
    if (!state.latest_sample) return text;
    const auto& latest = *state.latest_sample;
    const auto& raw = latest.raw_snapshot;
    line(fmt::format("{} · {}", raw.os, vorlinth_monitoring::format_clock(latest.wall_clock_ms)));
    if (monitor_values_stale(state.collection_status, latest, now)) line(tr("갱신 지연"));
    if (raw.permission_denied) line(tr("권한 부족"));
    if (!raw.unavailable.empty())
        line(fmt::format("{}: {}", tr("일부 지표를 사용할 수 없습니다"), fmt::join(raw.unavailable, ", ")));
    // Shared by the current totals and the history rows, so both derive the RAM percentage in the
    // same way.
    const auto memory_text = [](const vorlinth_monitoring::MonitorSample& sample) {
        return percent_text(vorlinth_monitoring::memory_used_percent(sample.raw_snapshot));
    };
    line("");
    line(fmt::format("CPU {}    RAM {}", percent_text(latest.cpu_percent), memory_text(latest)));
    // Without memory data the amounts line is left out, while the percentage line above is still
    // printed.
    if (raw.memory)
        line(fmt::format("RAM {} / {}",
                         format_bytes(static_cast<double>(bytes_in_use(raw.memory->total, raw.memory->available))),
                         format_bytes(static_cast<double>(raw.memory->total))));
    // Uptime keeps its line even when unknown, and is rounded to whole seconds: 3599.7 prints as
    // 3600s.
    line(fmt::format("{}: {}", tr("가동 시간"),
                     raw.uptime ? fmt::format("{:.0f}s", *raw.uptime) : std::string("\u2014")));
    // The load line is dropped when there is no load, unlike uptime, which shows a dash.
    if (raw.load)
        line(fmt::format("Load 1/5/15m {:.2f} / {:.2f} / {:.2f}", (*raw.load)[0], (*raw.load)[1], (*raw.load)[2]));
    line("");
    line(tr("디스크"));
    if (raw.disks.empty()) line("\u2014");
    for (const auto& disk : raw.disks)
        line(fmt::format("{}  {} / {}", disk.name,
                         format_bytes(static_cast<double>(vorlinth_monitoring::disk_used_bytes(disk))),
                         format_bytes(static_cast<double>(disk.total))));
    line("");
    line(tr("네트워크"));
    if (latest.interface_rates.empty()) line("\u2014");
    for (const auto& rate : latest.interface_rates)
        line(fmt::format("{}  RX {}/s  TX {}/s", rate.name,
                         rate.received_per_sec ? format_bytes(*rate.received_per_sec) : std::string("\u2014"),
                         rate.sent_per_sec ? format_bytes(*rate.sent_per_sec) : std::string("\u2014")));
    line("");
    line("10m · CPU / RAM · RX / TX");
    // Walks the stored samples from back to front. Each element is a pointer to a sample, hence
    // the double dereference, and must not be null.
    for (auto it = state.recent_samples.rbegin(); it != state.recent_samples.rend(); ++it) {
        const auto& sample = **it;
        // Skips samples older than the window; one exactly as old as the window stays, as does one
        // stamped at or after now. The loop continues instead of stopping, so it doesn't depend on
        // the samples being sorted by time.
        if (sample.taken_at < now && now - sample.taken_at > kConsoleHistoryWindow) continue;
        // One optional covers both directions, so without sums the RX and TX columns both show a
        // dash.
        const auto sums = interface_rate_sums(sample);
        line(fmt::format("{}  {}  {}  {}/s  {}/s", vorlinth_monitoring::format_clock(sample.wall_clock_ms),
                         percent_text(sample.cpu_percent), memory_text(sample), console_totals_text(sums, true),
                         console_totals_text(sums, false)));
    }
    return text;
}

// The label doubles as the tooltip. The clipboard gets the text argument unchanged.
void console_copy_button(ui_toolkit::Ui& ui, const std::string& text) {
    const std::string label = vorlinth_i18n::translate_current("복사");
    const auto response = vorlinth_app_widgets::icon_text_button(ui, vorlinth_app_widgets::ButtonStyle::Ghost,
                                                                 vorlinth_app_widgets::AppIcon::Copy, label, true, 28);
    kestrune_ui_kit::hover_tooltip(ui, response,
                                   kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx())), label);
    if (response.clicked) ui.copy_text(text);
}

// Measures the button first and gives the title what is left, so a long title wraps beside the
// button instead of running under it.
void monitor_console_header(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color title_color,
                            const std::string& text) {
    const ui_toolkit::Rect room = ui.available();
    const std::string label = vorlinth_i18n::translate_current("복사");
    const float button_width = vorlinth_app_widgets::icon_text_button_size(ui, true, label).x;
    // In a room 300 wide with a button of 80, the title gets 300 - 80 - 8 = 212. The lower bound
    // keeps the title room at least 1 wide when the button takes everything.
    const ui_toolkit::Rect title_room{room.min, {std::max(room.min.x + 1, room.max.x - button_width - 8), room.max.y}};
    const ui_toolkit::Rect title_used = ui.child(title_room, ui.make_id("console-title"), [&](ui_toolkit::Ui& left) {
        monitor_label(left, std::string(title), monitor_title_format(13, title_color));
    });
    // The row is as tall as the wrapped title but never lower than the 28 of the button, which is
    // centred in it: a title 40 high puts the button from 6 to 34.
    const float height = std::max(title_used.height(), 28.0f);
    const ui_toolkit::Rect button_room{{room.max.x - button_width, room.min.y + (height - 28) / 2},
                                       {room.max.x, room.min.y + (height + 28) / 2}};
    ui.child(button_room, ui.make_id("console-copy"), [&](ui_toolkit::Ui& right) { console_copy_button(right, text); });
    // Claims the whole row in the parent, at the height known only after the title is laid out, so
    // the hairline that follows starts below both children.
    ui.allocate({room.width(), height});
}

void monitor_console_body(ui_toolkit::Ui& ui, std::string_view title, ui_toolkit::Color title_color,
                          const std::string& text) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(8);
    monitor_console_header(ui, title, title_color, text);
    const ui_toolkit::Rect strip = ui.allocate({ui.available().width(), 1});
    {
        auto painter = ui.painter();
        vorlinth_app_widgets::paint_hairline(painter, true, strip, palette.separator);
    }
    const ui_toolkit::Rect room = ui.available();
    const float width = std::max(room.width(), 1.0f);
    auto job =
        ui_toolkit::TextJob::simple(text, {.family = ui_toolkit::monospace_family, .size = 12, .color = palette.text});
    // Lines wrap 16 short of the viewport: a width of 400 wraps at 384.
    job.wrap_width = width - 16;
    const auto laid = ui.layout(job);
    // Limits the viewport to between 160 and 600, so 900 of room gives 600 and 90 gives 160. A
    // room without a finite height, as inside another scrolling area, counts as 600.
    const float most = std::clamp(std::isfinite(room.height()) ? room.height() : 600.0f, 160.0f, 600.0f);
    // Text shorter than the limit shrinks the viewport to fit: 50 of text takes 50, even though
    // the limit is at least 160.
    const float height = std::min(laid->size.y, most);
    const ui_toolkit::Rect viewport = ui.allocate({width, height});
    const ui_toolkit::Id id = ui.make_id("monitor-console");
    // The content height is that of the full layout, so it scrolls once it exceeds the viewport.
    // The galley is laid out once and reused inside.
    ui.scroll_area(id, viewport, {width, laid->size.y}, 16, [&](ui_toolkit::Ui& inner) {
        const ui_toolkit::Rect at = inner.allocate(laid->size);
        inner.painter().text(at.min, laid);
    });
    // Describes the entire text under the scroll area's id, not just the rows in view.
    ui.describe(id, ui_toolkit::AccessRole::Label, text, viewport);
}

// A caller can pass a fixed time to get repeatable text; otherwise the monitor clock is read once,
// so every age in the frame is measured from the same instant.
void monitor_console_view(ui_toolkit::Ui& ui, const vorlinth_monitoring::MonitorSnapshot& state,
                          std::optional<vorlinth_monitoring::MonitorClock::time_point> now) {
    // Asks for another frame after a second, so that the stale notice and the history window move
    // on without input.
    ui.request_repaint_after(1.0);
    const auto language = vorlinth_i18n::current_language();
    const std::string text =
        monitor_console_text(state, now.value_or(vorlinth_monitoring::MonitorClock::now()), language);
    const std::string title(vorlinth_i18n::translate(language, "콘솔 모드"));
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.add_space(8);
    monitor_frame(ui, ui.make_id("monitor-console-frame"),
                  [&](ui_toolkit::Ui& frame) { monitor_console_body(frame, title, palette.text, text); });
}

}  // namespace vorlinth_desktop
