/*
 * Paints the hex dump, code listing, crack and boot scenes into a recording canvas at fixed times
 * and checks the draw list that comes back. The time is an argument of each painter, so a moment
 * in an animation is picked exactly and nothing waits on a clock. Texts are mostly read by index,
 * which makes the painting order part of what is checked: a text added, dropped or moved shifts
 * the ones after it. Each picture gets a canvas of its own because the counts cover the whole
 * list. Tests that compare translated wording pin the UI language first.
 */
#include "vorlinth_desktop/scenes/console_scenes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "classic_scene_testing.hpp"
#include "vorlinth_desktop/scenes/scene_math.hpp"

namespace vorlinth_desktop {
namespace {

using scene_testing::classic_green;
using scene_testing::find_text;
using scene_testing::painted;
using scene_testing::painted_texts;
using scene_testing::SceneTestCanvas;
using ui_toolkit::Rect;

// The fallback is all or nothing. One line with something other than whitespace keeps the whole
// terminal text, blank lines and outer spaces included, so {"", " $ ls "} gives "\n $ ls " and the
// event is ignored. Lines are joined by a newline with none at the end, and with both sources
// empty the result is the empty string.
TEST(HexScene, BlankTerminalLinesFallBackToTheEventLog) {
    const struct {
        std::vector<std::string> lines;
        std::vector<std::string> events;
        std::string data;
    } cases[] = {
        {{"  ", "\t", ""}, {"connected", "closed"}, "connected\nclosed"},
        {{"", " $ ls "}, {"connected"}, "\n $ ls "},
        {{}, {"one"}, "one"},
        {{" "}, {}, ""},
    };
    for (const auto& c : cases) {
        SceneFeed feed;
        feed.terminal_lines = c.lines;
        feed.events = c.events;
        EXPECT_EQ(hex_dump_data(feed), c.data) << c.data;
    }
}

TEST(HexScene, WithNothingToDumpOnlyTheMessageShowsAtTheCentre) {
    const scene_testing::ScopedSceneLanguage korean(vorlinth_i18n::UiLanguage::Ko);
    const auto theme = classic_green();
    SceneFeed feed;
    // A line of spaces counts as no output, and the feed has no events to fall back to, so the
    // data to dump is empty.
    feed.terminal_lines = {"   "};
    SceneTestCanvas canvas;
    paint_hex_scene(canvas.canvas, {{0, 0}, {600, 300}}, 5, theme, feed);
    // The one shape is the message itself: no offsets, bytes or background are painted beside it.
    ASSERT_EQ(canvas.list.size(), 1u);
    const auto texts = painted_texts(canvas.list);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "보여 줄 터미널 출력이 없습니다");
    EXPECT_EQ(texts[0].font_size, 13);
    EXPECT_EQ(texts[0].color, lerp_color(theme.colors[6], theme.colors[3], 0.45F));
    EXPECT_FLOAT_EQ(texts[0].pos.x + texts[0].size.x / 2, 300);
    EXPECT_FLOAT_EQ(texts[0].pos.y + texts[0].size.y / 2, 150);
}

// The 600 point width gives eight bytes a row, so 20 bytes make rows of 8, 8 and 4. The rect has
// room for more than three rows, yet the data is shown once and wraps round instead of repeating:
// at t = 0.7, floor(2.1) = 2 puts row 2 on top, followed by rows 0 and 1.
TEST(HexScene, TwentyBytesInANarrowRectMakeThreeRowsOfEightThatScroll) {
    const auto theme = classic_green();
    SceneFeed feed;
    feed.events = {"0123456789ABCDEFGHIJ"};
    const Rect rect{{10, 20}, {610, 420}};
    // Three rows a second: the first row shown is floor(3t) mod 3.
    for (const auto& [t, first] : {std::pair{0.0, 0u}, std::pair{0.34, 1u}, std::pair{0.7, 2u}, std::pair{1.05, 0u}}) {
        SceneTestCanvas canvas;
        paint_hex_scene(canvas.canvas, rect, t, theme, feed);
        const auto texts = painted_texts(canvas.list);
        // Per row: the offset, its bytes, the characters.
        ASSERT_EQ(texts.size(), 3u + 20u + 3u) << t;
        // Offsets are told from the other texts by their x alone: they stand 12 right of the
        // rect's left edge at 10, while the bytes begin at 10 + 92.
        std::vector<std::string> offsets;
        for (const auto& text : texts)
            if (text.pos.x == 22) offsets.push_back(text.text);
        const std::vector<std::string> all{"00000000", "00000008", "00000010"};
        const std::vector<std::string> expected{all[first], all[(first + 1) % 3], all[(first + 2) % 3]};
        EXPECT_EQ(offsets, expected) << t;
        const auto top = std::ranges::find(texts, expected[0], &scene_testing::PaintedText::text);
        // The first row stands 32 below the rect's top at 20, whichever row of the data it shows.
        EXPECT_FLOAT_EQ(top->pos.y, 52);
        EXPECT_EQ(top->color, theme.colors[2]);
    }
    SceneTestCanvas canvas;
    // At t = 0 nothing has scrolled, so the short row is the third one shown, two row heights of
    // 17 below the first.
    paint_hex_scene(canvas.canvas, rect, 0, theme, feed);
    // The last row holds four bytes; its characters stand at left + 100 + 24·8.
    const auto last = find_text(canvas.list, "GHIJ");
    ASSERT_TRUE(last);
    // A short row does not pull its characters to the left: the column is placed for eight bytes
    // even though this row has four.
    EXPECT_FLOAT_EQ(last->pos.x, 10 + 292);
    EXPECT_FLOAT_EQ(last->pos.y, 20 + 32 + 34);
    EXPECT_EQ(last->color, lerp_color(theme.colors[6], theme.colors[3], 0.5F));
    const auto byte = find_text(canvas.list, "4A");  // 'J', byte 3 of the last row
    ASSERT_TRUE(byte);
    EXPECT_FLOAT_EQ(byte->pos.x, 10 + 92 + 24 * 3);
}

TEST(HexScene, ASevenHundredPointRectShowsSixteenBytesARowAndLightsEveryNinetySeventh) {
    const auto theme = classic_green();
    SceneFeed feed;
    feed.terminal_lines = {std::string(200, 'a')};
    SceneTestCanvas canvas;
    paint_hex_scene(canvas.canvas, {{0, 0}, {700, 100}}, 0, theme, feed);
    // 100 high: (100 - 36)/17 = 3 rows.
    const auto texts = painted_texts(canvas.list);
    // The 200 bytes would fill 13 rows, so here the height limits the count. Within a row, index 0
    // is the offset, 1 to 16 are the bytes and 17 is the character column.
    ASSERT_EQ(texts.size(), 3u * (1 + 16 + 1));
    EXPECT_EQ(texts[17].text, std::string(16, 'a'));
    // The character column follows the row's byte count: 100 + 24·16 = 484, against 100 + 24·8 =
    // 292 in the narrow rect.
    EXPECT_FLOAT_EQ(texts[17].pos.x, 484);
    // At t = 0 byte 0 and byte 97 are lit (97 = row 6, beyond the rows shown).
    EXPECT_EQ(texts[1].color, theme.colors[3]);
    EXPECT_EQ(texts[2].color, theme.colors[1]);
    // Nine positions a second later byte 1 is lit instead.
    SceneTestCanvas later;
    // The 1e-6 keeps 9t from rounding to just under 1. The rows have not scrolled yet, as
    // floor(3/9) = 0, so texts[1] and texts[2] are still bytes 0 and 1.
    paint_hex_scene(later.canvas, {{0, 0}, {700, 100}}, 1.0 / 9 + 1e-6, theme, feed);
    const auto moved = painted_texts(later.list);
    EXPECT_EQ(moved[1].color, theme.colors[1]);
    EXPECT_EQ(moved[2].color, theme.colors[3]);
    // A byte outside printable ASCII shows as a dot.
    feed.terminal_lines = {"a\x01\x7f\xc3\xa9"};
    SceneTestCanvas dots;
    paint_hex_scene(dots.canvas, {{0, 0}, {700, 100}}, 0, theme, feed);
    EXPECT_TRUE(find_text(dots.list, "a...."));
    EXPECT_TRUE(find_text(dots.list, "C3"));
}

TEST(CodeScene, StartsWithOneEmptyLineAndTheCursorAfterIt) {
    const auto theme = classic_green();
    SceneTestCanvas canvas;
    paint_code_scene(canvas.canvas, {{100, 50}, {700, 450}}, 0, theme, {});
    const auto texts = painted_texts(canvas.list);
    // The empty line is painted as a text too, so the listing has two texts a line from the start:
    // the number, then the source.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "  1");
    EXPECT_EQ(texts[0].pos, (ui_toolkit::Vec2{112, 84}));
    EXPECT_EQ(texts[0].color, theme.colors[6]);
    EXPECT_EQ(texts[1].text, "");
    EXPECT_EQ(texts[1].pos, (ui_toolkit::Vec2{148, 84}));
    const auto rects = painted<ui_toolkit::RectShape>(canvas.list);
    ASSERT_EQ(rects.size(), 1u);
    // The empty text has no width, so the cursor begins 2 right of the text's left edge at 148 and
    // 1 below its top at 84; it is 8 wide and 15 high.
    EXPECT_EQ(rects[0].rect, (Rect{{150, 85}, {158, 100}}));
    EXPECT_EQ(rects[0].fill, theme.colors[3]);
}

TEST(CodeScene, TypesThirtyEightCharactersASecondAndBlinksItsCursor) {
    const auto theme = classic_green();
    const Rect rect{{0, 0}, {800, 600}};
    SceneTestCanvas canvas;
    paint_code_scene(canvas.canvas, rect, 1.0, theme, {});
    const auto texts = painted_texts(canvas.list);
    // Still one line: the first 38 characters hold no newline, or a second number and text would
    // follow.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, kSourceStreamListing.substr(0, 38));
    EXPECT_EQ(texts[1].color, theme.colors[2]) << "the line starts with \"fn \"";
    // The cursor stands right of the text: the test engine's characters are
    // 6.5 points wide at size 13.
    const auto rects = painted<ui_toolkit::RectShape>(canvas.list);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0].rect.min.x, 48 + 38 * 6.5F + 2);
    // Off for the second half of each second.
    SceneTestCanvas off;
    // The fraction of 1.6 is 0.6, past the half second for which the cursor shows; at 0 and 1.0
    // the fraction is 0 and it is lit.
    paint_code_scene(off.canvas, rect, 1.6, theme, {});
    EXPECT_TRUE(painted<ui_toolkit::RectShape>(off.list).empty());
}

TEST(CodeScene, TheFinishedListingShowsTwentyThreeLinesOrTheLastThatFit) {
    const auto theme = classic_green();
    // The size and newline count are fixed first because the times and line numbers below are
    // worked out from them. Editing the listing means working them out again.
    ASSERT_EQ(kSourceStreamListing.size(), 669u);
    ASSERT_EQ(std::ranges::count(kSourceStreamListing, '\n'), 22);
    // The extra half character keeps the division and multiplication by 38 from rounding down to
    // 699.
    const double t = 700.5 / 38;  // n = 700: the whole listing
    SceneTestCanvas tall;
    // The height is exactly 23 rows of 19 plus the 40 kept free, so no line is cut off.
    paint_code_scene(tall.canvas, {{0, 0}, {800, 40 + 19 * 23}}, t, theme, {});
    auto texts = painted_texts(tall.list);
    ASSERT_EQ(texts.size(), 46u);
    for (std::size_t k = 0; k < 23; ++k) {
        char number[8];
        std::snprintf(number, sizeof number, "%3zu", k + 1);
        EXPECT_EQ(texts[2 * k].text, number);
        EXPECT_FLOAT_EQ(texts[2 * k].pos.y, 34 + 19 * static_cast<float>(k));
    }
    EXPECT_EQ(texts[45].text, "");
    // Lines 1 and 14 in the accent, those holding a '"' in the warning
    // colour, the rest in the primary.
    for (std::size_t k = 1; k <= 23; ++k) {
        // Here k is the line number counted from 1, so its source text sits at index 2k - 1.
        const auto expected = k == 1 || k == 14             ? theme.colors[2]
                              : k == 2 || k == 8 || k == 10 ? theme.colors[4]
                                                            : theme.colors[1];
        EXPECT_EQ(texts[2 * k - 1].color, expected) << "line " << k;
    }
    // 200 high: (200 - 40)/19 = 8 rows, lines 16 to 23.
    SceneTestCanvas short_rect;
    paint_code_scene(short_rect.canvas, {{0, 0}, {800, 200}}, t, theme, {});
    texts = painted_texts(short_rect.list);
    ASSERT_EQ(texts.size(), 16u);
    // The cut keeps the end of the listing, 23 - 8 + 1 = 16, and the numbers stay those of the
    // source instead of restarting at 1.
    EXPECT_EQ(texts[0].text, " 16");
    EXPECT_FLOAT_EQ(texts[0].pos.y, 34);
    EXPECT_EQ(texts[14].text, " 23");
    // The listing stays until n = 829, then typing starts over.
    SceneTestCanvas again;
    // The finished listing is held for 829 - 669 = 160 more character steps, about 4.2 seconds.
    // After that only one line's number and text are painted.
    paint_code_scene(again.canvas, {{0, 0}, {800, 600}}, 829.5 / 38, theme, {});
    EXPECT_EQ(painted_texts(again.list).size(), 2u);
}

TEST(CrackScene, TheBannerResolvesLetterByLetterAndTheSpaceCountsFromTheStart) {
    const scene_testing::ScopedSceneLanguage korean(vorlinth_i18n::UiLanguage::Ko);
    auto theme = classic_green();
    theme.banner = "ACCESS GRANTED";
    const Rect rect{{0, 0}, {800, 400}};
    const auto percent = [&](double t) {
        SceneTestCanvas canvas;
        paint_crack_scene(canvas.canvas, rect, t, theme, {});
        const auto texts = painted_texts(canvas.list);
        // There are 14 banner characters, the space among them, then the percentage and the
        // disclaimer. An EXPECT does not stop the lambda, so the at() below throws on a short list
        // instead of reading past its end.
        EXPECT_EQ(texts.size(), 14u + 2u);
        return texts.at(14).text;
    };
    // The space alone counts at t = 0: 1/14 is 7%. The first letter makes it 2/14 = 14%. Just
    // before the last letter 13/14 = 92.86% shows as 92, so the share is cut off, not rounded, and
    // 100% appears only when all are solved.
    EXPECT_EQ(percent(0), "  7%");
    EXPECT_EQ(percent(0.61), " 14%");
    EXPECT_EQ(percent(4.75), " 92%");
    EXPECT_EQ(percent(4.77), "100%");
    EXPECT_EQ(percent(9.0), "  7%") << "a new cycle every 9 seconds";

    SceneTestCanvas canvas;
    paint_crack_scene(canvas.canvas, rect, 1.0, theme, {});
    const auto texts = painted_texts(canvas.list);
    // Size 800/(0.75·14) = 76 held to 56, pitch 38.08, centred on 400.
    const float pitch = 0.68F * 56;
    EXPECT_FLOAT_EQ(texts[0].pos.x, 400 - 14 * pitch / 2);
    EXPECT_EQ(texts[0].font_size, 56);
    EXPECT_EQ(texts[0].text, "A");
    EXPECT_EQ(texts[0].color, theme.colors[3]);
    EXPECT_EQ(texts[1].text, "C");  // solved at 0.92 s
    EXPECT_EQ(texts[2].color, scale_color(theme.colors[1], 0.7F)) << "still a glyph";
    // The seventh character is a space from the beginning and already has the solved colour,
    // though the letters before it are still changing.
    EXPECT_EQ(texts[6].text, " ");
    EXPECT_EQ(texts[6].color, theme.colors[3]);
    // The bar: half the width, filled by the share solved (3 of 14).
    const auto rects = painted<ui_toolkit::RectShape>(canvas.list);
    // The first rect is the empty track and the second its filled part. The three solved at 1 s
    // are "A", the first "C" and the space, so the fill ends at 200 + 400·3/14, about 285.7.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[0].rect.min.x, 200);
    EXPECT_FLOAT_EQ(rects[0].rect.max.x, 600);
    EXPECT_FLOAT_EQ(rects[0].rect.min.y, 200 + 56 + 18 - 3);
    EXPECT_FLOAT_EQ(rects[1].rect.max.x, 200 + 400 * 3.0F / 14);
    EXPECT_EQ(rects[1].fill, theme.colors[1]);
    // The disclaimer in the proportional face above the bottom edge.
    EXPECT_FALSE(texts[15].monospace);
    EXPECT_EQ(texts[15].text, "연출 장면입니다. 실제로 무언가를 해독하지 않습니다.");
    EXPECT_FLOAT_EQ(texts[15].pos.y + texts[15].size.y, 400 - 16);
}

// The letter size and the solved share both depend on the number of letters, here zero. At 6 s a
// 14 letter banner would long be complete, so the 0% comes from having no letters and not from an
// early time.
TEST(CrackScene, AnEmptyBannerPaintsNoLettersAndNoProgress) {
    auto theme = classic_green();
    theme.banner = "";
    SceneTestCanvas canvas;
    paint_crack_scene(canvas.canvas, {{0, 0}, {300, 200}}, 6, theme, {});
    const auto texts = painted_texts(canvas.list);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "  0%");
    const auto rects = painted<ui_toolkit::RectShape>(canvas.list);
    // The track is still painted; its fill is there too, with no width.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_FLOAT_EQ(rects[1].rect.width(), 0);
}

TEST(BootScene, WithNoSessionsTheLogIsBootAndDoneOverACycleOfThreePointNineSeconds) {
    const scene_testing::ScopedSceneLanguage korean(vorlinth_i18n::UiLanguage::Ko);
    const auto theme = classic_green();
    SceneFeed feed;
    feed.version = "0.3.15";
    const auto lines = boot_log_lines(theme, feed);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].status, "BOOT");
    EXPECT_EQ(lines[0].text, "VORLINTH 0.3.15");
    EXPECT_EQ(lines[0].color, theme.colors[2]);
    EXPECT_EQ(lines[1].status, "DONE");
    EXPECT_EQ(lines[1].text, "세션 0개 중 0개 연결됨");
    EXPECT_EQ(lines[1].color, theme.colors[3]);
    const auto shown = [&](double t) {
        SceneTestCanvas canvas;
        paint_boot_scene(canvas.canvas, {{0, 0}, {400, 300}}, t, theme, feed);
        // Each log line is painted as two texts, the bracketed status and the message, so half the
        // count is the number of lines.
        return painted_texts(canvas.list).size() / 2;
    };
    // A line appears every 0.45 s, the first at once. Both then stay until the cycle ends at 3.9
    // s, and 3.95 falls in the next cycle with only the first line out.
    EXPECT_EQ(shown(0), 1u);
    EXPECT_EQ(shown(0.46), 2u);
    EXPECT_EQ(shown(3.85), 2u);
    EXPECT_EQ(shown(3.95), 1u);
    SceneTestCanvas canvas;
    paint_boot_scene(canvas.canvas, {{5, 6}, {400, 300}}, 1, theme, feed);
    const auto texts = painted_texts(canvas.list);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "[BOOT]");
    EXPECT_EQ(texts[0].pos, (ui_toolkit::Vec2{17, 40}));
    // Messages start 76 right of the rect's left edge, 64 past the status, and rows are 20 apart:
    // 5 + 76 = 81 and 6 + 34 + 20 = 60.
    EXPECT_EQ(texts[3].pos, (ui_toolkit::Vec2{81, 60}));
    EXPECT_EQ(texts[3].color, scale_color(theme.colors[3], 0.85F));
}

TEST(BootScene, EachSessionGetsAStatusLineAndItsCpuWhenKnown) {
    const scene_testing::ScopedSceneLanguage english(vorlinth_i18n::UiLanguage::En);
    const auto theme = classic_green();
    SceneFeed feed = scene_testing::feed_of(2);
    feed.sessions[0].cpu = 41.6;
    feed.sessions[1].cpu = 3.2;
    auto lines = boot_log_lines(theme, feed);
    // BOOT and DONE, and two lines for each session, as both have a CPU figure.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1].status, " OK ");
    // The state stays Korean under the English UI because the label is taken from the feed's row
    // as it is; only the closing summary is translated.
    EXPECT_EQ(lines[1].text, "s0 — 연결됨");
    EXPECT_EQ(lines[1].color, theme.colors[1]);
    // The CPU figure is rounded to the nearest whole: 41.6 gives 42 and 3.2 gives 3.
    EXPECT_EQ(lines[2].text, "  CPU 42%");
    EXPECT_EQ(lines[4].text, "  CPU 3%");
    EXPECT_EQ(lines[5].text, "2 of 2 sessions connected");

    feed.sessions.push_back(scene_testing::test_session("wait", scene_testing::kTestConnecting));
    feed.sessions.push_back(scene_testing::test_session("gone", scene_testing::kTestClosed));
    lines = boot_log_lines(theme, feed);
    // The two added sessions have no CPU figure and get one line each: 6 + 2 = 8. Neither counts
    // as connected in the summary.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5].status, "WAIT");
    EXPECT_EQ(lines[5].color, theme.colors[4]);
    EXPECT_EQ(lines[6].status, "FAIL");
    EXPECT_EQ(lines[6].color, theme.colors[5]);
    EXPECT_EQ(lines[7].text, "2 of 4 sessions connected");
    // A log longer than the rect shows its last lines: 100 high holds
    // (100 - 40)/20 = 3 rows.
    SceneTestCanvas canvas;
    paint_boot_scene(canvas.canvas, {{0, 0}, {400, 100}}, 0.45 * 7 + 0.01, theme, feed);
    const auto texts = painted_texts(canvas.list);
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].text, "[WAIT]");
    EXPECT_EQ(texts[4].text, "[DONE]");
    EXPECT_FLOAT_EQ(texts[4].pos.y, 34 + 40);
}

}  // namespace
}  // namespace vorlinth_desktop
