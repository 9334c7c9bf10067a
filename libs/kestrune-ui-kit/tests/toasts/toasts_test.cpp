/*
 * Tests the toast queue and the stack of cards drawn from it: how entries merge, get evicted and
 * expire, where the cards sit and what a click on them yields. Tests of pushing work on the queue
 * alone, while the rest run frames in a harness with fake text, where time and text sizes are
 * exact. Input is queued before a frame and its effect is read from that frame's result, so the
 * order of clicks, moves and frames matters. The later tests skip the queue and hand views
 * straight to the layout and drawing functions.
 */
#include "kestrune_ui_kit/toasts/toasts.hpp"

#include "kestrune_ui_kit/toasts/toast_clearance.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Vec2;

// Keeps what the latest frame returned and where it put the stack, so that a test can aim the
// pointer at a card for the next frame.
struct ToastFixture {
    ui_toolkit::testing::Harness h;
    Toasts toasts;
    std::uint8_t last = no_toast_action;
    ui_toolkit::Rect stack{};

    ToastFixture() { h.now = 100.0 - 1.0 / 60; }
    // One frame at time `t`.
    std::uint8_t frame_at(double t, float extra_bottom = 0) {
        // The harness advances its clock by a sixtieth of a second for a frame, so it is set back
        // by that much to make the frame run at `t` itself.
        h.now = t - 1.0 / 60;
        h.frame([&](ui_toolkit::Ui& ui) { last = toasts.show(ui, extra_bottom); });
        // With no rectangle recorded for the layer, `stack` becomes an empty rectangle instead of
        // keeping an old position.
        stack = h.window.layers.last_rect(ui_toolkit::Id::from("kestrune_ui_kit::toasts")).value_or(ui_toolkit::Rect{});
        return last;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const Toast& t : toasts.items())
            out.push_back(t.message);
        return out;
    }
};

TEST(Toasts, AKeyIsPartOfAToastsIdentityAndPushKeyedGivesTheId) {
    Toasts t;
    t.push(ToastLevel::Error, "failed", "");
    const std::uint64_t keyed = t.push_keyed(ToastLevel::Error, "failed", "", "dialog");
    ASSERT_EQ(t.items().size(), 2u) << "the same text under a key is another toast";
    EXPECT_EQ(t.items().back().id, keyed);
    EXPECT_EQ(t.items().back().key, "dialog");
    // Puts another toast last, so the check after the repeat shows that the repeat moved the keyed
    // toast to the end again.
    t.push(ToastLevel::Info, "later", "");
    EXPECT_EQ(t.push_keyed(ToastLevel::Error, "failed", "", "dialog"), keyed) << "a repeat keeps its id";
    EXPECT_EQ(t.items().back().id, keyed);
    EXPECT_EQ(t.items().size(), 3u);
    EXPECT_NE(t.push_keyed(ToastLevel::Error, "failed", "", "other"), keyed);
}

TEST(Toasts, PushRefreshesDuplicatesAndEvictsTheLowestLevel) {
    Toasts t;
    t.push(ToastLevel::Info, "saved", "a");
    t.push(ToastLevel::Error, "failed", "");
    // Level, message and detail all match the first toast, so it is moved behind "failed" and no
    // third entry appears.
    t.push(ToastLevel::Info, "saved", "a");
    ASSERT_EQ(t.items().size(), 2u);
    EXPECT_EQ(t.items().back().message, "saved");
    EXPECT_EQ(t.items().back().id, 0u) << "a repeat keeps its id";
    t.push(ToastLevel::Error, "saved", "a");  // the level is part of the identity
    EXPECT_EQ(t.items().size(), 3u);

    Toasts errors;
    // Four entries fill the queue; each push after this one has to evict something.
    for (int i = 0; i < 4; ++i)
        errors.push(ToastLevel::Error, "e" + std::to_string(i), "");
    // The level counts before the age: the newcomer has the lowest level of the five and goes at
    // once, though it is the newest.
    errors.push(ToastLevel::Info, "new info", "");
    ASSERT_EQ(errors.items().size(), 4u);
    EXPECT_EQ(errors.items().front().message, "e0");
    EXPECT_EQ(errors.items().back().message, "e3") << "the new information toast evicts itself";
    errors.push(ToastLevel::Error, "e4", "");
    EXPECT_EQ(errors.items().front().message, "e1") << "a fifth error evicts the oldest";

    Toasts mixed;
    mixed.push(ToastLevel::Info, "i1", "");
    mixed.push(ToastLevel::Success, "s", "");
    mixed.push(ToastLevel::Info, "i2", "");
    mixed.push(ToastLevel::Warning, "w", "");
    // The fifth push. "i1" and "i2" share the lowest level, so the older one, "i1", goes, and the
    // others keep their order.
    mixed.push(ToastLevel::Warning, "w2", "");
    std::vector<std::string> left;
    for (const Toast& x : mixed.items())
        left.push_back(x.message);
    EXPECT_EQ(left, (std::vector<std::string>{"s", "i2", "w", "w2"}));

    Toasts actions;
    actions.push_action(ToastLevel::Info, "m", "", "Undo", 1);
    actions.push_action(ToastLevel::Info, "m", "", "Undo", 2);
    // Codes 1 and 2 make two toasts and the text action a third; the second text "x" equals the
    // first and merges with it.
    actions.push(ToastLevel::Info, "m", "", "Undo", toast_action::Text{"x"});
    actions.push(ToastLevel::Info, "m", "", "Undo", toast_action::Text{"x"});
    EXPECT_EQ(actions.items().size(), 3u) << "actions compare by kind and value";
}

TEST(Toasts, InformationExpiresUnlessHoveredErrorsStay) {
    ToastFixture f;
    f.toasts.push(ToastLevel::Success, "done", "");
    f.toasts.push(ToastLevel::Error, "broken", "");
    f.frame_at(100.0);
    // The lifetime counts from the first frame that shows the toast, not from the push.
    EXPECT_EQ(f.toasts.items().front().shown_at, 100.0);
    f.frame_at(103.9);
    EXPECT_EQ(f.messages().size(), 2u);
    // The age is now exactly 4 s, and that already counts as expired; at 103.9 the toast was still
    // there.
    f.frame_at(104.0);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"broken"});
    f.frame_at(700.0);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"broken"}) << "errors stay";

    // A repeat pushed while shown restarts from its next frame.
    f.toasts.push(ToastLevel::Info, "copied", "");
    f.frame_at(701.0);
    f.frame_at(703.0);
    // First shown at 701, this toast would go at 705. The repeat restarts it at the 704 frame, so
    // it is still there at 707.5 and gone at 708.
    f.toasts.push(ToastLevel::Info, "copied", "");
    f.frame_at(704.0);
    f.frame_at(707.5);
    EXPECT_EQ(f.messages().back(), "copied");
    f.frame_at(708.0);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"broken"});

    // The pointer resting on the card holds its countdown.
    f.toasts.push(ToastLevel::Info, "held", "");
    f.frame_at(800.0);
    f.frame_at(800.5);
    ASSERT_EQ(f.toasts.items().back().message, "held");
    // 40 points left of and 10 above the stack's lower right corner. The error card is still shown
    // as well, so the point has to be taken from the bottom.
    f.h.move(f.stack.max - Vec2{40, 10});  // inside the newest (bottom) card
    // Twelve seconds under the pointer, three times the normal life of 4 s.
    for (double t = 801; t <= 812; t += 1)
        f.frame_at(t);
    EXPECT_EQ(f.messages().back(), "held");
    f.h.move({5, 5});
    f.frame_at(813);
    // 4.5 s after the pointer left, which is enough whether the countdown resumes or starts over.
    f.frame_at(817.5);
    EXPECT_EQ(f.messages(), std::vector<std::string>{"broken"});
}

TEST(Toasts, ActionCodeCloseButtonAndPlacement) {
    ToastFixture f;
    // The negative extra does not lower the stack: the 42 points checked below are the same as
    // with an extra of 0 in the region test.
    f.frame_at(10.0, -20);
    f.toasts.push_action(ToastLevel::Warning, "update ready", "", "Restart", 7);
    f.frame_at(10.1, -20);
    // No status panel: 34 + 8 above the bottom edge, 12 from the right.
    EXPECT_FLOAT_EQ(f.stack.max.y, 600 - 42);
    EXPECT_FLOAT_EQ(f.stack.max.x, 800 - 12);
    f.frame_at(10.2, -20);
    const ui_toolkit::Rect card = f.stack;
    // The action button sits under the message, 37 points from the card's left.
    f.h.click(card.min + Vec2{45, 45});
    // The code is returned by the one frame that handles the click. The toast is removed with it,
    // and the next frame reports no action again.
    EXPECT_EQ(f.frame_at(10.3, -20), 7);
    EXPECT_TRUE(f.toasts.items().empty());
    EXPECT_EQ(f.frame_at(10.4, -20), no_toast_action);

    f.toasts.push(ToastLevel::Error, "lost", "details");
    f.frame_at(11.0);
    f.frame_at(11.1);
    // The button spans 9 to 33 points from the card's right edge and 7 to 31 from its top, so 22
    // and 20 fall near its middle.
    f.h.click({f.stack.max.x - 22, f.stack.min.y + 20});  // the close button, top right
    EXPECT_EQ(f.frame_at(11.2), no_toast_action);
    EXPECT_TRUE(f.toasts.items().empty());

    // A click on the card's body dismisses it like the close button.
    f.toasts.push(ToastLevel::Warning, "body", "");
    f.frame_at(12.0);
    f.frame_at(12.1);
    // On a card 340 wide the close button starts at 307, so 100 is well clear of it.
    f.h.click(f.stack.min + Vec2{100, 20});
    EXPECT_EQ(f.frame_at(12.2), no_toast_action);
    EXPECT_TRUE(f.toasts.items().empty());
}

// The cases share one queue and run in order: the third depends on the second having set a region
// in the frame before it. An error is used because it does not expire while they run.
TEST(Toasts, ARegionKeptClearMovesTheStackLeftOfItForItsFrameOnly) {
    ToastFixture f;
    f.toasts.push(ToastLevel::Error, "saved", "");
    struct Case {
        const char* name;
        std::optional<ui_toolkit::Rect> clear_of;
        float right;
    } cases[] = {
        {"none: 12 from the right edge", std::nullopt, 800 - 12},
        {"a side panel: 12 left of it", ui_toolkit::Rect{{500, 40}, {800, 560}}, 500 - 12},
        {"the last frame's panel is gone", std::nullopt, 800 - 12},
        {"too wide a panel: kept on the screen", ui_toolkit::Rect{{100, 40}, {800, 560}}, 12 + 340},
        {"a panel short of the right edge", ui_toolkit::Rect{{700, 40}, {790, 560}}, 700 - 12},
    };
    double t = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.h.now = (t += 0.5) - 1.0 / 60;
        f.h.frame([&](ui_toolkit::Ui& ui) {
            // The region must be given in the same frame and before `show`, which places the
            // stack.
            if (c.clear_of) toast::keep_clear_of(ui.ctx(), *c.clear_of);
            f.toasts.show(ui, 0);
        });
        const auto stack = f.h.window.layers.last_rect(ui_toolkit::Id::from("kestrune_ui_kit::toasts"));
        ASSERT_TRUE(stack);
        // For the panel starting at 100, the rule of 12 to the left would give a right edge of 88
        // and a left edge of -252. The left edge is held at 12 instead, so the right one is 12 +
        // 340 = 352, over the panel.
        EXPECT_FLOAT_EQ(stack->max.x, c.right);
        EXPECT_FLOAT_EQ(stack->max.y, 600 - 42) << "the bottom inset is the same";
        EXPECT_FLOAT_EQ(stack->width(), 340);
    }
}

TEST(ToastStack, WidthsOpacityAndLayout) {
    // The width is the screen less 12 on both sides, kept between 200 and 340: 300 gives 276, 150
    // would give 126 and is raised, 1920 is capped, and 224 lands exactly on the minimum.
    const std::pair<float, float> widths[] = {{300, 276}, {150, 200}, {1920, 340}, {224, 200}};
    for (const auto& [screen, card] : widths)
        EXPECT_FLOAT_EQ(toast::card_width(screen), card) << screen;

    // Level 0 fades in over 0.15 s, is on its way out at 3.9 s and gone at 4. Level 3 and pinned
    // views stay at full opacity however old they are. Reduced motion drops the fades but not the
    // expiry: opaque at age 0, gone at 4.
    struct Case {
        std::uint8_t level;
        bool pinned;
        double age;
        bool reduced;
        float low, high;  // bounds of the opacity
    } cases[] = {
        {0, false, 0.0, false, 0, 0},         {0, false, 0.075, false, 0.8f, 0.9f},
        {0, false, 1.0, false, 1, 1},         {0, false, 3.9, false, 0.5f, 0.99f},
        {1, false, 4.0, false, 0, 0},         {3, false, 600, false, 1, 1},
        {2, false, 0.2, false, 1, 1},         {0, true, 60, false, 1, 1},
        {0, false, 0.0, true, 1, 1},          {0, false, 4.0, true, 0, 0},
    };
    for (const auto& c : cases) {
        const toast::ToastView v{.message = "m", .shown_at = 10, .level = c.level, .pinned = c.pinned};
        const float t = toast::card_opacity(v, 10 + c.age, c.reduced);
        EXPECT_GE(t, c.low) << int(c.level) << " at " << c.age;
        EXPECT_LE(t, c.high) << int(c.level) << " at " << c.age;
    }

    // Fake text: rows 16 high, 8 points per byte.
    ui_toolkit::testing::Harness h;
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    h.frame([&](ui_toolkit::Ui& ui) {
        const auto plain = toast::layout_card(ui, theme, 300, {.message = "one line"});
        // The tallest candidate is 29, so the card is 29 + 11 = 40 high; a single row of text
        // alone would ask for only 27.
        EXPECT_FLOAT_EQ(plain.height, std::ceil(std::max({11.0f + 16, 11.0f + 16, 29.0f}) + 11));
        EXPECT_FALSE(plain.action);
        const auto detailed = toast::layout_card(ui, theme, 300, {.message = "m", .detail = "d"});
        EXPECT_FLOAT_EQ(detailed.detail_pos.y, 13 + 16);
        EXPECT_FLOAT_EQ(detailed.height, 13 + 16 + 16 + 11);
        // A hundred characters are 800 points wide in fake text, far over the 254 left on a card
        // of 300.
        const auto long_action =
            toast::layout_card(ui, theme, 300, {.action_label = std::string(100, 'x'), .message = "m"});
        ASSERT_TRUE(long_action.action);
        EXPECT_FLOAT_EQ(long_action.action->width(), 300 - 46) << "cut to the card";
        EXPECT_FLOAT_EQ(long_action.height, 29 + 34 + 11);
        // The close button is 24 points square, 9 from the right edge and 7 from the top, and a
        // long action label does not move it.
        EXPECT_EQ(long_action.close, (ui_toolkit::Rect{{267, 7}, {291, 31}}));
    });

    // No views: no area.
    h.frame([&](ui_toolkit::Ui& ui) {
        const auto r = toast::show_bottom_right(ui, 40, theme, {}, nullptr);
        EXPECT_FALSE(r.hovered);
        EXPECT_FALSE(r.click);
    });
    EXPECT_FALSE(h.window.layers.last_rect(ui_toolkit::Id::from("kestrune_ui_kit::toasts")));
}

TEST(ToastStack, ExpiredCardsTakeNoSpaceAndActionIsReported) {
    ui_toolkit::testing::Harness h;
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    // At time 10 the first view is past its 4 s and the second is 1 s old. Both are still passed
    // in, so skipping the expired one is up to the drawing function.
    std::vector<toast::ToastView> views = {
        {.message = "old", .shown_at = 0, .level = 0},
        {.action_label = std::string("Open"), .message = "act", .shown_at = 9, .level = 2},
    };
    toast::ToastStackResult r;
    auto frame = [&] {
        h.frame([&](ui_toolkit::Ui& ui) { r = toast::show_bottom_right(ui, 40, theme, views, nullptr); });
    };
    h.now = 10;
    frame();
    frame();
    const auto stack = *h.window.layers.last_rect(ui_toolkit::Id::from("kestrune_ui_kit::toasts"));
    EXPECT_FLOAT_EQ(stack.height(), 29 + 34 + 11) << "only the live card";
    EXPECT_FLOAT_EQ(stack.max.y, 600 - 40);
    EXPECT_FLOAT_EQ(stack.width(), 340);
    // The action adds 34 points below y 29, so 45 falls inside its row.
    h.click(stack.min + Vec2{45, 45});
    frame();
    ASSERT_TRUE(r.click);
    // The index is the position in the views passed in, not among the cards drawn: the only
    // visible card reports 1.
    EXPECT_EQ(*r.click, (std::pair<std::size_t, toast::ToastClick>{1, toast::ToastClick::Action}));
}

}  // namespace
}  // namespace kestrune_ui_kit
