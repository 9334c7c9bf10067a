/*
 * Runs small drawing helpers in a headless dialog window and reads back the labels they painted,
 * beside plain checks of width and inset arithmetic and of text sent through a bounded queue. A
 * drawing test sets the window's draw callback, runs frames and then looks at the last output;
 * pointer events are pushed ahead of the frame that is to see them. The labels are fetched afresh
 * after frames have run, and a pointer to one lives no longer than the vector that holds it.
 */
#include "vorlinth_desktop/hosts/catalog_pieces.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/shell/shell_closures.hpp"

namespace vorlinth_desktop {
namespace {

using testing::DialogWindow;

// Dereferences the window's last output, so at least one frame must have run before the call.
std::vector<ui_toolkit::testing::PaintedLabel> catalog_labels(const DialogWindow& w) {
    return ui_toolkit::testing::painted_labels(*w.app->last_output(w.window));
}

// The result points into keep, which the caller owns: refilling keep or letting it go out of scope
// leaves the pointer dangling. The first label in list order that starts with the text wins, and
// null means there is none.
const ui_toolkit::testing::PaintedLabel* catalog_label_starting(const DialogWindow& w, std::string_view start,
                                                                std::vector<ui_toolkit::testing::PaintedLabel>& keep) {
    keep = catalog_labels(w);
    for (const auto& label : keep)
        if (label.text.starts_with(start)) return &label;
    return nullptr;
}

TEST(ShellClosures, CountLabelShowsEveryDigit) {
    // The two ends of the range: one digit, and 18446744073709551615, whose 20 digits are the most
    // a 64-bit count can have.
    for (const std::uint64_t count : {std::uint64_t{0}, std::numeric_limits<std::uint64_t>::max()}) {
        DialogWindow w({400, 200});
        const ui_toolkit::Color color = ui_toolkit::Color::rgb(10, 20, 30);
        w.draw = [&](ui_toolkit::Ui& ui) { count_label(count, color)(ui); };
        w.frames(2);
        std::vector<ui_toolkit::testing::PaintedLabel> keep;
        const std::string digits = std::to_string(count);
        const auto* label = catalog_label_starting(w, digits, keep);
        ASSERT_NE(label, nullptr) << digits;
        // The label was found by its prefix only, so the equality is what rules out text after the
        // digits.
        EXPECT_EQ(label->text, digits);
        EXPECT_FALSE(label->elided);
    }
}

TEST(CatalogPieces, StorageNoticeWidthKeepsItsBounds) {
    // The values fit the given width less 48, held between 120 and 520: 167 gives 119 and is
    // raised to 120, 400 gives 352, and 3000 is cut to 520.
    EXPECT_EQ(storage_notice_width(100), 120);
    EXPECT_EQ(storage_notice_width(167), 120);
    EXPECT_EQ(storage_notice_width(400), 352);
    EXPECT_EQ(storage_notice_width(3000), 520);
    // Here 54 is taken off, 200 - 54 = 146, and a card narrower than that gives 0 rather than a
    // negative width.
    EXPECT_EQ(catalog_ghost_title_width(200), 146);
    EXPECT_EQ(catalog_ghost_title_width(30), 0);
    // A card's 14 points; a list row's ghost (22 to 30 high) centres its
    // 18-point icon and its line.
    EXPECT_FLOAT_EQ(catalog_ghost_inset(96, 18), 14);
    // Half the spare height, (46 - 18) / 2, just reaches the upper bound of 14 here. A height of
    // 26 gives 4, 22 with a 17-point item gives 2.5, and 12 would give -3, which is raised to 0.
    EXPECT_FLOAT_EQ(catalog_ghost_inset(46, 18), 14);
    EXPECT_FLOAT_EQ(catalog_ghost_inset(26, 18), 4);
    EXPECT_FLOAT_EQ(catalog_ghost_inset(22, 17), 2.5f);
    EXPECT_FLOAT_EQ(catalog_ghost_inset(12, 18), 0) << "never above the top";
}

TEST(CatalogPieces, StorageNoticeShowsTitleAndTheWholeReasonInItsBox) {
    const std::string reason = "vault.json: permission denied while writing the backup file beside it";
    // 150 puts the box at its lower bound of 120, where the reason needs several lines; 1400 puts
    // it at the upper bound of 520.
    for (const float width : {150.0f, 1400.0f}) {
        DialogWindow w({width, 500});
        w.draw = [&](ui_toolkit::Ui& ui) { storage_unwritable_notice(ui, reason); };
        w.frames(3);
        std::vector<ui_toolkit::testing::PaintedLabel> keep;
        const auto* title = catalog_label_starting(w, "저장소를 쓸 수 없음", keep);
        ASSERT_NE(title, nullptr) << width;
        EXPECT_NEAR(title->rect.center().x, width / 2, 1) << "centred";
        std::string shown;
        // Each side starts at the opposite edge, so the first label of the reason sets both.
        float left = width, right = 0;
        for (const auto& label : catalog_labels(w)) {
            // Leaves the title out; the reason starts no line with this word, so none of its text
            // is lost.
            if (label.text.starts_with("저장소")) continue;
            shown += label.text;
            left = std::min(left, label.rect.min.x);
            right = std::max(right, label.rect.max.x);
        }
        // Spaces and newlines may differ where a line is broken, so both texts are compared
        // without them: what counts is that no other character is missing or doubled.
        std::string compact_reason = reason, compact_shown = shown;
        std::erase(compact_reason, ' ');
        std::erase(compact_shown, ' ');
        std::erase(compact_shown, '\n');
        EXPECT_EQ(compact_shown, compact_reason) << width;
        const float box = storage_notice_width(width);
        // The text keeps 12 clear of each side of the centred box: at 1400 the box runs from 440
        // to 960 and the text has to stay within 452 to 948.
        EXPECT_GE(left, width / 2 - box / 2 + 12) << width;
        EXPECT_LE(right, width / 2 + box / 2 - 12) << width;
        if (width > 1000) w.shoot("storage-unwritable-notice");
    }
}

TEST(CatalogPieces, DragGhostFollowsThePointerWithItsTitleCut) {
    DialogWindow w({800, 500});
    w.draw = [&](ui_toolkit::Ui& ui) { draw_catalog_drag_ghost(ui); };
    w.frames(1);
    vorlinth_app_widgets::set_catalog_drag_outline(w.app->context(),
                                                   {.title = "a very long host name that cannot fit on the card at all",
                                                    .card = {{100, 100}, {300, 180}},
                                                    .grab_offset = {20, 10}});
    w.frames(1);
    EXPECT_TRUE(catalog_labels(w).empty()) << "nothing while the button is up";
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{{150, 120}});
    w.app->input(w.window)->push(ui_toolkit::PointerButtonEvent{.pos = {150, 120}, .pressed = true});
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{{420, 300}});
    w.frames(1);
    auto labels = catalog_labels(w);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_TRUE(labels[0].elided);
    EXPECT_TRUE(labels[0].text.ends_with("\u2026"));
    // The ghost's left edge is the pointer less the grab offset, 420 - 20 = 400, and the title
    // starts 40 further in. Its width is bounded by the 146 that a card 200 wide allows.
    EXPECT_NEAR(labels[0].rect.min.x, 420 - 20 + 40, 0.5);
    EXPECT_LE(labels[0].rect.width(), catalog_ghost_title_width(200) + 0.5f);
    w.shoot("catalog-drag-ghost");
    w.app->input(w.window)->push(ui_toolkit::PointerButtonEvent{.pos = {420, 300}, .pressed = false});
    w.frames(1);
    EXPECT_TRUE(catalog_labels(w).empty()) << "gone once released";

    // A list row's ghost, 26 points high: its line stays inside it.
    vorlinth_app_widgets::clear_catalog_drag_outline(w.app->context());
    vorlinth_app_widgets::set_catalog_drag_outline(
        w.app->context(), {.title = "bravo", .card = {{100, 100}, {700, 126}}, .grab_offset = {300, 13}});
    w.app->input(w.window)->push(ui_toolkit::PointerButtonEvent{.pos = {420, 300}, .pressed = true});
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{{420, 310}});
    w.frames(1);
    labels = catalog_labels(w);
    ASSERT_EQ(labels.size(), 1u);
    // The row was grabbed 13 down, so with the pointer at 310 its ghost runs from 297 to 323.
    EXPECT_GE(labels[0].rect.min.y, 310 - 13) << "below the ghost's top";
    EXPECT_LE(labels[0].rect.max.y, 310 - 13 + 26) << "above the ghost's bottom";
    w.shoot("catalog-drag-ghost-row");
    w.app->input(w.window)->push(ui_toolkit::PointerButtonEvent{.pos = {420, 310}, .pressed = false});
    w.frames(1);
}

TEST(CatalogPieces, SerialInputGoesToAnOpenQueueAndAClosedOneSaysSo) {
    auto [sender, receiver] = vorlinth_sessions::bounded_queue<vorlinth_sessions::InputChunk>(4);
    std::optional<vorlinth_sessions::QueueSender<vorlinth_sessions::InputChunk>> input(std::move(sender));
    ASSERT_TRUE(send_serial_input(input, "ls\r").has_value());
    const auto chunk = receiver.try_receive();
    ASSERT_TRUE(chunk.has_value());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk->data()), chunk->size()), "ls\r");
    { auto gone = std::move(receiver); }
    // The receiver was moved into a local that ended at once, and that closes the queue; the
    // sender in input is still there, so the error comes from the missing reader.
    const auto closed = send_serial_input(input, "x");
    ASSERT_FALSE(closed.has_value());
    EXPECT_EQ(closed.error(), "시리얼 세션이 닫혔습니다");
    // No sender at all gives the same message as a closed queue.
    EXPECT_EQ(send_serial_input(std::nullopt, "x").error(), "시리얼 세션이 닫혔습니다");
}

}  // namespace
}  // namespace vorlinth_desktop
