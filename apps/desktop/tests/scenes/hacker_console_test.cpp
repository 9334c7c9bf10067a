// The hacker console read from its draw list, with hand-made session rows
// and a text engine of fixed metrics; its event log from plain rows.
#include "vorlinth_desktop/scenes/hacker_console.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "classic_scene_testing.hpp"
#include "scene_shot.hpp"
#include "desktop_test_support.hpp"

namespace vorlinth_desktop::hacker_console_test {

using scene_testing::find_text;
using scene_testing::kTestConnected;
using scene_testing::kTestConnecting;
using scene_testing::painted;
using scene_testing::painted_texts;
using scene_testing::SceneTestCanvas;
using scene_testing::test_session;
using vorlinth_triggers::SessionMetricsRow;

// The event log's clock, fixed to `time`.
std::function<std::string()> stamp(std::string time) {
    return [time = std::move(time)] { return time; };
}

// Rows are named host-0, host-1 and so on, so a panel that skips or reorders rows shows it in its
// titles. They count as connected and carry no CPU or memory figure until a test sets one.
std::vector<SessionMetricsRow> sessions_of(std::size_t n) {
    std::vector<SessionMetricsRow> rows;
    for (std::size_t i = 0; i < n; ++i)
        rows.push_back(test_session("host-" + std::to_string(i)));
    return rows;
}

// Edges count as inside, so a text placed exactly on a panel's border still belongs to it.
bool inside(ui_toolkit::Rect r, ui_toolkit::Vec2 p) {
    return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
}

// Shapes in the draw list carry no names, so the tests tell bars, tracks and the cursor apart by
// their exact fill colour. The result keeps paint order, which matters where a test indexes it.
std::vector<ui_toolkit::RectShape> rects_filled(const ui_toolkit::DrawList& list, ui_toolkit::Color fill) {
    std::vector<ui_toolkit::RectShape> out;
    for (const auto& r : painted<ui_toolkit::RectShape>(list))
        if (r.fill == fill) out.push_back(r);
    return out;
}

TEST(HackerConsole, WithoutSessionsEveryPanelShowsItsEmptyState) {
    SceneTestCanvas c;
    const ui_toolkit::Rect r{{0, 0}, {1200, 700}};
    const SceneEventLog log;
    paint_hacker_console_frame(c.canvas, r, {}, log, 0.1);
    const auto layout = hacker_console_layout(r);

    ASSERT_TRUE(find_text(c.list, "SESSIONS 0/0"));
    EXPECT_TRUE(rects_filled(c.list, kConsoleFaintGreen).size() == 1) << "the scan band only, no card";
    // The link map: the hub alone.
    std::vector<std::string> in_map;
    for (const auto& t : painted_texts(c.list))
        if (inside(layout.link_map, t.pos)) in_map.push_back(t.text);
    EXPECT_EQ(in_map, (std::vector<std::string>{"LINK MAP", "이 PC"}));
    // The traffic: 48 idle bars and the note in its middle.
    EXPECT_EQ(rects_filled(c.list, kConsoleTrack).size(), 48u);
    const auto note = find_text(c.list, "수집 중인 호스트 없음");
    ASSERT_TRUE(note);
    EXPECT_NEAR(note->pos.x + note->size.x / 2, layout.traffic.center().x, 0.5);
    ASSERT_TRUE(find_text(c.list, "TRAFFIC"));
    // The status line: no text, the cursor 6 points in, the noise on the right.
    const auto cursor = rects_filled(c.list, kConsoleGreen);
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].rect, ui_toolkit::Rect::from_min_size({layout.status.min.x + 6, layout.status.min.y}, {8, 14}));
    const auto noise = find_text(c.list, console_noise_text(0.1));
    // The noise follows from the time alone, so asking for it again at the frame's 0.1 gives the
    // text to look for. It ends flush with the right edge of the status line.
    ASSERT_TRUE(noise);
    EXPECT_FLOAT_EQ(noise->pos.x + noise->size.x, layout.status.max.x);
    EXPECT_EQ(noise->color, kConsoleDimGreen);
}

TEST(HackerConsole, TheCursorBlinksTwiceASecondAndTheNoiseChangesOnceASecond) {
    const ui_toolkit::Rect status{{10, 10}, {610, 28}};
    // With no sessions the cursor is the one rectangle in this green, so the count is 1 or 0. It
    // shows in the first half of a second: on at 0.2, off at 0.7, on again at 1.1.
    const auto cursors = [&](double t) {
        SceneTestCanvas c;
        paint_collect_status_line(c.canvas, status, {}, t);
        return rects_filled(c.list, kConsoleGreen).size();
    };
    EXPECT_EQ(cursors(0.2), 1u);
    EXPECT_EQ(cursors(0.7), 0u);
    EXPECT_EQ(cursors(1.1), 1u);
    EXPECT_EQ(console_noise_text(3.1), console_noise_text(3.9));
    EXPECT_NE(console_noise_text(3.9), console_noise_text(4.0));
    const std::string noise = console_noise_text(3);
    EXPECT_EQ(noise.size(), 30u);
    // The casts are needed because the character functions are undefined for negative char values.
    EXPECT_TRUE(std::ranges::all_of(noise, [](char ch) { return ch == ' ' || (std::isxdigit(static_cast<unsigned char>(ch)) && !std::islower(static_cast<unsigned char>(ch))); }));
    // The first group of second 0: splitmix-free arithmetic from s = 0.
    EXPECT_EQ(console_noise_text(0).substr(0, 5), "0000 ");
}

TEST(HackerConsole, CardsFillTheirSlotsAndTheLastSlotCountsTheRest) {
    struct Case {
        std::size_t sessions;
        std::vector<std::string> titles;
        std::string more;
    };
    // Room for three cards: 22 + 3 × 68 points.
    const ui_toolkit::Rect panel{{0, 0}, {280, 22 + 3 * 68}};
    // When the sessions don't fit, the last slot becomes the count, and the card it displaces is
    // counted too: with three slots and five sessions two cards show and 5 − 2 = 3 remain. Exactly
    // three sessions need no count.
    const Case cases[] = {
        {5, {"host-0", "host-1"}, "+3"},
        {3, {"host-0", "host-1", "host-2"}, ""},
        {4, {"host-0", "host-1"}, "+2"},
    };
    for (const auto& k : cases) {
        SceneTestCanvas c;
        paint_sessions_panel(c.canvas, panel, sessions_of(k.sessions));
        std::vector<std::string> titles;
        std::string more;
        for (const auto& t : painted_texts(c.list)) {
            if (t.text.starts_with("host-")) titles.push_back(t.text);
            if (t.text.starts_with("+")) more = t.text;
        }
        EXPECT_EQ(titles, k.titles) << k.sessions;
        EXPECT_EQ(more, k.more) << k.sessions;
        EXPECT_EQ(find_text(c.list, "SESSIONS " + std::to_string(k.sessions) + "/" + std::to_string(k.sessions))
                      .has_value(),
                  true);
    }
}

// A stacked console in a half-width area has room for one card: the
// count of the others goes on the line under it instead of taking the only
// slot (which showed "+2" and no card for two sessions).
TEST(HackerConsole, WithRoomForOneCardTheCardShowsAndTheCountGoesUnderIt) {
    struct Case {
        float height;
        std::size_t sessions;
        std::vector<std::string> titles;
        std::string more;
    };
    // 22 + 68 points: one card; 23 more: the count's line under it.
    const Case cases[] = {
        {22 + 68 + 23, 2, {"host-0"}, "+1"},
        {22 + 68 + 23, 5, {"host-0"}, "+4"},
        {22 + 68 + 23, 1, {"host-0"}, ""},
        {22 + 68 + 22, 2, {}, "+2"},  // no line for the count under the card: the count alone
    };
    // The last case is one point short: 112 points hold the header and a card but not the 23 for
    // the count's line. The count then takes the only slot and covers both sessions, since neither
    // has a card.
    for (const auto& k : cases) {
        SceneTestCanvas c;
        paint_sessions_panel(c.canvas, {{0, 0}, {280, k.height}}, sessions_of(k.sessions));
        std::vector<std::string> titles;
        std::optional<scene_testing::PaintedText> more;
        for (const auto& t : painted_texts(c.list)) {
            if (t.text.starts_with("host-")) titles.push_back(t.text);
            if (t.text.starts_with("+")) more = t;
        }
        EXPECT_EQ(titles, k.titles) << k.height << " points, " << k.sessions;
        EXPECT_EQ(more ? more->text : "", k.more) << k.height << " points, " << k.sessions;
        if (more && !k.titles.empty()) {
            EXPECT_FLOAT_EQ(more->pos.y, 22 + 68 + 8) << "under the card";
        }
    }
}

TEST(HackerConsole, ACardShowsItsBarsOrSaysItIsNotCollecting) {
    auto rows = sessions_of(2);
    // 42.4 is rounded in the text alone: the label reads 42% while the bar is 0.424 of its track.
    // The 150 keeps its true figure in the label, and its bar stops at the track's width.
    rows[0].cpu = 42.4;
    rows[0].memory = 150;  // beyond the bar: it stays full
    rows[1].state_color = kTestConnecting;
    rows[1].state_label = "연결 중";
    SceneTestCanvas c;
    const ui_toolkit::Rect panel{{0, 0}, {300, 400}};
    paint_sessions_panel(c.canvas, panel, rows);
    ASSERT_TRUE(find_text(c.list, "SESSIONS 1/2")) << "only the connected one is online";
    EXPECT_TRUE(find_text(c.list, "42%"));
    EXPECT_TRUE(find_text(c.list, "150%"));
    const auto track = rects_filled(c.list, kConsoleTrack);
    // Both tracks belong to the connected session's card, CPU first and memory second; the other
    // card has none. The widths below are compared by that order.
    ASSERT_EQ(track.size(), 2u);
    const auto cpu = rects_filled(c.list, kConsoleGreen);
    ASSERT_EQ(cpu.size(), 1u);
    EXPECT_NEAR(cpu[0].rect.width(), track[0].rect.width() * 0.424F, 0.01);
    const auto mem = rects_filled(c.list, kConsoleTitleCyan);
    ASSERT_EQ(mem.size(), 1u);
    EXPECT_FLOAT_EQ(mem[0].rect.width(), track[1].rect.width());
    const auto note = find_text(c.list, "수집 안 함");
    ASSERT_TRUE(note);
    EXPECT_FLOAT_EQ(note->pos.y, 22 + 68 + 28) << "on the second card";
    const auto state = find_text(c.list, "연결 중");
    ASSERT_TRUE(state);
    EXPECT_FLOAT_EQ(state->pos.x + state->size.x, panel.max.x - 10);
}

TEST(HackerConsole, TheLinkMapDrawsAtMostEightNodes) {
    SceneTestCanvas c;
    // Nine sessions are one more than the map shows: the first eight in row order get a node and
    // host-8 is left out. Row 0 alone has a snapshot, so the four dots must all belong to its
    // node.
    auto rows = sessions_of(9);
    rows[0].has_snapshot = true;
    paint_link_map_panel(c.canvas, {{0, 0}, {600, 400}}, rows, 1.0);
    std::vector<std::string> labels;
    for (const auto& t : painted_texts(c.list))
        if (t.text.starts_with("host-")) labels.push_back(t.text);
    EXPECT_EQ(labels.size(), 8u);
    EXPECT_EQ(std::ranges::count(labels, std::string("host-8")), 0);
    EXPECT_EQ(painted<ui_toolkit::CircleShape>(c.list).size(), 4u) << "four dots on the one node with a snapshot";
    // The hub is drawn last, over the lines.
    EXPECT_EQ(painted_texts(c.list).back().text, "이 PC");
}

TEST(HackerConsole, TheLayoutStacksBelow760PointsWide) {
    // The two widths stand on either side of the limit: 759 still stacks, 760 puts panels side by
    // side.
    for (const float width : {759.0F, 760.0F}) {
        const auto l = hacker_console_layout({{0, 0}, {width, 700}});
        const bool wide = width >= 760;
        EXPECT_EQ(l.sessions.width() == width - 20, !wide) << width;
        EXPECT_EQ(l.status, (ui_toolkit::Rect{{10, 672}, {width - 10, 690}})) << width;
        if (wide) {
            EXPECT_EQ(l.event_log.max.y, 662) << "the event log runs the full height";
            EXPECT_EQ(l.event_log.max.x, width - 10);
            EXPECT_EQ(l.traffic.min.y, l.sessions.max.y + 10);
        } else {
            // The four stacked panels share what is left between y = 10 and y = 662 after three
            // gaps of 10: (652 − 30) / 4 = 155.5 each, so the link map starts at 175.5 and the
            // event log at 506.5. In the area 60 high the same sum gives (12 − 30) / 4 = −4.5,
            // which is why the height needs its lower bound of 10.
            const float h = (662 - 10 - 30) / 4.0F;
            EXPECT_FLOAT_EQ(l.link_map.min.y, 10 + h + 10);
            EXPECT_FLOAT_EQ(l.event_log.min.y, 10 + 3 * (h + 10));
        }
    }
    // A tiny area keeps panels 10 points high.
    EXPECT_FLOAT_EQ(hacker_console_layout({{0, 0}, {300, 60}}).sessions.height(), 10);
}

TEST(HackerConsole, TheNoiseNeeds520PointsOfStatusLine) {
    for (const float width : {519.0F, 520.0F}) {
        SceneTestCanvas c;
        paint_collect_status_line(c.canvas, {{0, 0}, {width, 18}}, {}, 5);
        EXPECT_EQ(find_text(c.list, console_noise_text(5)).has_value(), width >= 520) << width;
    }
}

TEST(HackerConsole, RatesAndTheTrafficOfTheFirstHostWithHistory) {
    // The unit changes at 1048576 bytes before any rounding, so one byte less reads 1024 KB/s and
    // not 1.0 MB/s. KB figures are rounded to whole numbers: 1536 / 1024 = 1.5 gives 2.
    EXPECT_EQ(console_rate_text(1048575), "1024 KB/s");
    EXPECT_EQ(console_rate_text(1048576), "1.0 MB/s");
    EXPECT_EQ(console_rate_text(0), "0 KB/s");
    EXPECT_EQ(console_rate_text(1536), "2 KB/s");

    auto rows = sessions_of(2);
    rows[1].receive = 1048576;
    rows[1].transmit = 2048;
    // 60 samples are more than the 48 bars, so the chart starts at index 12. The single 400 at the
    // end sets the scale, and the 100s come to a quarter of it.
    for (int i = 0; i < 60; ++i)
        rows[1].receive_history.push_back(i == 59 ? 400.0 : 100.0);
    // Index 20 lies within the drawn samples; a not-a-number value must neither upset the maximum
    // nor remove a bar, as 48 are still expected.
    rows[1].receive_history[20] = std::nan("");
    SceneTestCanvas c;
    const ui_toolkit::Rect panel{{0, 0}, {500, 200}};
    paint_traffic_panel(c.canvas, panel, rows, 0);
    EXPECT_TRUE(find_text(c.list, "TRAFFIC host-1"));
    EXPECT_TRUE(find_text(c.list, "RX 1.0 MB/s · TX 2 KB/s"));
    auto bars = rects_filled(c.list, kConsoleTrafficBar);
    ASSERT_EQ(bars.size(), 48u);
    // Sorted by left edge, so that front is the oldest and back the newest whatever the paint
    // order. Full height is 200 − 8 − 28 = 164 points, and the oldest bar has 164 × 0.25 = 41.
    std::ranges::sort(bars, {}, [](const auto& b) { return b.rect.min.x; });
    EXPECT_FLOAT_EQ(bars.back().rect.height(), 200 - 8 - 28) << "the newest, the largest, full height on the right";
    EXPECT_FLOAT_EQ(bars.front().rect.height(), (200 - 8 - 28) * 0.25F);
    EXPECT_FALSE(find_text(c.list, "수집 중인 호스트 없음"));
}

TEST(HackerConsole, TheStatusLineNamesTheFirstHostWithACpuFigure) {
    auto rows = sessions_of(3);
    // host-0 has no figures and host-1 has memory alone, so the line has to pass over both to
    // reach host-2.
    rows[2].cpu = 5;
    rows[1].memory = 5;  // memory alone is not enough
    SceneTestCanvas c;
    paint_collect_status_line(c.canvas, {{0, 0}, {400, 18}}, rows, 0);
    EXPECT_TRUE(find_text(c.list, ">> host-2 수집 중"));
}

TEST(HackerConsoleEventLog, StateChangesAndCollectingWriteTheirLines) {
    const auto id = vorlinth_domain::Uuid::new_v4();
    SceneEventLog log;
    // `seen` carries what is known of each session from one call to the next, so it has to outlive
    // them all. Sessions and rows are separate lists matched by position and must be kept in the
    // same order.
    SessionStatusMap seen;
    auto row = test_session("alpha", kTestConnecting);
    row.state_label = "연결 중";
    std::vector<EventLogSession> sessions{{id, 0}};
    update_event_log(log, seen, sessions, std::span(&row, 1), stamp("10:00:00"));
    ASSERT_EQ(log.size(), 1u);
    // Every frame runs this: one that adds nothing does not ask the clock.
    int asked = 0;
    update_event_log(log, seen, sessions, std::span(&row, 1), [&asked] {
        ++asked;
        return std::string("10:00:01");
    });
    EXPECT_EQ(log.size(), 1u) << "nothing new, nothing written";
    EXPECT_EQ(asked, 0);

    row = test_session("alpha");
    sessions[0].state = 1;
    update_event_log(log, seen, sessions, std::span(&row, 1), stamp("10:00:02"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.back(), (SceneEventEntry{"10:00:02 alpha 연결됨", kConsoleGreen}));

    // A new session, already connected and collecting: two lines.
    const auto other = vorlinth_domain::Uuid::new_v4();
    auto busy = test_session("beta");
    // Memory alone is enough for a collecting line here, unlike the status line, which waits for a
    // CPU figure.
    busy.memory = 12;
    sessions = {{id, 1}, {other, 1}};
    const std::vector<SessionMetricsRow> rows{row, busy};
    update_event_log(log, seen, sessions, rows, stamp("10:00:03"));
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], (SceneEventEntry{"10:00:03 beta 연결됨", kConsoleGreen}));
    EXPECT_EQ(log[3], (SceneEventEntry{"10:00:03 beta 수집 중", kConsoleMint}));
    EXPECT_EQ(seen.size(), 2u);

    // A closed session keeps its entry.
    sessions = {{other, 1}};
    // Leaving alpha out of the input must neither write a line nor erase its state, so both counts
    // stay as they were.
    update_event_log(log, seen, sessions, std::span(&busy, 1), stamp("10:00:04"));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(log.size(), 4u);
}

TEST(HackerConsoleEventLog, KeepsTheNewest200AndThePanelShowsTheLastThatFit) {
    SceneEventLog log;
    SessionStatusMap seen;
    std::vector<EventLogSession> sessions;
    std::vector<SessionMetricsRow> rows;
    for (int i = 0; i < 250; ++i) {
        sessions.push_back({vorlinth_domain::Uuid::new_v4(), 1});
        rows.push_back(test_session("h" + std::to_string(i)));
    }
    // One update brings 250 new sessions, more than the log holds, and the oldest lines go first:
    // h0 to h49 are dropped, so h50 leads and h249 ends the log.
    update_event_log(log, seen, sessions, rows, stamp("12:00:00"));
    ASSERT_EQ(log.size(), kSceneEventLogLimit);
    EXPECT_EQ(log.front().text, "12:00:00 h50 연결됨");
    EXPECT_EQ(log.back().text, "12:00:00 h249 연결됨");

    SceneTestCanvas c;
    // Room for three lines: 28 + 3 × 19 + 8 points.
    paint_event_log_panel(c.canvas, {{0, 0}, {400, 28 + 3 * 19 + 8}}, log);
    std::vector<std::string> lines;
    for (const auto& t : painted_texts(c.list))
        if (t.text.starts_with("12:")) lines.push_back(t.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"12:00:00 h247 연결됨", "12:00:00 h248 연결됨", "12:00:00 h249 연결됨"}));
}

// The console wide and narrow with sessions in every state, to look at.
TEST(HackerConsole, Screenshots) {
    auto app = testing::headless_app();
    ASSERT_TRUE(app);
    auto rows = sessions_of(5);
    rows[0].cpu = 37;
    rows[0].memory = 61;
    rows[0].receive = 84000;
    rows[0].transmit = 12000;
    rows[0].has_snapshot = true;
    for (int i = 0; i < 64; ++i)
        rows[0].receive_history.push_back(40000 + 30000 * std::sin(i * 0.4));
    rows[1].state_color = kTestConnecting;
    rows[1].state_label = "연결 중";
    rows[2].state_color = scene_testing::kTestClosed;
    rows[2].state_label = "닫힘";
    rows[3].cpu = 88;
    // Hangul in the monospaced labels, set as it is written.
    rows[4].title = "관리자 터미널";
    SceneEventLog log;
    SessionStatusMap seen;
    std::vector<EventLogSession> sessions;
    for (std::size_t i = 0; i < rows.size(); ++i)
        sessions.push_back({vorlinth_domain::Uuid::new_v4(), static_cast<std::uint8_t>(i)});
    update_event_log(log, seen, sessions, rows, stamp("09:41:07"));
    std::vector<ui_toolkit::Image> shots;
    // 1180 takes the side-by-side layout and 640, below 760, the stacked one.
    for (const ui_toolkit::Vec2 size : {ui_toolkit::Vec2{1180, 700}, ui_toolkit::Vec2{640, 700}}) {
        const auto w = app->open_window({.title = "console", .size = size}, [&](ui_toolkit::Ui& ui) {
            // The canvas borrows the frame's painter, text engine and memory, so it is built anew
            // for each frame. The lambda holds `size` by reference; closing the window at the end
            // of each round keeps it from being called after `size` is gone.
            SceneCanvas canvas{ui.painter(), &ui.ctx().text(), &ui.memory()};
            paint_hacker_console_frame(canvas, {{0, 0}, size}, rows, log, 2.2);
        });
        app->step(true);
        auto shot = app->screenshot(w, 1);
        ASSERT_TRUE(shot);
        // The console's background, not the window's.
        const auto* px = &shot->rgba[(static_cast<std::size_t>(shot->width) * 3 + 3) * 4];
        // With four bytes a pixel the offset is that of the pixel at (3, 3), inside the 10-point
        // margin around the panels. Red and blue are compared.
        EXPECT_EQ(px[0], kConsoleBackground.r);
        EXPECT_EQ(px[2], kConsoleBackground.b);
        shots.push_back(std::move(*shot));
        app->close_window(w);
    }
    testing::keep_screenshot(scene_testing::contact_sheet(shots, 2), "hacker-console");
}

}  // namespace vorlinth_desktop::hacker_console_test
