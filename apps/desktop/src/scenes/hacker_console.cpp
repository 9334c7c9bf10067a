/*
 * Paints a console over the session rows: session cards, a link map, an event log, a traffic chart
 * and a status line. paint_hacker_console collects the rows, brings the app's event log up to date
 * and then paints; paint_hacker_console_frame draws the background and gives each panel its
 * rectangle from hacker_console_layout. The panels keep no state of their own: what moves is
 * worked out from the time t, so the motion lasts as long as repaints are requested.
 */
#include "vorlinth_desktop/scenes/hacker_console.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/scenes/scene_hosts.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kCardTop = 22;
constexpr float kCardHeight = 62;
// A card's height plus a gap of 6 to the next one.
constexpr float kCardPitch = 68;
// The count of the rows that have no card: 8 points down and a line of
// 12-point text.
constexpr float kCountLine = 8 + 15;
constexpr float kLogLinePitch = 19;
constexpr std::size_t kLinkMapNodes = 8;
constexpr std::size_t kTrafficBars = 48;
constexpr double kMegabyte = 1048576.0;

constexpr ui_toolkit::Color kNoFill{0, 0, 0, 0};

ui_toolkit::Color state_color(const vorlinth_triggers::SessionMetricsRow& row) {
    const auto& c = row.state_color;
    return {c.r, c.g, c.b, c.a};
}

// A row counts as connected by its colour, so the online count in the sessions heading depends on
// the rows using exactly kConsoleGreen for that state.
bool row_connected(const vorlinth_triggers::SessionMetricsRow& row) {
    return state_color(row) == kConsoleGreen;
}

// The area under a panel's title. paint_event_log_panel works out its lines from the same 10, 28
// and 8, so these insets have to change in both places.
ui_toolkit::Rect console_inner(ui_toolkit::Rect rect) {
    return {{rect.min.x + 10, rect.min.y + 28}, {rect.max.x - 10, rect.max.y - 8}};
}

void console_text(SceneCanvas& canvas, ui_toolkit::Vec2 at, SceneAnchor anchor, std::string text, float size,
                  ui_toolkit::Color color) {
    canvas.text_at(at, anchor, std::move(text), SceneFont::Monospace, size, color);
}

// The outline and the title of the link map, the event log and the traffic.
void panel_frame(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string title) {
    canvas.painter.rect(rect, 0, kNoFill, {1, kConsolePanelBorder, ui_toolkit::StrokeKind::Inside});
    console_text(canvas, {rect.min.x + 10, rect.min.y + 8}, SceneAnchor::LeftTop, std::move(title), 12,
                 kConsoleTitleCyan);
}

// A laid-out label in a box of its size plus `pad`, centred on `at`.
void boxed_label(SceneCanvas& canvas, ui_toolkit::Vec2 at, std::string text, float size, ui_toolkit::Color color,
                 ui_toolkit::Vec2 pad, ui_toolkit::Color fill, ui_toolkit::Color outline) {
    // The text is laid out first because the box takes its size from it. Half of `pad` goes on
    // each side, so a pad of {12, 6} leaves 6 left and right and 3 above and below.
    auto galley = canvas.layout(std::move(text), SceneFont::Monospace, size, color);
    const ui_toolkit::Vec2 box_size = galley->size + pad;
    const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size(at - box_size * 0.5F, box_size);
    canvas.painter.rect(box, 0, fill, {1, outline, ui_toolkit::StrokeKind::Inside});
    canvas.painter.text(box.min + pad * 0.5F, galley);
}

// The pointer refers to an element of the rows, not a copy, so it is good for as long as they are.
// Null means that no row has any history yet.
const vorlinth_triggers::SessionMetricsRow* first_with_history(ConsoleRows rows) {
    for (const auto& row : rows)
        if (!row.receive_history.empty()) return &row;
    return nullptr;
}

}  // namespace

HackerConsoleLayout hacker_console_layout(ui_toolkit::Rect r) {
    const float left = r.min.x + 10;
    const float top = r.min.y + 10;
    const float right = r.max.x - 10;
    // Leaves the status line its 18 points, the 10 below it and a gap of 10 above.
    const float panels_bottom = r.max.y - 38;
    const float w = right - left;
    HackerConsoleLayout out;
    out.status = {{left, r.max.y - 28}, {right, r.max.y - 10}};
    // Wide areas get three columns: sessions and link map side by side with the traffic under
    // both, and the event log at full height on the right. The clamps keep the side columns usable
    // at either extreme: with w = 1180 they are 259.6 and 306.8 wide.
    if (r.width() >= kConsoleWideFrom) {
        const float x1 = left + std::clamp(0.22F * w, 200.0F, 290.0F);
        const float x2 = right - std::clamp(0.26F * w, 220.0F, 340.0F);
        // y1 is the bottom of the upper panels, one gap above the traffic. With 600 between top
        // and panels_bottom the traffic gets 168.
        const float y1 = panels_bottom - std::clamp(0.28F * (panels_bottom - top), 90.0F, 210.0F) - 10;
        out.sessions = {{left, top}, {x1, y1}};
        out.link_map = {{x1 + 10, top}, {x2 - 10, y1}};
        out.event_log = {{x2, top}, {right, panels_bottom}};
        out.traffic = {{left, y1 + 10}, {x2 - 10, panels_bottom}};
        return out;
    }
    // Narrow areas stack four equal bands, and the 30 is the three gaps between them: 400 of
    // height gives bands of 92.5. The minimum of 10 keeps a very low area from producing negative
    // heights, at the price of bands that run past it.
    const float h = std::max(10.0F, (panels_bottom - top - 30) / 4);
    const auto band = [&](int i) {
        const float y = top + static_cast<float>(i) * (h + 10);
        return ui_toolkit::Rect{{left, y}, {right, y + h}};
    };
    out.sessions = band(0);
    out.link_map = band(1);
    out.traffic = band(2);
    out.event_log = band(3);
    return out;
}

// Takes bytes per second and switches units at 1024 * 1024: 1572864 gives "1.5 MB/s", while
// 1048575 is still below the limit and rounds to "1024 KB/s".
std::string console_rate_text(double r) {
    char text[48];
    if (r >= kMegabyte) {
        std::snprintf(text, sizeof text, "%.1f MB/s", r / kMegabyte);
    } else {
        std::snprintf(text, sizeof text, "%.0f KB/s", r / 1024);
    }
    return text;
}

std::string console_noise_text(double t) {
    // Seeding from the whole seconds keeps the text the same for the repaints within one second
    // instead of letting it flicker on each frame.
    std::uint64_t s = scene_whole<std::uint64_t>(t) * 0x9E3779B1ULL;
    std::string out;
    char group[8];
    for (int i = 0; i < 6; ++i) {
        s = s * 0x5851F42D4C957F2DULL + 1;
        // The top 16 bits are shown because the low bits of such a generator repeat after few
        // steps. Four digits, a space and the terminator fit the buffer.
        std::snprintf(group, sizeof group, "%04X ", static_cast<unsigned>(s >> 48));
        out += group;
    }
    return out;
}

void paint_usage_bar(SceneCanvas& canvas, ui_toolkit::Rect rect, std::string_view label, double percent,
                     ui_toolkit::Color color) {
    console_text(canvas, rect.min, SceneAnchor::LeftTop, std::string(label), 11, kConsoleMint);
    char shown[32];
    // The number is printed as it came while the bar is limited to its track, so 130 shows "130%"
    // beside a full bar.
    std::snprintf(shown, sizeof shown, "%.0f%%", std::round(percent));
    console_text(canvas, {rect.max.x, rect.min.y}, SceneAnchor::RightTop, shown, 11, kConsoleMint);
    const float cy = (rect.min.y + rect.max.y) / 2;
    // The 34 on the left and 38 on the right keep the track clear of the label and the percentage.
    const ui_toolkit::Rect track{{rect.min.x + 34, cy - 2.5F}, {rect.max.x - 38, cy + 2.5F}};
    canvas.painter.rect(track, 0, kConsoleTrack);
    // NaN has to be caught before the clamp, which would not turn it into a number.
    const double f = std::isnan(percent) ? 0.0 : std::clamp(percent / 100, 0.0, 1.0);
    canvas.painter.rect({track.min, {track.min.x + static_cast<float>(f) * track.width(), track.max.y}}, 0, color);
}

void paint_sessions_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows) {
    const auto online = std::ranges::count_if(rows, row_connected);
    const std::size_t total = rows.size();
    console_text(canvas, rect.min, SceneAnchor::LeftTop,
                 "SESSIONS " + std::to_string(online) + "/" + std::to_string(total), 12, kConsoleTitleCyan);
    float y = rect.min.y + kCardTop;
    const auto fitting = std::floor((rect.max.y - (rect.min.y + kCardTop)) / kCardPitch);
    // Compared before the conversion, since a negative float has no valid unsigned value. A panel
    // too low for one card still counts as one slot.
    const std::size_t slots = fitting >= 1 ? static_cast<std::size_t>(fitting) : 1;
    // The count of the rows left over takes the last slot. With a single
    // slot (a stacked console in a half-width area) that left no card at
    // all where one fits: there the first card shows and the count takes
    // the line under it, when that line fits.
    const bool count_under_one_card = slots == 1 && total > 1 && y + kCardPitch + kCountLine <= rect.max.y;
    // With 300 of height there are 4 slots: four rows get four cards, but five get three cards and
    // "+2". If a single slot has no room for the count below a card, several rows show the count
    // alone.
    const std::size_t cards = total <= slots ? total : count_under_one_card ? 1 : slots - 1;
    const float left = rect.min.x;
    const float right = rect.max.x;
    for (std::size_t slot = 0; slot < cards; ++slot) {
        const auto& row = rows[slot];
        canvas.painter.rect({{left, y}, {right, y + kCardHeight}}, 0, kConsoleFaintGreen,
                            {1, kConsolePanelBorder, ui_toolkit::StrokeKind::Inside});
        // The clip keeps a long title inside its card.
        SceneCanvas title = canvas.clipped({{left + 8, y}, {right - 8, y + kCardHeight}});
        console_text(title, {left + 10, y + 8}, SceneAnchor::LeftTop, row.title, 12, kConsoleBrightText);
        console_text(canvas, {right - 10, y + 8}, SceneAnchor::RightTop, row.state_label, 12, state_color(row));
        if (row.cpu)
            paint_usage_bar(canvas, {{left + 10, y + 28}, {right - 10, y + 41}}, "CPU", *row.cpu, kConsoleGreen);
        // MEM has its own fixed line, so it stays in place when there is no CPU value above it.
        if (row.memory)
            paint_usage_bar(canvas, {{left + 10, y + 44}, {right - 10, y + 57}}, "MEM", *row.memory,
                            kConsoleTitleCyan);
        if (!row.cpu && !row.memory)
            console_text(canvas, {left + 10, y + 28}, SceneAnchor::LeftTop,
                         vorlinth_i18n::translate_current("수집 안 함"), 12, kConsoleMutedNote);
        y += kCardPitch;
    }
    // After the loop y is where the next card would begin, and that is where the count goes.
    if (cards < total)
        console_text(canvas, {left + 10, y + 8}, SceneAnchor::LeftTop, "+" + std::to_string(total - cards), 12,
                     kConsoleMint);
}

void paint_link_map_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows, double t) {
    SceneCanvas panel = canvas.clipped(rect);
    panel_frame(panel, rect, "LINK MAP");
    const ui_toolkit::Rect inner = console_inner(rect);
    const ui_toolkit::Vec2 c = inner.center();
    const ui_toolkit::Vec2 s = inner.size();
    const std::size_t n = std::min(rows.size(), kLinkMapNodes);
    for (std::size_t u = 0; u < n; ++u) {
        const auto& row = rows[u];
        const ui_toolkit::Color color = state_color(row);
        // Nodes are spread evenly on an ellipse from an angle of -2.4, which is up and to the left
        // because y grows downwards. Dividing by n is fine here, as the loop does not run without
        // rows.
        const double a = static_cast<double>(u) * 2 * std::numbers::pi / static_cast<double>(n) - 2.4;
        const ui_toolkit::Vec2 p{c.x + static_cast<float>(std::cos(a)) * 0.38F * s.x,
                                 c.y + static_cast<float>(std::sin(a)) * 0.38F * s.y};
        panel.painter.line(c, p, {1, scale_color(color, 0.45F)});
        if (row.has_snapshot) {
            for (int k = 0; k < 4; ++k) {
                // Four dots a quarter of the way apart run from the centre to the node, taking
                // about 2.9 seconds for the trip. The 0.13 keeps the links out of step: for u = 1,
                // k = 2 and t = 10 the phase is 4.13, so the dot is 13% along.
                const double phase = 0.25 * k + 0.13 * static_cast<double>(u) + 0.35 * t;
                const auto f = static_cast<float>(phase - std::floor(phase));
                panel.painter.circle(c + (p - c) * f, 1.8F, color);
            }
        }
        // Drawn after the line and the dots so that the label covers their end; the hub's label
        // below covers the other end in the same way.
        boxed_label(panel, p, row.title, 11, kConsoleBrightText, {12, 6}, kConsoleBackground, color);
    }
    // Swings between 0.5 and 1, so the hub's outline dims but does not vanish.
    const float pulse = 0.75F + 0.25F * static_cast<float>(std::sin(2.6 * t));
    boxed_label(panel, c, vorlinth_i18n::translate_current("이 PC"), 12, kConsoleGreen, {20, 10}, kConsoleHubFill,
                scale_color(kConsoleGreen, pulse));
}

void paint_event_log_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, const SceneEventLog& log) {
    panel_frame(canvas, rect, "EVENT LOG");
    SceneCanvas inner = canvas.clipped(console_inner(rect));
    // A height of 226 leaves 190 for text, which is 10 lines.
    const float room = std::floor((rect.max.y - 8 - (rect.min.y + 28)) / kLogLinePitch);
    const std::size_t lines = room >= 1 ? static_cast<std::size_t>(room) : 1;
    const std::size_t shown = std::min(lines, log.size());
    for (std::size_t j = 0; j < shown; ++j) {
        // Shows the tail of the log in its stored order: of 30 entries with 10 shown, numbers 20
        // to 29. A shorter log fills the panel from the top.
        const auto& entry = log[log.size() - shown + j];
        console_text(inner, {rect.min.x + 10, rect.min.y + 28 + kLogLinePitch * static_cast<float>(j)},
                     SceneAnchor::LeftTop, entry.text, 12, entry.color);
    }
}

void paint_traffic_panel(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows, double t) {
    const auto* row = first_with_history(rows);
    panel_frame(canvas, rect, row ? "TRAFFIC " + row->title : std::string("TRAFFIC"));
    const ui_toolkit::Rect inner_rect = console_inner(rect);
    SceneCanvas inner = canvas.clipped(inner_rect);
    const float x0 = inner_rect.min.x, x1 = inner_rect.max.x, y0 = inner_rect.min.y, y1 = inner_rect.max.y;
    const float w = (x1 - x0) / static_cast<float>(kTrafficBars);
    if (!row) {
        for (std::size_t i = 0; i < kTrafficBars; ++i) {
            // A placeholder wave for when there is nothing to chart; its bars stay between 8% and
            // 26% of the height.
            const double wave = 0.5 * std::sin(0.45 * static_cast<double>(i) + 1.2 * t) + 0.5;
            const auto h = static_cast<float>(wave * 0.18 + 0.08) * (y1 - y0);
            const float x = x0 + static_cast<float>(i) * w;
            inner.painter.rect({{x, y1 - h}, {x + w - 2, y1}}, 0, kConsoleTrack);
        }
        console_text(inner, inner_rect.center(), SceneAnchor::Center,
                     vorlinth_i18n::translate_current("수집 중인 호스트 없음"), 12, kConsoleMutedNote);
        return;
    }
    if (row->receive && row->transmit)
        console_text(canvas, {x1, rect.min.y + 8}, SceneAnchor::RightTop,
                     "RX " + console_rate_text(*row->receive) + " · TX " + console_rate_text(*row->transmit), 12,
                     kConsoleTitleCyan);
    const auto& history = row->receive_history;
    const std::size_t m = std::min(history.size(), kTrafficBars);
    const auto values = std::span(history).last(m);
    // Bars are relative to the peak among the values shown, so they grow when a peak leaves the
    // window. Starting at 1 avoids a division by zero for an idle history, and NaN samples are
    // left out.
    double scale = 1;
    for (const double v : values)
        if (!std::isnan(v)) scale = std::max(scale, v);
    for (std::size_t j = 0; j < m; ++j) {
        const double v = std::isnan(values[j]) ? 0.0 : values[j];
        // The lower limit of 2% keeps a sliver visible for zero. Values of 0, 50 and 200 give 2%,
        // 25% and the full height.
        const auto h = static_cast<float>(std::clamp(v / scale, 0.02, 1.0)) * (y1 - y0);
        // Counted from the right edge, so the last sample stays there and a short history leaves
        // its empty space on the left.
        const float x = x1 - static_cast<float>(m - j) * w;
        inner.painter.rect({{x, y1 - h}, {x + w - 2, y1}}, 0, kConsoleTrafficBar);
    }
}

void paint_collect_status_line(SceneCanvas& canvas, ui_toolkit::Rect rect, ConsoleRows rows, double t) {
    std::string text;
    // Names the first row with a CPU value; without one the text stays empty and the cursor blinks
    // alone at the start of the line.
    for (const auto& row : rows) {
        if (!row.cpu) continue;
        text = ">> " + vorlinth_i18n::translate_fmt(vorlinth_i18n::current_language(), "{0} 수집 중", row.title);
        break;
    }
    // The text has to be drawn first, as the cursor is placed 6 points after the rectangle this
    // returns.
    const ui_toolkit::Rect shown =
        canvas.text_at(rect.min, SceneAnchor::LeftTop, std::move(text), SceneFont::Monospace, 12, kConsoleGreen);
    // On in even half seconds and off in odd ones: lit from 0 to 0.5, dark from 0.5 to 1.
    if (std::fmod(std::floor(2 * t), 2.0) == 0)
        canvas.painter.rect(ui_toolkit::Rect::from_min_size({shown.max.x + 6, rect.min.y}, {8, 14}), 0,
                            kConsoleGreen);
    if (rect.width() >= kConsoleNoiseFrom)
        console_text(canvas, {rect.max.x, rect.min.y}, SceneAnchor::RightTop, console_noise_text(t), 12,
                     kConsoleDimGreen);
}

void paint_hacker_console_frame(SceneCanvas& canvas, ui_toolkit::Rect r, ConsoleRows rows, const SceneEventLog& log,
                                double t) {
    SceneCanvas inner = canvas.clipped(r);
    inner.painter.rect(r, 0, kConsoleBackground);
    // A faint band crosses the area every 7 seconds, starting just above it and ending just below,
    // with the clip hiding what sticks out. At a height of 500 the band is 60 high, and halfway
    // through its top is 220 below the top edge.
    const float b = 0.12F * r.height();
    const double sweep = t / 7;
    const float y0 = r.min.y - b + (r.height() + b) * static_cast<float>(sweep - std::floor(sweep));
    inner.painter.rect({{r.min.x, y0}, {r.max.x, y0 + b}}, 0, kConsoleFaintGreen);
    const HackerConsoleLayout layout = hacker_console_layout(r);
    // The panels come after the background and the band, which would otherwise paint over them.
    paint_sessions_panel(inner, layout.sessions, rows);
    paint_link_map_panel(inner, layout.link_map, rows, t);
    paint_event_log_panel(inner, layout.event_log, log);
    paint_traffic_panel(inner, layout.traffic, rows, t);
    paint_collect_status_line(inner, layout.status, rows, t);
}

void paint_hacker_console(DesktopApp& app, ui_toolkit::Ui& ui) {
    const auto rows = scene_session_rows(app);
    // Updated before painting, so that what it adds can show in this same frame.
    update_event_log(app, rows);
    const double t = ui.time();
    // The time drives the animation, so the next frame is requested even when no input arrives.
    ui.request_repaint_after(kConsoleRepaintSeconds);
    const ui_toolkit::Rect r = ui.max_rect();
    SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
    paint_hacker_console_frame(canvas, r, rows, app.scene_event_log, t);
    ui.allocate(r.size());
}

}  // namespace vorlinth_desktop
