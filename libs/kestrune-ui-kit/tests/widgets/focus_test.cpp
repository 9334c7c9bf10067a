/*
 * Tests keyboard focus in the kit: autofocus, whether Enter submits a dialog, the ring around the
 * focused widget, and drawing into a region saved earlier. The functions share facts kept in the
 * context, such as text editor marks and ring radii under widget ids and a keyboard-mode flag.
 * Order within a frame therefore matters: keyboard mode is updated before the widgets, and the
 * ring is painted after them. Some focus changes and marks are read a frame after they are made,
 * so several tests run an extra frame before checking.
 */
#include "kestrune_ui_kit/widgets/focus.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::Sense;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// was_shown answers true once per showing: to the very first call, or to the first one after a
// frame without a call. A second call in the same frame already gets false, so a caller that needs
// the answer twice must keep it.
TEST(FocusShown, FirstFrameOfEachShowing) {
    ui_toolkit::testing::Harness h;
    const Id dialog = Id::from("dialog");
    std::vector<bool> seen;
    auto show = [&](int calls) {
        h.frame([&](Ui& ui) {
            for (int i = 0; i < calls; ++i)
                seen.push_back(focus::was_shown(ui, dialog));
        });
    };
    show(1);
    show(1);
    show(0);  // left undrawn for a whole frame
    show(2);  // a new showing, asked twice
    show(1);
    // In order: shown, still there, nothing from the skipped frame, a new showing and its repeat,
    // still there.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, false}));
}

// Autofocus gives the focus once and then leaves it alone, so a user who moves to another field
// isn't pulled back.
TEST(FocusAutofocus, OnlyInTheFirstFrameTheFieldIsEnabled) {
    ui_toolkit::testing::Harness h;
    const Id field = Id::from("field"), other = Id::from("other");
    bool enabled = true;
    bool move_to_other = false;
    auto frame = [&] {
        h.frame([&](Ui& ui) {
            // While disabled the field senses hovering only and can't take the focus.
            auto f = ui.interact({{0, 0}, {100, 20}}, field, enabled ? Sense::focusable() : Sense::hover_only());
            focus::autofocus(ui, f, enabled);
            ui.interact({{0, 30}, {100, 50}}, other, Sense::focusable());
            // The exchange resets the flag, so the move is requested in one frame and the frame
            // after it shows whether autofocus interferes.
            if (std::exchange(move_to_other, false)) ui.request_focus(other);
        });
    };
    frame();
    EXPECT_EQ(h.window.focus.focused(), field);
    move_to_other = true;  // the user moves on inside the open dialog
    frame();
    frame();
    EXPECT_EQ(h.window.focus.focused(), other);

    // A field shown disabled takes the focus once it is enabled.
    ui_toolkit::testing::Harness later;
    // The second harness has its own context, so the same field id starts with no memory of the
    // focus given above.
    enabled = false;
    auto frame_later = [&] {
        later.frame([&](Ui& ui) {
            auto f = ui.interact({{0, 0}, {100, 20}}, field, enabled ? Sense::focusable() : Sense::hover_only());
            focus::autofocus(ui, f, enabled);
        });
    };
    // Two disabled frames pass to show that they don't use up the one chance to take the focus.
    frame_later();
    frame_later();
    EXPECT_EQ(later.window.focus.focused(), std::nullopt);
    enabled = true;
    frame_later();
    EXPECT_EQ(later.window.focus.focused(), field);
}

TEST(DialogEnterSubmits, ByWhatHasFocus) {
    enum class Focused { Nothing, Button, Multiline, SingleLine };
    struct Case {
        const char* name;
        Focused focused;
        bool option;
        bool submits;
    };
    const Case cases[] = {
        {"nothing focused", Focused::Nothing, true, true},
        {"a button", Focused::Button, true, false},
        {"a multiline editor", Focused::Multiline, true, false},
        {"a single-line field", Focused::SingleLine, true, true},
        {"option off", Focused::Nothing, false, false},
    };
    for (const Case& c : cases) {
        ui_toolkit::testing::Harness h;
        const Id widget = Id::from("widget");
        bool submitted = false, left_for_widgets = false;
        // With ask false the frame only sets the scene: the widget gets its marks and the focus.
        // With ask true, enter_submits runs before the widget is drawn, so it has to judge by what
        // the previous frame left behind.
        auto frame = [&](bool ask) {
            h.frame([&](Ui& ui) {
                if (ask) submitted = dialog::enter_submits(ui, c.option);
                if (c.focused != Focused::Nothing) {
                    ui.interact({{0, 0}, {100, 20}}, widget, Sense::focusable());
                    // The marks tell the cases apart: a button has none, a single-line field has
                    // one, a multiline editor has both.
                    if (c.focused != Focused::Button) focus::mark_text_editor(ui.ctx(), widget);
                    if (c.focused == Focused::Multiline) focus::mark_multiline(ui.ctx(), widget);
                    ui.request_focus(widget);
                }
                // Trying to consume the key last reveals whether enter_submits took it.
                if (ask) left_for_widgets = ui.consume_key({}, Key::Enter);
            });
        };
        frame(false);
        // Queued after the first frame, so the focus is in place when the key arrives.
        h.key(Key::Enter);
        frame(true);
        EXPECT_EQ(submitted, c.submits) << c.name;
        // Enter goes to one side only: a dialog that submits takes it, otherwise it is left for
        // the button or editor.
        EXPECT_EQ(left_for_widgets, !c.submits) << c.name;
    }
    // Every plain Enter of the frame is taken; a modified one stays.
    ui_toolkit::testing::Harness h;
    h.key(Key::Enter);
    h.key(Key::Enter);
    h.key(Key::Enter, ui_toolkit::Modifiers::with_shift());
    bool submitted = false, plain_left = true, shifted_left = false;
    h.frame([&](Ui& ui) {
        // One call takes both plain presses, so the second can't set off a widget after the dialog
        // has submitted. The match on modifiers is exact, which is why Shift+Enter remains.
        submitted = dialog::enter_submits(ui, true);
        plain_left = ui.consume_key({}, Key::Enter);
        shifted_left = ui.consume_key(ui_toolkit::Modifiers::with_shift(), Key::Enter);
    });
    EXPECT_TRUE(submitted);
    EXPECT_FALSE(plain_left);
    EXPECT_TRUE(shifted_left);
}

// Four focusable widgets: a kit button (radius 6), a bare widget (none), a
// widget with radius 10 and a text field; the frame ends with the ring.
struct RingFixture {
    ui_toolkit::testing::Harness h;
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    const Id button = Id::from("button"), bare = Id::from("bare"), round = Id::from("round"), field = Id::from("field");
    // Lets painted() pick the ring out of the other shapes by its stroke colour.
    const Color ring_colour = Color::rgb(255, 0, 0);
    std::optional<focus::FocusRing> ring;
    ui_toolkit::FrameOutput out;

    void frame() {
        out = h.frame([&](Ui& ui) {
            // Runs before the widgets, while the ring comes after them, since it relies on the
            // rectangles and radii they leave and has to lie on top.
            focus::update_keyboard_mode(ui);
            button_in_rect(ui, {{20, 20}, {120, 54}}, button, theme, ButtonKind::Secondary, "Save", true);
            // Tab follows the order in which the widgets are drawn: button, bare, round, field.
            ui.interact({{20, 70}, {120, 90}}, bare, Sense::focusable());
            ui.interact({{20, 100}, {120, 120}}, round, Sense::focusable());
            focus::remember_radius(ui.ctx(), round, 10);
            ui.interact({{20, 130}, {220, 154}}, field, Sense::focusable());
            focus::mark_text_editor(ui.ctx(), field);
            // Read just before painting, so a test can compare the computed geometry with the
            // shape that was drawn.
            ring = focus::ring_geometry(ui);
            focus::paint_ring(ui, ring_colour);
        });
    }
    // The ring's shape as painted, if any.
    std::optional<ui_toolkit::ClippedShape> painted() const {
        for (const auto& layer : out.layers)
            for (const auto& s : layer.shapes)
                if (auto* r = std::get_if<ui_toolkit::RectShape>(&s.shape); r && r->stroke.color == ring_colour)
                    return s;
        return std::nullopt;
    }
};

TEST(FocusRing, FollowsTabUntilAPointerPress) {
    RingFixture f;
    f.frame();
    f.h.window.focus.request(f.button);
    f.frame();
    EXPECT_EQ(f.ring, std::nullopt);  // focused, but no key was pressed yet
    EXPECT_FALSE(f.painted());

    struct Step {
        Rect widget;
        float radius;
    };
    // The ring's radius is the widget's plus 2; with none remembered it comes out as 8, the same
    // as for a radius of 6.
    const Step steps[] = {
        {{{20, 70}, {120, 90}}, 8},     // none remembered
        {{{20, 100}, {120, 120}}, 12},  // its own 10, plus 2
    };
    for (const Step& s : steps) {
        // The first Tab goes from the button to the bare widget, the second on to the round one.
        f.h.key(Key::Tab);
        f.frame();
        f.frame();  // the frame the Tab asked for
        ASSERT_TRUE(f.ring);
        EXPECT_EQ(f.ring->rect, s.widget.expand(4));
        EXPECT_EQ(f.ring->radius, s.radius);
        const auto shape = f.painted();
        ASSERT_TRUE(shape);
        const auto& r = std::get<ui_toolkit::RectShape>(shape->shape);
        EXPECT_EQ(r.rect, s.widget.expand(4));
        EXPECT_EQ(r.radius, s.radius);
        EXPECT_EQ(r.stroke.width, 2);
        EXPECT_EQ(r.fill, Color::transparent());
        EXPECT_EQ(shape->clip, Rect({0, 0}, {800, 600}).expand(2));  // the widget's clip, grown by 2
    }
    // Back to the button with Shift+Tab twice: its radius 6 gives 8.
    f.h.key(Key::Tab, ui_toolkit::Modifiers::with_shift());
    f.h.key(Key::Tab, ui_toolkit::Modifiers::with_shift());
    // Both presses are handled together and move the focus two widgets back. The button's {20, 20}
    // to {120, 54}, grown by 4, gives the rectangle below.
    f.frame();
    f.frame();
    ASSERT_TRUE(f.ring);
    EXPECT_EQ(f.ring->rect, Rect({16, 16}, {124, 58}));
    EXPECT_EQ(f.ring->radius, 8);

    // Moving the pointer keeps it; a press anywhere hides it until the next Tab.
    f.h.move({400, 400});
    f.frame();
    EXPECT_TRUE(f.ring);
    // This point lies in the gap between the button, which ends at 54, and the bare widget, which
    // starts at 70: a press hides the ring without hitting a widget.
    f.h.click({20, 60});
    f.frame();
    EXPECT_FALSE(f.ring);
    EXPECT_FALSE(f.painted());
    // Moving the focus from code doesn't turn keyboard mode back on.
    f.h.window.focus.request(f.bare);
    f.frame();
    EXPECT_FALSE(f.ring);

    // A text field is never ringed.
    f.h.window.focus.request(f.field);
    f.h.key(Key::Escape);
    f.frame();
    // Escape is a key press too, but it doesn't switch keyboard mode on.
    EXPECT_FALSE(focus::keyboard_mode(f.h.ctx));
    f.h.queue.push(ui_toolkit::KeyEvent{Key::Tab, {}, true, false});
    f.h.window.focus.request(f.round);  // Tab from the widget before the field lands on it
    f.frame();
    f.frame();
    EXPECT_TRUE(focus::keyboard_mode(f.h.ctx));
    // With the mode on and the focus on the field, its text editor mark is what keeps the ring
    // away.
    EXPECT_EQ(f.h.window.focus.focused(), f.field);
    EXPECT_FALSE(f.ring);
    EXPECT_FALSE(f.painted());
}

TEST(FocusRing, TabWinsOverAPressInTheSameFrame) {
    ui_toolkit::testing::Harness h;
    // The press is queued ahead of the Tab and both reach the same frame, where the Tab decides.
    h.click({5, 5});
    h.queue.push(ui_toolkit::KeyEvent{Key::Tab, {}, true, false});
    h.frame([](Ui& ui) { focus::update_keyboard_mode(ui); });
    EXPECT_TRUE(focus::keyboard_mode(h.ctx));
    focus::set_keyboard_mode(h.ctx, false);  // the terminal view turns it off itself
    EXPECT_FALSE(focus::keyboard_mode(h.ctx));
}

TEST(FocusSlot, DrawsIntoTheSavedRegionClippedToItsClip) {
    ui_toolkit::testing::Harness h;
    focus::FocusSlot saved;
    Id content_id;
    Rect content_max, content_clip;
    auto out = h.frame([&](Ui& ui) {
        const Rect panel{{0, 500}, {800, 600}};
        // capture_slot notes the panel's id, region and clip from inside it, so slot can draw
        // there after the panel itself is finished.
        ui.child(panel, Id::from("status"), [&](Ui& inner) { saved = focus::capture_slot(inner); });
        // Later in the frame, from the root region.
        focus::slot(saved, ui, [&](Ui& inner) {
            content_id = inner.id();
            content_max = inner.max_rect();
            content_clip = inner.clip_rect();
            // Reaches 50 points past the panel above and below, which leaves it to the clip to
            // hold the drawing to 500 to 600.
            inner.painter().rect({{0, 450}, {800, 650}}, 0, Color::rgb(1, 2, 3));
        });
    });
    EXPECT_EQ(saved.id, Id::from("status"));
    // The content's id is derived from the saved one, which keeps it apart from the panel's own.
    EXPECT_EQ(content_id, Id::from("status").with("kestrune_ui_kit::focus::slot"));
    EXPECT_EQ(content_max, Rect({0, 500}, {800, 600}));
    EXPECT_EQ(content_clip, Rect({0, 500}, {800, 600}));
    // Still a single layer: the content joins the existing one and doesn't float above it.
    ASSERT_EQ(out.layers.size(), 1u);
    EXPECT_EQ(out.layers[0].shapes.back().clip, Rect({0, 500}, {800, 600}));

    // The clip is the saved one even where it is smaller than the region.
    focus::FocusSlot narrow{Id::from("rail"), {{0, 0}, {300, 600}}, {{0, 0}, {200, 600}}};
    // This slot is built by hand, and no region with its id is drawn in the frame. The painted
    // rectangle is 300 wide but is cut at the clip's 200.
    out = h.frame([&](Ui& ui) {
        focus::slot(narrow, ui, [&](Ui& inner) { inner.painter().rect({{0, 0}, {300, 100}}, 0, Color::rgb(1, 2, 3)); });
    });
    EXPECT_EQ(out.layers[0].shapes.back().clip, Rect({0, 0}, {200, 600}));
}

TEST(FocusFacts, RadiusAndMarksDefaultToAbsent) {
    ui_toolkit::Context ctx;
    const Id id = Id::from("w");
    // No frame has run on this context. Absent entries read as no radius or as false, so a widget
    // that registered nothing needs no special case.
    EXPECT_EQ(focus::ring_radius(ctx, id), std::nullopt);
    EXPECT_FALSE(focus::is_multiline(ctx, id));
    EXPECT_FALSE(focus::is_text_editor(ctx, id));
    EXPECT_FALSE(focus::keyboard_mode(ctx));
    focus::remember_radius(ctx, id, 4.5f);
    focus::mark_multiline(ctx, id);
    EXPECT_EQ(focus::ring_radius(ctx, id), 4.5f);
    EXPECT_TRUE(focus::is_multiline(ctx, id));
    EXPECT_EQ(focus::ring_radius(ctx, Id::from("other")), std::nullopt);
    // The keys are the widget's id salted with the module's paths.
    EXPECT_NE(ctx.memory().get<float>(id.with("kestrune_ui_kit::focus::radius")), nullptr);
}

}  // namespace
}  // namespace kestrune_ui_kit
