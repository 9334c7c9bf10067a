// The host monitoring page, its dashboard and console view and the rail
// panel, drawn headless and driven by the pointer.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "host_monitor_views_fixture.hpp"
#include "vorlinth_desktop/monitoring/dashboard/host_dashboard.hpp"
#include "vorlinth_desktop/monitoring/monitor_console_view.hpp"
#include "vorlinth_desktop/monitoring/session_monitor_panel.hpp"
#include "vorlinth_i18n/languages.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_monitoring/monitor_format.hpp"

namespace vorlinth_desktop {
namespace {

using testing::monitor_views_day;
using testing::monitor_views_ring;
using testing::monitor_views_snapshot;
using testing::monitor_views_write;
using ui_toolkit::AccessRole;
using vorlinth_monitoring::MonitorClock;
using vorlinth_monitoring::MonitorCommand;
using vorlinth_monitoring::MonitorStatus;

// A window that draws one view on the panel colour, light or dark.
class HostViewsWindow : public testing::FleetInputWindow {
public:
    // The callback given to open() is run to draw each frame and owns the moved-in body. It writes
    // palette through this, so a test can compare pixels with the very colours the view was drawn
    // in. The body usually captures test locals by reference, so those must be declared before the
    // window and outlive it.
    HostViewsWindow(bool dark, ui_toolkit::Vec2 size, std::function<void(ui_toolkit::Ui&)> body) : FleetInputWindow(dark) {
        open("host views", size, [this, body = std::move(body)](ui_toolkit::Ui& ui) {
            palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_surface);
            // The inset takes 12 points from each side, so a view is 24 points narrower than its
            // window: a 1224 wide window gives it 1200, one of 823 gives it 799.
            ui.child(ui.screen_rect().expand(-12), ui.make_id("view"), body);
        });
        // Draws the view before the constructor returns, so a test can look up nodes and read
        // palette at once.
        frames(3);
    }
    // Closes the window while palette and the other members still exist, since the draw callback
    // reaches them through this. Copying is deleted for the same reason: a copy's callback would
    // still point at the first object.
    ~HostViewsWindow() { close(); }
    HostViewsWindow(const HostViewsWindow&) = delete;
    HostViewsWindow& operator=(const HostViewsWindow&) = delete;

    // Gives the last node with exactly this label, or null when none has it. The pointer leads
    // into the list from access(), so use it before drawing further frames, or copy its rect as
    // the range test does.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        const ui_toolkit::AccessNode* last = nullptr;
        for (const auto& n : access())
            if (n.label == label) last = &n;
        return last;
    }
    kestrune_ui_kit::Palette palette{};
};

// Pixels of `image` inside `rect` closer to `color` than to any of
// `others` (the fill and lines around it): a line's pixels, also where its
// edges are blended into the fill.
std::size_t host_views_pixels_near(const ui_toolkit::Image& image, ui_toolkit::Rect rect, ui_toolkit::Color color,
                                   std::initializer_list<ui_toolkit::Color> others = {}) {
    // Sums the absolute differences of the three colour channels and ignores alpha: (10, 20, 30)
    // and (13, 18, 30) are 3 + 2 + 0 = 5 apart. The casts to int keep the subtraction signed.
    const auto distance = [](ui_toolkit::Color a, ui_toolkit::Color b) {
        return std::abs(int(a.r) - b.r) + std::abs(int(a.g) - b.g) + std::abs(int(a.b) - b.b);
    };
    std::size_t count = 0;
    // The rect is in points but is used directly as pixel indices, so the image has to be drawn at
    // one pixel per point. Clamping to the image lets a rect reach past its edges; the part
    // outside counts nothing.
    for (int y = std::max(0, int(rect.min.y)); y < std::min(image.height, int(rect.max.y)); ++y)
        for (int x = std::max(0, int(rect.min.x)); x < std::min(image.width, int(rect.max.x)); ++x) {
            const auto p = image.pixel(x, y);
            const int near = distance(p, color);
            // Without others a pixel must lie within 24 of the colour. With others there is no
            // fixed limit: it must be strictly nearer to the colour than to each of them, so a
            // pixel 40 from the accent and 41 from the fill counts, and one 40 from both does not.
            if (others.size() == 0 ? near <= 24
                                   : std::ranges::all_of(others, [&](ui_toolkit::Color o) { return near < distance(p, o); }))
                ++count;
        }
    return count;
}

const char* host_views_theme(bool dark) {
    return dark ? "dark" : "light";
}

TEST(HostDashboardView, WideWithADayOfHistoryAndNarrowWithTheRecentSamples) {
    // One time is taken for both the samples and the view, so the ages stay fixed however long
    // drawing takes. The dashboard is handed its clock in the options, which makes the newest
    // sample exactly one second old in every frame.
    const auto now = MonitorClock::now();
    const std::uint64_t now_unix = 1'800'000'000;
    const auto state = monitor_views_snapshot(monitor_views_ring(now), MonitorStatus::Collecting);
    const auto day = monitor_views_day(now_unix);
    for (const bool dark : {false, true}) {
        // The range is an index into the buttons in their order: 0 is ten minutes, 1 an hour, 2
        // six hours and 3 a day. The view gets the test's own variable, so a click on a range
        // button changes it here.
        std::uint8_t range = 3;
        HostViewsWindow wide(dark, {1224, 1000}, [&](ui_toolkit::Ui& ui) {
            show_host_dashboard(ui, state, {.range = range, .points = day, .enabled = true, .now = now, .now_unix = now_unix});
        });
        const auto image = wide.image(std::string("host-dashboard-day-") + host_views_theme(dark));
        // Four tiles in one row.
        const auto* cpu = wide.node("CPU");
        ASSERT_NE(cpu, nullptr);
        ASSERT_NE(wide.node("최대 디스크"), nullptr);
        ASSERT_NE(wide.node("RAM"), nullptr);
        // Equal top edges are what puts tiles in one row; the narrow window below checks the same
        // labels for a second row.
        EXPECT_EQ(wide.node("RAM")->rect.min.y, cpu->rect.min.y);
        EXPECT_EQ(wide.node("최대 디스크")->rect.min.y, cpu->rect.min.y);
        // Usage is decided by share, not by free space: the root disk has 60 of 100 GiB used, or
        // 60%, and the containers disk 380 of 500 GiB, or 76%, though it has more room left.
        EXPECT_NE(wide.node("/var/lib/containers"), nullptr) << "the fuller disk names the tile";
        // The two charts side by side, the CPU line in the accent colour and
        // the memory line in green inside the first.
        const auto* legend = wide.node("CPU (%)");
        const auto* rx = wide.node("RX");
        ASSERT_NE(legend, nullptr);
        ASSERT_NE(rx, nullptr);
        EXPECT_EQ(legend->rect.min.y, rx->rect.min.y);
        EXPECT_NE(wide.node("24시간 · 0–100%"), nullptr);
        // The first chart has no node of its own to ask for, so its area is worked out from the
        // legends: it starts 8 points under the CPU legend, is 140 high and ends 24 short of the
        // second chart's legend.
        const ui_toolkit::Rect chart{{legend->rect.min.x, legend->rect.max.y + 8},
                                     {rx->rect.min.x - 24, legend->rect.max.y + 8 + 140}};
        const auto& p = wide.palette;
        // Each line's colour is listed among the others when the other line is counted, so CPU
        // pixels cannot pass for memory pixels. The blended edges of a thin line still count, as
        // they stay nearer to their line than to the fill or the grid.
        EXPECT_GT(host_views_pixels_near(image, chart, p.accent, {p.bg_inset, p.separator, p.success, p.border_strong}),
                  300u);
        EXPECT_GT(host_views_pixels_near(image, chart, p.success, {p.bg_inset, p.separator, p.accent, p.border_strong}),
                  300u);
        // The selected range is underlined in the accent colour.
        const auto* day_button = wide.node("24시간");
        ASSERT_NE(day_button, nullptr);
        EXPECT_EQ(day_button->selected, std::optional(true));
        // A strip two points high along the button's bottom edge, drawn in by 4 points at both
        // ends. No other colours are given here, so only pixels close to the plain accent count.
        const ui_toolkit::Rect underline{{day_button->rect.min.x + 4, day_button->rect.max.y - 2},
                                         {day_button->rect.max.x - 4, day_button->rect.max.y}};
        EXPECT_GT(host_views_pixels_near(image, underline, wide.palette.accent), 10u);

        std::uint8_t recent = 0;
        // 823 less the inset of 24 leaves the view 799 points, one below the width at which the
        // charts stand side by side. Range 0 with no history points makes the charts draw from the
        // recent samples in state.
        HostViewsWindow narrow(dark, {823, 1500}, [&](ui_toolkit::Ui& ui) {
            show_host_dashboard(ui, state, {.range = recent, .points = {}, .enabled = true, .now = now, .now_unix = now_unix});
        });
        (void)narrow.image(std::string("host-dashboard-recent-799-") + host_views_theme(dark));
        const auto* narrow_legend = narrow.node("CPU (%)");
        const auto* narrow_rx = narrow.node("RX");
        ASSERT_NE(narrow_legend, nullptr);
        ASSERT_NE(narrow_rx, nullptr);
        // A chart is 140 high, so a second legend more than 140 below the first can only belong to
        // a chart underneath it.
        EXPECT_GT(narrow_rx->rect.min.y, narrow_legend->rect.min.y + 140) << "the charts stack below 800 points";
        EXPECT_NE(narrow.node("10분 · 0–100%"), nullptr);
        EXPECT_EQ(narrow.node("RAM")->rect.min.y, narrow.node("CPU")->rect.min.y) << "two tiles a row at 799 points";
        EXPECT_GT(narrow.node("최대 디스크")->rect.min.y, narrow.node("CPU")->rect.min.y);
    }
}

TEST(HostDashboardView, StaleValuesAreMutedAndNamedInTheStatusCard) {
    const auto now = MonitorClock::now();
    // The ring is shifted so that its newest sample is 16 seconds old and its oldest 16 + 5 * 119
    // = 611. The status stays Collecting, so the age alone makes the values stale.
    auto ring = monitor_views_ring(now, std::chrono::seconds(16));
    // Built again with the same age and step as the sample it replaces, so only the missing rates
    // of lo differ. eth0 keeps its rates, which shows that one interface without figures is enough
    // to leave the sums out.
    auto newest = testing::monitor_views_sample(now, std::chrono::seconds(16), 119);
    newest->interface_rates[1] = {"lo", std::nullopt, std::nullopt};
    ring.back() = newest;
    const auto state = monitor_views_snapshot(ring, MonitorStatus::Collecting);
    std::uint8_t range = 0;
    HostViewsWindow window(false, {1224, 1000}, [&](ui_toolkit::Ui& ui) {
        show_host_dashboard(ui, state, {.range = range, .points = {}, .enabled = false, .now = now, .now_unix = 0});
    });
    const auto image = window.image("host-dashboard-stale");
    EXPECT_NE(window.node("갱신 지연"), nullptr);
    EXPECT_NE(window.node("RX —/s · TX —/s"), nullptr) << "an interface without rates";
    EXPECT_NE(window.node("RX / TX —"), nullptr) << "and the network tile has no sums";
    // The CPU bar is drawn muted, not in the accent colour.
    const auto* cpu = window.node("CPU");
    ASSERT_NE(cpu, nullptr);
    const ui_toolkit::Rect tile{{cpu->rect.min.x, cpu->rect.min.y}, {cpu->rect.min.x + 180, cpu->rect.min.y + 100}};
    // The area is taken from the CPU label's corner, 180 by 100 points, to cover the tile's bar.
    // Zero is strict: one pixel within 24 of the accent fails the test.
    EXPECT_EQ(host_views_pixels_near(image, tile, window.palette.accent), 0u);
}

TEST(HostDashboardView, OnlyTenMinutesReactsWithoutHistoryAndALongerRangeIsChosenWithIt) {
    const auto now = MonitorClock::now();
    const auto state = monitor_views_snapshot(monitor_views_ring(now), MonitorStatus::Collecting);
    std::uint8_t range = 0;
    // Captured by reference like range, so switching it later changes what the following frames
    // draw without a new window.
    bool history = false;
    HostViewsWindow window(false, {1224, 700}, [&](ui_toolkit::Ui& ui) {
        show_host_dashboard(ui, state, {.range = range, .points = {}, .enabled = history, .now = now, .now_unix = 0});
    });
    for (const char* label : {"1시간", "6시간", "24시간"}) {
        const auto* button = window.node(label);
        ASSERT_NE(button, nullptr) << label;
        EXPECT_FALSE(button->enabled) << label;
        // A click on a disabled range has to leave the variable at 0. The button is looked up
        // afresh for each label because a click may draw new frames.
        window.click(button->rect.center());
        EXPECT_EQ(range, 0) << label;
    }
    // Hovering a disabled range shows the hint under the pointer.
    window.move({5, 5});
    // The clicks above left the pointer on the last range. The resting picture is taken only after
    // it has moved to a corner, as a hint already showing would be in both pictures.
    const auto before = window.image("host-dashboard-range-resting");
    const auto six = window.node("6시간")->rect;
    window.move(six.center());
    window.frames(3);
    const auto after = window.image("host-dashboard-range-hint");
    bool hint = false;
    // Compares the two pictures from just below the pointer to 40 points under the button and 200
    // to its right, and stops at the first pixel that differs. Both come from the same window, so
    // equal coordinates mean the same spot.
    for (int y = int(six.center().y) + 4; y < int(six.max.y) + 40 && !hint; ++y)
        for (int x = int(six.center().x); x < int(six.center().x) + 200 && !hint; ++x)
            hint = before.pixel(x, y) != after.pixel(x, y);
    EXPECT_TRUE(hint);
    history = true;
    // The buttons are enabled by the history option alone, as the points are still empty. The
    // frames are needed first, because the click must land on a button already drawn as enabled.
    window.frames(2);
    window.click(window.node("6시간")->rect.center());
    EXPECT_EQ(range, 2);
    window.click(window.node("10분")->rect.center());
    EXPECT_EQ(range, 0);
}

TEST(MonitorConsoleView, ListsTheLastTenMinutesNewestFirstAndCopiesWhatItDraws) {
    const auto now = MonitorClock::now();
    // The ring runs from oldest to newest with ages from 596 seconds down to 1, so the two samples
    // added below go in at the front, the older one last, to keep that order.
    auto ring = monitor_views_ring(now);
    // One sample exactly ten minutes old stays; one a moment older goes.
    ring.insert(ring.begin(), testing::monitor_views_sample(now, std::chrono::seconds(600), 0));
    // Its clock time is set far from those of the other samples, so a search of the table for that
    // time can only find this sample.
    auto older = testing::monitor_views_sample(now, std::chrono::seconds(601), 0);
    older->wall_clock_ms = 1'700'000'000'000;
    ring.insert(ring.begin(), older);
    // The replacement keeps the age and step of the last sample. It loses only the receive rate of
    // lo, which must show as a dash beside a transmit rate of 2000 / 1024, rounded to 2.0 KiB/s,
    // and it names load as unavailable.
    ring.back() = [&] {
        auto newest = testing::monitor_views_sample(now, std::chrono::seconds(1), 119);
        newest->interface_rates[1].received_per_sec.reset();
        newest->raw_snapshot.unavailable = {"load"};
        return newest;
    }();
    const auto state = monitor_views_snapshot(ring, MonitorStatus::Paused);
    const std::string text = monitor_console_text(state, now, vorlinth_i18n::UiLanguage::Ko);
    const std::string clock = vorlinth_monitoring::format_clock(ring.back()->wall_clock_ms);
    // The newest sample is one second old, yet the text calls it late: a paused monitor's values
    // count as stale whatever their age.
    EXPECT_TRUE(text.starts_with("일시정지\nlinux · " + clock + "\n갱신 지연\n일부 지표를 사용할 수 없습니다: load\n\nCPU "))
        << text;
    // Memory in use is total less available. At step 119 that is 8 GiB - (3 GiB - 119 MiB) = 5 GiB
    // + 119 MiB, shown as 5.1 GiB. The load figures are printed although load is also listed as
    // unavailable.
    EXPECT_NE(text.find("\nRAM 5.1 GiB / 8.0 GiB\n가동 시간: 93784s\nLoad 1/5/15m 0.42 / 0.37 / 0.30\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n디스크\n/  60.0 GiB / 100.0 GiB\n/var/lib/containers  380.0 GiB / 500.0 GiB\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nlo  RX —/s  TX 2.0 KiB/s\n"), std::string::npos) << text;
    const auto table = text.find("10m · CPU / RAM · RX / TX\n");
    ASSERT_NE(table, std::string::npos);
    const auto newest_line = text.find(clock + "  ", table);
    // The row with the newest clock time has to begin right where the heading ends, so nothing can
    // stand between them.
    EXPECT_EQ(newest_line, table + std::string("10m · CPU / RAM · RX / TX\n").size()) << "newest first";
    EXPECT_NE(text.find("—/s  —/s\n", table), std::string::npos) << "a missing rate hides both sums";
    EXPECT_EQ(text.find(vorlinth_monitoring::format_clock(older->wall_clock_ms) + "  ", table), std::string::npos);
    std::size_t rows = 0;
    // Starts at the newline ending the heading and counts one row for each newline that has text
    // after it. The text's closing newline has none, so it ends the loop uncounted.
    for (auto at = text.find('\n', table); at + 1 < text.size(); at = text.find('\n', at + 1))
        ++rows;
    EXPECT_EQ(rows, 121u) << "120 recent samples and the one exactly ten minutes old";

    // No sample: the status line alone.
    EXPECT_EQ(monitor_console_text(monitor_views_snapshot({}, MonitorStatus::Preparing), now,
                                   vorlinth_i18n::UiLanguage::Ko),
              "서버 확인 중\n");

    for (const bool dark : {false, true}) {
        std::optional<std::string> copied;
        HostViewsWindow window(dark, {900, 700}, [&](ui_toolkit::Ui& ui) {
            monitor_console_view(ui, state, now);
            // Copied text is kept from the frame that reports it. Later frames without any leave
            // the earlier value in place, so the test can read it after the click.
            if (ui.copied_text()) copied = ui.copied_text();
        });
        (void)window.image(std::string("monitor-console-") + host_views_theme(dark));
        // The console is one node whose label is the whole text, so it is found by its first line.
        // It can be compared with the text built earlier because both use the same state and the
        // same now.
        const auto* drawn = [&]() -> const ui_toolkit::AccessNode* {
            for (const auto& n : window.access())
                if (n.label.starts_with("일시정지\n")) return &n;
            return nullptr;
        }();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->label, text);
        ASSERT_NE(window.node("복사"), nullptr);
        window.click(window.node("복사")->rect.center());
        EXPECT_EQ(copied, text);
    }
}

TEST(HostMonitorPage, EmptyStateWithoutSourceAndTheChoiceOfTwoSessions) {
    for (const bool dark : {false, true}) {
        testing::HostPageWindow w({1100, 520}, dark);
        // The draw callback reads shown in each frame, so the page follows the host set here after
        // the window was made.
        w.shown = w.add_host("web-1", "10.0.0.7");
        w.frames(3);
        (void)w.image(std::string("host-page-no-source-") + host_views_theme(dark));
        EXPECT_NE(w.node("연결된 SSH 세션을 선택하세요"), nullptr);
        EXPECT_NE(w.node("CPU —"), nullptr);
        EXPECT_TRUE(w.labels(AccessRole::ComboBox).empty()) << "no choice without two sessions";
        ASSERT_NE(w.node("수집 시작", AccessRole::Button), nullptr);
        EXPECT_FALSE(w.node("수집 시작", AccessRole::Button)->enabled);

        // One session: used without a choice.
        w.connect(w.shown, "web-1");
        w.frames(3);
        EXPECT_TRUE(w.node("수집 시작", AccessRole::Button)->enabled);
        EXPECT_NE(w.node("연결된 SSH 세션만 수집합니다"), nullptr);

        // Two: the drop-down asks, and Start waits for the choice.
        w.connect(w.shown, "web-1 (2)");
        w.frames(3);
        (void)w.image(std::string("host-page-two-sources-") + host_views_theme(dark));
        EXPECT_FALSE(w.node("수집 시작", AccessRole::Button)->enabled);
        const auto labels = w.labels(AccessRole::ComboBox);
        ASSERT_FALSE(labels.empty());
        // The choice is written straight into the app's state rather than picked in the drop-down.
        // It names the second session by its id, which is what makes one of two eligible sessions
        // the source.
        w.app->monitoring.collection_sources[w.shown] = w.app->session_registry.sessions[1].session_id;
        w.frames(3);
        EXPECT_TRUE(w.node("수집 시작", AccessRole::Button)->enabled);
    }
}

// The history is kept across sessions and restarts: a host without a
// monitor (after a restart, before a session) shows its hour of charts
// under the empty state, and the longer ranges are picked there.
TEST(HostMonitorPage, WithoutAMonitorTheKeptHistoryShowsUnderTheEmptyState) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(host_views_theme(dark));
        testing::HostPageWindow w({1100, 760}, dark);
        w.shown = w.add_host("web-1", "10.0.0.7");
        auto& monitoring = w.app->monitoring;
        monitoring.history_store = vorlinth_monitoring::HistoryStore(std::nullopt);
        w.frames(3);
        EXPECT_EQ(w.node("1시간"), nullptr) << "no history: the empty state alone";

        // Three samples a minute apart: two whole minutes and the open one.
        const std::uint64_t now = dashboard_unix_now();
        // Recorded oldest first. Being 60 seconds apart, no two share a minute: at second 1000
        // they fall at 800, 860 and 920, in minutes 13, 14 and 15.
        for (const std::uint64_t ago : {200u, 140u, 80u}) {
            auto sample = testing::monitor_views_sample(MonitorClock::now(), std::chrono::seconds(ago), 1);
            // The fixture's samples carry a fixed clock time, which would not fit the history read
            // against the present. It is replaced before recording, in milliseconds.
            sample->wall_clock_ms = (now - ago) * 1000;
            monitoring.history_store.record_monitor_sample(w.shown, *sample);
        }
        w.frames(3);
        (void)w.image(std::string("host-page-kept-history-") + host_views_theme(dark));
        EXPECT_NE(w.node("연결된 SSH 세션을 선택하세요"), nullptr) << "the empty state stays";
        EXPECT_NE(w.node("CPU / RAM"), nullptr);
        const auto* ten = w.node("10분");
        const auto* hour = w.node("1시간");
        ASSERT_TRUE(ten && hour);
        EXPECT_FALSE(ten->enabled) << "no samples for the last ten minutes";
        // The hour is only shown as selected; the stored range is still 0, as the next check
        // confirms. Just a click, like the one below, writes it.
        EXPECT_TRUE(hour->enabled && hour->selected.value_or(false)) << "the hour stands in";
        EXPECT_EQ(monitoring.history_range, 0) << "looking changes no dashboard's range";
        w.click(w.node("24시간")->rect.center());
        EXPECT_EQ(monitoring.history_range, 3);

        // The recorded samples stay in the store; turning the preference off is enough to hide the
        // charts and their ranges.
        monitoring.preferences.history = false;
        w.frames(3);
        EXPECT_EQ(w.node("1시간"), nullptr) << "without the history switch nothing of it";
    }
}

TEST(HostMonitorPage, ADeletedHostShowsOnlyThatItIsGone) {
    testing::HostPageWindow w({800, 400});
    // A new id that was never added as a host stands for one whose host was deleted.
    w.shown = vorlinth_domain::Uuid::new_v4();
    w.frames(3);
    EXPECT_NE(w.node("호스트를 찾을 수 없습니다"), nullptr);
    EXPECT_EQ(w.node("수집 시작"), nullptr);
}

TEST(HostMonitorPage, PauseAndResumeNeverTogetherAndRetryOnlyForFailures) {
    testing::HostPageWindow w({1100, 900});
    w.shown = w.add_host("db-1", "10.0.0.9");
    const auto index = w.connect(w.shown, "db-1");
    // The app owns the monitor's handle from here on, while idle keeps the ends for writing its
    // state and reading its commands. The reference stays valid if more monitors are added, since
    // a deque does not move its elements when growing at the end.
    auto& idle = w.monitor(w.shown, index, true);
    w.app->current_tab = {DesktopTab::HostMonitor{w.shown}};
    const auto now = MonitorClock::now();
    const auto shown = [&](std::string_view label) { return w.node(label, AccessRole::Button) != nullptr; };
    // Walks the status codes by number: 7 is the paused one, and those below 5 are the failures
    // that offer a retry. Stop is there for each of them and Start for none, because the monitor's
    // task is still running.
    for (std::uint8_t code = 0; code <= 9; ++code) {
        monitor_views_write(idle, monitor_views_ring(now), static_cast<MonitorStatus>(code));
        w.frames(2);
        const bool paused = code == 7;
        EXPECT_EQ(shown("계속"), paused) << int(code);
        EXPECT_EQ(shown("일시정지"), !paused) << int(code);
        EXPECT_EQ(shown("다시 시도"), code < 5) << int(code);
        EXPECT_TRUE(shown("중지")) << int(code);
        EXPECT_FALSE(shown("수집 시작")) << int(code);
    }
    monitor_views_write(idle, monitor_views_ring(now), MonitorStatus::Collecting);
    w.frames(2);
    ASSERT_TRUE(w.click("일시정지", AccessRole::Button));
    EXPECT_EQ(w.last_command(), MonitorCommand::Pause);
    monitor_views_write(idle, monitor_views_ring(now), MonitorStatus::Paused);
    w.frames(2);
    // Counted just before the click, so the check covers only the one placement event that
    // resuming adds and not those queued earlier.
    const auto queued = w.app->workspace.shared->placement_events.size();
    ASSERT_TRUE(w.click("계속", AccessRole::Button));
    EXPECT_EQ(w.last_command(), MonitorCommand::Run);
    EXPECT_EQ(w.app->workspace.shared->placement_events.size(), queued + 1);
    // On its own tab the page offers no "모니터링 탭 열기".
    EXPECT_EQ(w.node("모니터링 탭 열기"), nullptr);
}

TEST(HostMonitorPage, ConsoleModeHoldsForEveryHostPageAndALongerRangeFallsBackWithoutHistory) {
    testing::HostPageWindow w({1100, 900});
    w.shown = w.add_host("db-1", "10.0.0.9");
    const auto index = w.connect(w.shown, "db-1");
    auto& idle = w.monitor(w.shown, index, true);
    monitor_views_write(idle, monitor_views_ring(MonitorClock::now()), MonitorStatus::Collecting);
    w.app->monitoring.preferences.history = true;
    w.frames(3);
    ASSERT_TRUE(w.click("24시간"));
    EXPECT_EQ(w.app->monitoring.history_range, 3);
    w.app->monitoring.preferences.history = false;
    // A single frame is enough: drawing the page is what writes the stored range back to 0 once
    // the history is off.
    w.frames(1);
    EXPECT_EQ(w.app->monitoring.history_range, 0) << "the next frame falls back to ten minutes";

    ASSERT_TRUE(w.click("콘솔 모드"));
    // The mode is kept in the app's monitoring state and not per host, which is why it holds on
    // every host page.
    EXPECT_TRUE(w.app->monitoring.console_mode);
    w.frames(2);
    EXPECT_NE(w.node("콘솔 모드"), nullptr);
    ASSERT_NE(w.node("복사"), nullptr);
    w.click(w.node("복사")->rect.center());
    ASSERT_TRUE(w.copied.has_value());
    EXPECT_TRUE(w.copied->starts_with("수집 중\nlinux · "));
    ASSERT_TRUE(w.click("그래픽 모드"));
    EXPECT_FALSE(w.app->monitoring.console_mode);
}

TEST(HostMonitorPage, TheFleetButtonOpensTheFleetPage) {
    testing::HostPageWindow w({1100, 500});
    w.shown = w.add_host("db-1", "10.0.0.9");
    w.frames(2);
    ASSERT_TRUE(w.click("모니터링"));
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Vaults>());
    EXPECT_EQ(w.app->vault_section, VaultSection::Monitoring);
}

// The rail panel of a host with one session, drawn as the rail draws it,
// over a monitor the test writes.
class RailPanelWindow : public testing::FleetPageWindow {
public:
    explicit RailPanelWindow(bool dark = false)
        : FleetPageWindow({320, 640}, dark, [this](DesktopApp& a, ui_toolkit::Ui& ui) {
              palette = kestrune_ui_kit::current_palette(ui.ctx());
              ui.child(ui.available().expand(-14), ui.make_id("rail"),
                       [&](ui_toolkit::Ui& rail) { session_monitor_panel(a, host, index, rail); });
          }) {
        host = add_host("web-1", "10.0.0.7");
        index = connect(host, "web-1");
        idle = testing::idle_monitor(app->session_registry.sessions[index].session_id);
        // The task has to be set before the next line moves the handle into the app, as
        // idle.handle is empty afterwards. idle itself still serves to write the monitor's state.
        testing::monitor_views_make_running(*app, idle);
        app->monitoring.monitors.insert_or_assign(host, std::move(idle.handle));
    }
    vorlinth_domain::Uuid host;
    std::size_t index = 0;
    testing::IdleMonitor idle;
    kestrune_ui_kit::Palette palette{};
};

TEST(SessionMonitorPanelView, CollectingWithTheThresholdInAmberThenFailed) {
    for (const bool dark : {false, true}) {
        RailPanelWindow w(dark);
        w.app->monitoring.preferences.policy.cpu = 90;
        auto ring = monitor_views_ring(MonitorClock::now());
        auto at_threshold = testing::monitor_views_sample(MonitorClock::now(), std::chrono::seconds(1), 119);
        // Exactly the policy's limit of 90, which shows that the limit itself already counts as
        // reached.
        at_threshold->cpu_percent = 90;
        at_threshold->raw_snapshot.unavailable = {"load"};
        ring.back() = at_threshold;
        monitor_views_write(w.idle, ring, MonitorStatus::Collecting);
        w.frames(3);
        const auto image = w.image(std::string("rail-monitor-collecting-") + host_views_theme(dark));
        ASSERT_FALSE(w.labels(AccessRole::Label).empty());
        EXPECT_NE(w.node("수집 중 · 마지막 갱신 " + vorlinth_monitoring::format_clock(at_threshold->wall_clock_ms)), nullptr);
        EXPECT_EQ(w.node("갱신 지연"), nullptr);
        EXPECT_NE(w.node("일부 지표를 사용할 수 없습니다: load"), nullptr);
        EXPECT_NE(w.node("일시정지", AccessRole::Button), nullptr);
        EXPECT_EQ(w.node("계속", AccessRole::Button), nullptr);
        EXPECT_EQ(w.node("다시 시도", AccessRole::Button), nullptr);
        // CPU exactly at its threshold: the bar's fill is amber, the memory's
        // below it is the accent colour.
        const auto* cpu = w.node("CPU 90.0%", AccessRole::ProgressBar);
        ASSERT_NE(cpu, nullptr);
        // Looks only at the bar's left end, from 4 to 40 points in, past the rounded corner and
        // well inside the part filled at 90%. The same strip serves for memory, which is about 64%
        // full.
        const ui_toolkit::Rect cpu_fill{{cpu->rect.min.x + 4, cpu->rect.min.y}, {cpu->rect.min.x + 40, cpu->rect.max.y}};
        EXPECT_GT(host_views_pixels_near(image, cpu_fill, w.palette.warning), 40u);
        EXPECT_EQ(host_views_pixels_near(image, cpu_fill, w.palette.accent), 0u);
        // The label carries the figures after the name, so the bar is found by its role and the
        // start of its label.
        const ui_toolkit::AccessNode* ram = nullptr;
        for (const auto& n : w.access())
            if (n.role == AccessRole::ProgressBar && n.label.starts_with("RAM ")) ram = &n;
        ASSERT_NE(ram, nullptr);
        const ui_toolkit::Rect ram_fill{{ram->rect.min.x + 4, ram->rect.min.y}, {ram->rect.min.x + 40, ram->rect.max.y}};
        EXPECT_GT(host_views_pixels_near(image, ram_fill, w.palette.accent), 40u);

        // The same samples are written again and only the status changes, so the late notice comes
        // from the failure and not from their age.
        monitor_views_write(w.idle, ring, MonitorStatus::FailedTimedOut);
        w.frames(3);
        (void)w.image(std::string("rail-monitor-failed-") + host_views_theme(dark));
        EXPECT_NE(w.node("다시 시도", AccessRole::Button), nullptr);
        EXPECT_NE(w.node("일시정지", AccessRole::Button), nullptr);
        EXPECT_NE(w.node("갱신 지연"), nullptr);
    }
}

// A deep mount path in the rail's narrow column is cut before its figures
// and shown whole on hover, in both UI languages, light and dark, at 1x,
// 1.5x and 2x.
TEST(SessionMonitorPanelView, ALongMountPathIsCutBeforeItsFigures) {
    const std::string path = "/var/lib/containers/storage/overlay-images";
    for (const bool dark : {false, true}) {
        RailPanelWindow w(dark);
        auto ring = monitor_views_ring(MonitorClock::now());
        auto latest = testing::monitor_views_sample(MonitorClock::now(), std::chrono::seconds(1), 119);
        // Total and available are equal, so nothing is in use and the figures read 0.0 B / 4.0
        // KiB.
        latest->raw_snapshot.disks.push_back({path, 4096, 4096});
        ring.back() = latest;
        monitor_views_write(w.idle, ring, MonitorStatus::Collecting);
        for (const auto language : {vorlinth_i18n::UiLanguage::Ko, vorlinth_i18n::UiLanguage::En}) {
            vorlinth_i18n::set_ui_language(language);
            w.frames(3);
            const auto check = w.check_labels();
            EXPECT_TRUE(check.cut.empty()) << "a cut label is spelled out on hover";
            bool cut_path = false;
            // A shortened label counts when what is left without its overflow mark is a beginning
            // of the path: the cut has to fall at the path's end.
            for (const auto& label : check.labels)
                cut_path |= label.elided && path.starts_with(ui_toolkit::testing::without_overflow(label.text));
            EXPECT_TRUE(cut_path) << "the path does not fit beside 0.0 B / 4.0 KiB";
            // The scale goes into the picture's name as ten times its value, so 1.5 becomes 15 and
            // the name holds no decimal point.
            for (const float scale : {1.0f, 1.5f, 2.0f})
                (void)w.image(fmt::format("rail-monitor-long-path-{}-{}-{}", host_views_theme(dark),
                                          vorlinth_i18n::language_code(language), static_cast<int>(scale * 10)),
                              scale);
        }
        // The language is set outside this window and would outlast it; the other tests look their
        // labels up in Korean.
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
    }
}

TEST(SessionMonitorPanelView, OpeningTheMonitoringTabTwiceAddsItOnce) {
    RailPanelWindow w;
    monitor_views_write(w.idle, monitor_views_ring(MonitorClock::now()), MonitorStatus::Collecting);
    w.frames(2);
    ASSERT_TRUE(w.click("모니터링 탭 열기", AccessRole::Button));
    // Leaving the tab first makes the second click prove two things: the existing tab is selected
    // again and the list still holds the host once.
    w.app->current_tab = {DesktopTab::Vaults{}};
    w.frames(2);
    ASSERT_TRUE(w.click("모니터링 탭 열기", AccessRole::Button));
    EXPECT_EQ(w.app->monitoring.monitor_tabs, std::vector{w.host});
    const auto* tab = std::get_if<DesktopTab::HostMonitor>(&w.app->current_tab.value);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->host, w.host);
}

TEST(SessionMonitorPanelView, WithoutAMonitorOnlyStartIsOfferedOverASource) {
    RailPanelWindow w;
    // Only the monitor is removed. The connected session stays and is the host's single one, so it
    // is the source without a choice and Start is enabled.
    w.app->monitoring.monitors.clear();
    w.frames(2);
    EXPECT_NE(w.node("중지"), nullptr);
    EXPECT_NE(w.node("연결된 SSH 세션만 수집합니다"), nullptr);
    ASSERT_NE(w.node("수집 시작", AccessRole::Button), nullptr);
    EXPECT_TRUE(w.node("수집 시작", AccessRole::Button)->enabled);
    EXPECT_EQ(w.node("일시정지", AccessRole::Button), nullptr);
}

}  // namespace
}  // namespace vorlinth_desktop
