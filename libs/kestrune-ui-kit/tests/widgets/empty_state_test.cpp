/*
 * Checks the panel shown in place of missing content, with its icon, title, message and up to two
 * action buttons, and the rectangular button those actions use. Most tests lay a panel out in a
 * given rectangle with fixed text metrics, then find its parts by their access labels and compare
 * positions worked out by hand. Clicks come back as the index of the action, in the frame that
 * handles them. The last test drives the button directly, without a panel, to check its focus
 * rules.
 */
#include "kestrune_ui_kit/widgets/empty_state.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;

// The fake engine (8 points a character, rows 16 high) keeping every job.
class EmptyStateText : public ui_toolkit::testing::FakeTextEngine {
public:
    // Holds the jobs of the latest frame in layout order: the title first, then the message if
    // there is one.
    std::vector<TextJob> jobs;
    std::shared_ptr<const ui_toolkit::Galley> layout(const TextJob& job) override {
        jobs.push_back(job);
        return FakeTextEngine::layout(job);
    }
};

struct EmptyStateFixture {
    ui_toolkit::testing::Harness h;
    std::shared_ptr<EmptyStateText> text = std::make_shared<EmptyStateText>();
    Palette palette = builtin_light_palette();
    ui_toolkit::FrameOutput out;
    std::vector<Rect> icon_squares;

    EmptyStateFixture() { h.ctx.set_text_engine(text); }
    std::optional<std::size_t> frame(const EmptyState& panel, Rect rect) {
        std::optional<std::size_t> clicked;
        text->jobs.clear();
        out = h.frame([&](Ui& ui) { clicked = empty_state(panel, ui, rect, palette); });
        return clicked;
    }
    // The pointer leads into the stored output, which the next frame replaces; copy what is needed
    // before drawing again.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : out.access)
            if (n.label == label) return &n;
        return nullptr;
    }
};

TEST(KitEmptyState, ActionsAreAtMostTwoAndTheTextWrapsBetween80And360) {
    EmptyState panel{.title = "None"};
    // The third action is dropped without an error and the first two are kept.
    panel.action("A", false).action("B", true).action("C", true);
    ASSERT_EQ(panel.actions.size(), 2u);
    EXPECT_EQ(panel.actions[1].label, "B");
    // The wrap width is the panel's less 32, held between 80 and 360: 300 gives 268, while 100
    // would give 68 and is raised to 80.
    EXPECT_FLOAT_EQ(empty_state_wrap_width(1000), 360);
    EXPECT_FLOAT_EQ(empty_state_wrap_width(100), 80);
    EXPECT_FLOAT_EQ(empty_state_wrap_width(300), 268);

    EmptyStateFixture f;
    f.frame({.title = "Nothing here", .message = "Add one"}, {{0, 0}, {1000, 600}});
    ASSERT_GE(f.text->jobs.size(), 2u);
    EXPECT_FLOAT_EQ(f.text->jobs[0].wrap_width, 360);
    EXPECT_EQ(f.text->jobs[0].align, ui_toolkit::TextAlign::Center);
    EXPECT_EQ(f.text->jobs[1].sections.at(0).format.color, f.palette.text_muted);
    EXPECT_FLOAT_EQ(f.text->jobs[1].sections.at(0).format.size, 12);
    // Title and message are announced as one label, joined by a full stop and a space.
    ASSERT_TRUE(f.node("Nothing here. Add one"));
}

TEST(KitEmptyState, CentredUnlessTheRectangleIsTooShortAndIconAndButtonsPlaced) {
    EmptyStateFixture f;
    // No icon, no actions: the title alone, centred.
    f.frame({.title = "Empty"}, {{0, 0}, {400, 300}});
    const auto* label = f.node("Empty");
    ASSERT_TRUE(label) << "without a message the label is the title alone";
    // Five characters are 40 by 16 points; around the centre (200, 150) that gives 180 to 220 and
    // 142 to 158.
    EXPECT_EQ(label->rect, Rect({180, 142}, {220, 158}));

    // Icon, title, message and two actions in a rectangle too short for
    // them: they start 8 under its top.
    Rect icon{};
    // The icon is a callback run while the panel is drawn, so its colour is checked inside it and
    // its rectangle is kept for later.
    EmptyState full{.title = "T", .message = "M", .icon = [&](ui_toolkit::Painter&, Rect r, Color c) {
                        icon = r;
                        EXPECT_EQ(c, f.palette.text_faint);
                    }};
    full.action("AA", false).action("B", true);
    // The second pair is the bottom right corner, not a size: the area is only 20 high. The
    // content needs 76 for icon and text, 14 of gap and 34 for the buttons, so centring it would
    // push its top out of the area.
    f.frame(full, {{0, 100}, {400, 120}});
    EXPECT_EQ(icon, Rect({185, 108}, {215, 138}));
    const auto* a = f.node("AA");
    const auto* b = f.node("B");
    ASSERT_TRUE(a && b);
    // Title 16 + message 4 + 16 after the icon's 40: the text ends at 184.
    EXPECT_FLOAT_EQ(a->rect.min.y, 184 + 14);
    EXPECT_FLOAT_EQ(a->rect.height(), 34);
    EXPECT_FLOAT_EQ(a->rect.width(), 16 + 24);
    EXPECT_FLOAT_EQ(b->rect.width(), 8 + 24);
    EXPECT_FLOAT_EQ(b->rect.min.x - a->rect.max.x, 8);
    // The buttons are 40 and 32 wide with 8 between them, 80 in all, so the row runs from 160 to
    // 240.
    EXPECT_FLOAT_EQ((a->rect.min.x + b->rect.max.x) / 2, 200) << "the row is centred";

    // The primary action's fill, then a click on it (the nodes go with the
    // next frame).
    const Rect primary = b->rect;
    bool primary_filled = false;
    for (const auto& shape : f.out.layers.at(0).shapes)
        if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape);
            r && r->rect == primary && r->fill == f.palette.accent_strong)
            primary_filled = true;
    EXPECT_TRUE(primary_filled);
    f.h.move(primary.center());
    f.frame(full, {{0, 100}, {400, 120}});
    f.h.click(primary.center());
    // The result is the index in the order the actions were added, so 1 is "B". The frame after it
    // must report nothing, or one click would run the action twice.
    EXPECT_EQ(f.frame(full, {{0, 100}, {400, 120}}), 1u);
    EXPECT_EQ(f.frame(full, {{0, 100}, {400, 120}}), std::nullopt);
}

TEST(KitEmptyState, TheSecondaryActionIsOutlinedInTheBorderAndItsHoverColours) {
    const Palette palette = builtin_light_palette();
    const RectButtonColors secondary = secondary_rect_button_colors(palette);
    EXPECT_EQ(secondary.fill, palette.bg_inset);
    EXPECT_EQ(secondary.hover_fill, palette.bg_hover);
    EXPECT_EQ(secondary.outline, palette.border);
    EXPECT_EQ(secondary.hover_outline, palette.border_strong);
    EXPECT_EQ(secondary.label, palette.text);
    const RectButtonColors primary = primary_rect_button_colors(palette);
    // Ties the hover fill to that of the ordinary primary button, so changing one without the
    // other fails here.
    EXPECT_EQ(primary.hover_fill, button_colors(widget_theme(palette), ButtonKind::Primary, true, true, false).fill);
    // An alpha of 0 means the primary button shows no outline.
    EXPECT_EQ(primary.outline.a, 0);

    // Drawn: the outline of the resting button, then the hover one.
    EmptyStateFixture f;
    EmptyState panel{.title = "T"};
    panel.action("Later", false);
    const Rect area{{0, 0}, {400, 300}};
    f.frame(panel, area);
    // The first frame exists to learn where the button is. The rectangle is copied because later
    // frames replace the nodes.
    const Rect button = f.node("Later")->rect;
    // Recognises the button by its exact rectangle. If nothing matches, the transparent result
    // differs from both expected colours and the check fails.
    const auto outline_of = [&] {
        for (const auto& shape : f.out.layers.at(0).shapes)
            if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape); r && r->rect == button)
                return r->stroke.color;
        return Color::transparent();
    };
    f.frame(panel, area);
    EXPECT_EQ(outline_of(), palette.border);
    f.h.move(button.center());
    f.frame(panel, area);
    f.frame(panel, area);
    EXPECT_EQ(outline_of(), palette.border_strong);
}

TEST(KitEmptyState, AFocusedRectButtonTakesEnterAndAnUnfocusableOneNoFocus) {
    ui_toolkit::testing::Harness h;
    h.ctx.set_text_engine(std::make_shared<ui_toolkit::testing::FakeTextEngine>());
    const Palette palette = builtin_dark_palette();
    const ui_toolkit::Id id = ui_toolkit::Id::from("rect");
    ui_toolkit::Response r;
    // The id stays the same in every call, so focus and input belong to one button even as the
    // focusable flag changes.
    const auto show = [&](bool focusable) {
        return h.frame([&](Ui& ui) {
            r = rect_button(ui, {{10, 10}, {90, 44}}, id, primary_rect_button_colors(palette), "Go", focusable);
        });
    };
    // Focus moves in the frame the Tab asks for after its own.
    show(false);
    h.key(ui_toolkit::Key::Tab);
    show(false);
    show(false);
    EXPECT_FALSE(r.has_focus);
    show(true);
    // The earlier Tab gave this button no focus, so a new one is needed now that it accepts it.
    h.key(ui_toolkit::Key::Tab);
    show(true);
    show(true);
    ASSERT_TRUE(r.has_focus);
    h.key(ui_toolkit::Key::Enter);
    show(true);
    EXPECT_TRUE(r.clicked);
}

}  // namespace
}  // namespace kestrune_ui_kit
