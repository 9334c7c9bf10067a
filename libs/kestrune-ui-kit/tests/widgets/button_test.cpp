/*
 * Tests buttons at three depths: the pure colour rules, single buttons in a harness with fake
 * text, and whole scenes rendered to pixels. Harness tests queue pointer or key input, run one
 * frame, then read the response, the painted shapes and the recorded text jobs of that frame.
 * Check boxes, text jobs, form spacing and the focus ring are covered where buttons share a form
 * with them. The pixel test reuses one window for both themes and relies on its steps running in
 * order, since keyboard mode and focus carry over between frames.
 */
#include "kestrune_ui_kit/widgets/button.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/notices/notice_window.hpp"
#include "kestrune_ui_kit/widgets/check_box.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::TextJob;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// The fake text engine (8 points a character) that also keeps every job.
class RecordingText : public ui_toolkit::testing::FakeTextEngine {
public:
    std::vector<TextJob> jobs;
    std::shared_ptr<const ui_toolkit::Galley> layout(const TextJob& job) override {
        // Recorded before the base class lays the job out, so `jobs` keeps the order in which text
        // was requested.
        jobs.push_back(job);
        return FakeTextEngine::layout(job);
    }
};

// `text` is shared with the context, so what the buttons lay out can be read here. `out` holds the
// latest frame's output and is replaced by each call of `frame`.
struct ButtonFixture {
    ui_toolkit::testing::Harness h;
    std::shared_ptr<RecordingText> text = std::make_shared<RecordingText>();
    WidgetTheme theme = widget_theme(builtin_light_palette());
    ui_toolkit::FrameOutput out;

    // The engine has to be in place before the first frame, or the labels of that frame would not
    // be recorded.
    ButtonFixture() { h.ctx.set_text_engine(text); }
    ui_toolkit::Response frame(const std::function<ui_toolkit::Response(Ui&)>& body) {
        ui_toolkit::Response r;
        // Cleared for each frame, so that the colour read afterwards cannot come from an earlier
        // one.
        text->jobs.clear();
        out = h.frame([&](Ui& ui) { r = body(ui); });
        return r;
    }
    // The button's frame: the first rectangle painted.
    RectShape frame_shape() const { return std::get<RectShape>(out.layers.at(0).shapes.at(0).shape); }
    // Takes the last text laid out, so it holds only for frames in which the label comes last and
    // at least one text was laid out.
    Color label_colour() const { return text->jobs.back().sections.at(0).format.color; }
};

TEST(ButtonColors, ByKindAndState) {
    const WidgetTheme t = widget_theme(builtin_light_palette());
    WidgetTheme dark = widget_theme(builtin_dark_palette());
    const Color none = Color::transparent();
    struct Case {
        const char* name;
        const WidgetTheme& theme;
        ButtonKind kind;
        bool enabled, hovered, pressed;
        // In order: stroke width, stroke colour, fill and label colour. A width of 0 goes with an
        // empty stroke colour.
        ButtonColors expected;
    };
    // A primary button changes its fill on hover only; held down, it returns to the resting fill.
    // The disabled secondary row sets `hovered` as well, to show that being disabled wins.
    const Case cases[] = {
        {"primary", t, ButtonKind::Primary, true, false, false, {0, {}, t.accent_strong, t.on_accent}},
        {"primary hovered", t, ButtonKind::Primary, true, true, false, {0, {}, Color::rgb(30, 85, 152), t.on_accent}},
        {"primary held", t, ButtonKind::Primary, true, true, true, {0, {}, t.accent_strong, t.on_accent}},
        {"primary hovered, dark",
         dark,
         ButtonKind::Primary,
         true,
         true,
         false,
         {0, {}, mix(dark.accent_strong, dark.accent, 0.4f), dark.on_accent}},
        {"secondary", t, ButtonKind::Secondary, true, false, false, {1, t.border, t.surface, t.text}},
        {"secondary hovered", t, ButtonKind::Secondary, true, true, false, {1, t.border, t.hover, t.text}},
        {"secondary disabled",
         t,
         ButtonKind::Secondary,
         false,
         true,
         false,
         {1, mix(t.border, t.pressed, 0.5f), none, t.text_subtle}},
        {"ghost", t, ButtonKind::Ghost, true, false, false, {0, {}, none, t.text_muted}},
        {"ghost hovered", t, ButtonKind::Ghost, true, true, false, {0, {}, t.hover, t.text}},
        {"ghost disabled", t, ButtonKind::Ghost, false, false, false, {0, {}, none, t.text_subtle}},
        {"danger", t, ButtonKind::Danger, true, false, false, {1, t.danger, t.danger.faded(0.14f), t.danger}},
        {"danger hovered",
         t,
         ButtonKind::Danger,
         true,
         true,
         false,
         {1, t.danger, t.danger.faded(0.25f), t.danger}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(button_colors(c.theme, c.kind, c.enabled, c.hovered, c.pressed), c.expected) << c.name;
    // Hovered and pressed are both passed as true here: neither may change the colours of a
    // disabled button.
    EXPECT_EQ(button_colors_disabled(t, ButtonKind::Danger), button_colors(t, ButtonKind::Danger, false, true, true));
    // The stroke of a disabled button is the blend per channel, rounded.
    EXPECT_EQ(mix(Color::rgb(0xE6, 0xE8, 0xEE), Color::rgb(0xD5, 0xD9, 0xE1), 0.5f), Color::rgb(0xDE, 0xE1, 0xE8));
    // The colour channels are scaled together with the alpha: 0.14 * 255 = 35.7 is rounded to 36,
    // and red, green and blue shrink by the same share.
    EXPECT_EQ(t.danger.faded(0.14f), (Color{26, 8, 6, 36}));
}

TEST(Button, WidthsByKindLabelAndIcon) {
    // Draws nothing; for the width it only matters that there is an icon.
    const IconCallback icon = [](ui_toolkit::Painter&, Rect, Color) {};
    struct Case {
        ButtonKind kind;
        const char* label;
        bool with_icon;
        float width;
    };
    // The sums not written out: "OK" as a ghost with an icon is 16 + 22 + 16 = 54, and "Delete" is
    // 48 + 16 = 64. Danger is thus sized like a ghost here and is not raised to 72.
    const Case cases[] = {
        {ButtonKind::Primary, "OK", false, 72},              // 16 + 28 raised to the minimum
        {ButtonKind::Primary, "OK", true, 72},               // 16 + 44 as well
        {ButtonKind::Secondary, "Connect now", false, 116},  // 88 + 14 + 14
        {ButtonKind::Secondary, "Connect now", true, 132},   // 88 + 10 + 22 + 12
        {ButtonKind::Ghost, "OK", false, 32},                // the label plus 16, no minimum
        {ButtonKind::Ghost, "OK", true, 54},
        {ButtonKind::Danger, "Delete", false, 64},
    };
    for (const Case& c : cases) {
        ButtonFixture f;
        auto r = f.frame([&](Ui& ui) {
            // An empty callback stands for no icon, so no room is reserved for one.
            return button(ui, f.theme, c.kind, c.with_icon ? icon : IconCallback{}, c.label, true, 34);
        });
        EXPECT_EQ(r.rect.width(), c.width) << c.label << " kind " << int(c.kind) << " icon " << c.with_icon;
        EXPECT_EQ(r.rect.height(), 34);
    }
}

TEST(Button, ContentIsCentredWithTheIconBeforeTheLabel) {
    ButtonFixture f;
    Rect icon_rect;
    Color icon_colour;
    // Records the area and colour the button hands to its icon, in place of drawing.
    const IconCallback icon = [&](ui_toolkit::Painter&, Rect r, Color c) {
        icon_rect = r;
        icon_colour = c;
    };
    f.frame([&](Ui& ui) { return button(ui, f.theme, ButtonKind::Primary, icon, "OK", true, 34); });
    // 72 wide: (72 - 10 - 12 - (16 + 22)) / 2 = 6 after the left side.
    EXPECT_EQ(icon_rect, Rect({16, 9}, {32, 25}));
    EXPECT_EQ(icon_colour, f.theme.on_accent);
    // The label is painted after the background, so it is the last shape of the layer.
    const auto& label = std::get<ui_toolkit::TextShape>(f.out.layers[0].shapes.back().shape);
    // The icon starts at 10 + 6 = 16 and the label 22 further on, at 38. Vertically, (34 - 16) / 2
    // = 9 centres the row of text.
    EXPECT_EQ(label.pos, (Vec2{38, 9}));
    // The button was given no id, so the id is read from its access node. The ring looks up its
    // corner radius under that id.
    EXPECT_EQ(focus::ring_radius(f.h.ctx, f.out.access.at(0).id), 6.0f);
    EXPECT_EQ(f.out.access.at(0).role, ui_toolkit::AccessRole::Button);
    EXPECT_EQ(f.out.access.at(0).label, "OK");
}

TEST(Button, DangerIsATextButtonHereAndTintedInARectangle) {
    ButtonFixture f;
    f.frame([&](Ui& ui) { return button(ui, f.theme, ButtonKind::Danger, {}, "Delete", true, 34); });
    EXPECT_EQ(f.frame_shape().fill, Color::transparent());
    EXPECT_EQ(f.frame_shape().stroke.width, 0);
    EXPECT_EQ(f.label_colour(), f.theme.danger);

    f.frame([&](Ui& ui) {
        // The same kind in a given rectangle takes the tinted fill and the stroke from
        // `button_colors`, while `button` above draws neither.
        return button_in_rect(ui, {{10, 10}, {110, 44}}, std::nullopt, f.theme, ButtonKind::Danger, "Delete", true);
    });
    EXPECT_EQ(f.frame_shape().fill, f.theme.danger.faded(0.14f));
    EXPECT_EQ(f.frame_shape().stroke, (ui_toolkit::Stroke{1, f.theme.danger, ui_toolkit::StrokeKind::Inside}));
    EXPECT_EQ(f.label_colour(), f.theme.danger);
}

TEST(Button, PressedPrimaryKeepsItsFillAndDisabledOnesIgnoreClicks) {
    ButtonFixture f;
    // Captured by reference, so changing it later disables the same button in the following
    // frames.
    bool enabled = true;
    auto primary = [&](Ui& ui) { return button(ui, f.theme, ButtonKind::Primary, {}, "OK", enabled, 34); };
    // The button covers (0, 0) to (72, 34), so this point stays on it for the whole test.
    f.h.move({30, 10});
    f.frame(primary);
    EXPECT_EQ(f.frame_shape().fill, Color::rgb(30, 85, 152));  // hovered
    f.h.press({30, 10});
    f.frame(primary);
    EXPECT_EQ(f.frame_shape().fill, f.theme.accent_strong);  // held down on it
    f.h.release({30, 10});
    // The click is reported by the frame that handles the release, not by the one with the press.
    EXPECT_TRUE(f.frame(primary).clicked);

    enabled = false;
    // The pointer is still over the button, so the checks below also show that no hover colour
    // appears when it is disabled.
    f.h.click({30, 10});
    EXPECT_FALSE(f.frame(primary).clicked);
    EXPECT_EQ(f.frame_shape().fill, Color::transparent());
    // A disabled primary button swaps its fill for an outline; the disabled ghost below gets
    // neither.
    EXPECT_EQ(f.frame_shape().stroke.width, 1);
    EXPECT_EQ(f.label_colour(), f.theme.text_subtle);

    f.frame([&](Ui& ui) { return button(ui, f.theme, ButtonKind::Ghost, {}, "OK", false, 34); });
    EXPECT_EQ(f.frame_shape().stroke.width, 0);
    EXPECT_EQ(f.label_colour(), f.theme.text_subtle);
}

TEST(Button, ActivationKeysClickTheFocusedButton) {
    for (Key key : {Key::Enter, Key::Space}) {
        ButtonFixture f;
        // A fixed id lets the test ask for focus by name, without looking the button up in the
        // output.
        const Id id = Id::from("save");
        auto save = [&](Ui& ui) {
            return button_in_rect(ui, {{0, 0}, {80, 34}}, id, f.theme, ButtonKind::Primary, "Save", true);
        };
        // The same key is tried before and after the focus request, so the focus alone accounts
        // for the different result.
        f.h.key(key);
        EXPECT_FALSE(f.frame(save).clicked);  // not focused: the key is not its
        f.h.window.focus.request(id);
        f.h.key(key);
        EXPECT_TRUE(f.frame(save).clicked);
    }
}

TEST(IconButton, IconSizeByHeightAndColourByState) {
    const WidgetTheme theme = widget_theme(builtin_light_palette());
    // The larger icon begins just above a height of 28: 28 itself gives 16, and 28.02 already
    // gives 18.
    const std::pair<float, float> sizes[] = {{32, 18}, {28, 16}, {28.02f, 18}};
    for (auto [height, side] : sizes) {
        ButtonFixture f;
        Rect drawn;
        f.frame([&](Ui& ui) {
            return icon_button(
                ui, {{0, 0}, {height, height}}, Id::from("b"), theme,
                [&](ui_toolkit::Painter&, Rect r, Color) { drawn = r; }, "", true);
        });
        EXPECT_EQ(drawn.width(), side) << height;
        EXPECT_EQ(drawn.center(), (Vec2{height / 2, height / 2})) << height;
    }
    ButtonFixture f;
    Color colour;
    bool enabled = true;
    auto body = [&](Ui& ui) {
        return icon_button(
            ui, {{0, 0}, {28, 28}}, std::nullopt, theme, [&](ui_toolkit::Painter&, Rect, Color c) { colour = c; },
            "Refresh", enabled);
    };
    f.frame(body);
    EXPECT_EQ(colour, theme.text_muted);
    // With the pointer elsewhere, nothing but the button's own layer is painted.
    EXPECT_TRUE(f.out.layers.size() == 1);
    f.h.move({10, 10});
    f.frame(body);
    EXPECT_EQ(colour, theme.text);
    EXPECT_EQ(f.frame_shape().fill, theme.hover);
    // An assertion that stops the test, because the next line reads the second layer.
    ASSERT_EQ(f.out.layers.size(), 2u);  // the tooltip
    EXPECT_EQ(f.out.layers[1].layer.order, ui_toolkit::Order::Tooltip);
    // The pointer stays where it was, so the subtle colour must win over the hover colour.
    enabled = false;
    f.frame(body);
    EXPECT_EQ(colour, theme.text_subtle);
}

TEST(IconButton, SquareButtonsAndRoundButtons) {
    ButtonFixture f;
    bool clicked = false;
    // The middle of the 34 point square, queued before the button has been drawn once: its first
    // frame already reports the click.
    f.h.click({17, 17});
    f.frame([&](Ui& ui) {
        clicked = square_icon_button(ui, f.theme, Icon::Refresh, "Refresh", true);
        // This function returns a bool, so the click is carried out through the capture and the
        // fixture gets an empty response.
        return ui_toolkit::Response{};
    });
    EXPECT_TRUE(clicked);
    EXPECT_EQ(f.out.access.at(0).rect, Rect({0, 0}, {34, 34}));

    // Four different colours, so that picking the wrong one would show. The first is the disc's
    // fill.
    const RoundButtonColors colours{Color::rgb(100, 100, 100), Color::rgb(1, 1, 1), Color::rgb(2, 2, 2),
                                    Color::rgb(3, 3, 3)};
    auto round = [&](Ui& ui) { return round_icon_button(ui, colours, Icon::Info, "", true); };
    // A second fixture keeps the square button out of the output, so that the first shape is the
    // disc.
    ButtonFixture g;
    g.h.move({14, 14});
    g.frame(round);
    auto disc = std::get<ui_toolkit::CircleShape>(g.out.layers[0].shapes.at(0).shape);
    EXPECT_EQ(disc.fill, Color::rgb(100, 100, 100));
    // A radius of 14 makes the button 28 across, which puts the pointer at (14, 14) on its centre.
    EXPECT_EQ(disc.radius, 14);
    EXPECT_EQ(g.out.cursor, ui_toolkit::CursorShape::PointingHand);
    g.h.press({14, 14});
    g.frame(round);
    disc = std::get<ui_toolkit::CircleShape>(g.out.layers[0].shapes.at(0).shape);
    EXPECT_EQ(disc.fill, Color::rgb(160, 160, 160));  // 1.6 times while held
}

TEST(FormStyle, WrappedTextJobAndFormSpacing) {
    const TextJob job = wrapped_text_job("one\ntwo", {.size = 13}, Color::rgb(1, 2, 3), 18, 240);
    ASSERT_EQ(job.sections.size(), 1u);
    // The line break stays in the text of the one section; the job is not split into a section per
    // line.
    EXPECT_EQ(job.sections[0].text, "one\ntwo");
    EXPECT_EQ(job.sections[0].format.color, Color::rgb(1, 2, 3));
    EXPECT_EQ(job.line_height, 18);
    EXPECT_EQ(job.wrap_width, 240);
    // The largest value the type holds, so the number of rows is in effect unlimited.
    EXPECT_EQ(job.max_rows, std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(job.overflow, "\u2026");
    EXPECT_TRUE(job.wrap);

    ui_toolkit::testing::Harness h;
    float second_top = 0;
    h.frame([&](Ui& ui) {
        apply_form_style(ui);
        ui.allocate({10, 20});
        second_top = ui.allocate({10, 20}).min.y;
    });
    // The second item starts exactly where the first one, 20 high, ends: the form style leaves no
    // vertical gap of its own.
    EXPECT_EQ(second_top, 20);
}

}  // namespace
}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {
namespace {

// The kit's buttons, check boxes and the focus ring on pixels, light and dark
// at 1x and 2x; with UI_TOOLKIT_SCREENSHOTS set the images are saved there.
struct ControlsScene {
    // The test changes this between frames. `theme` and `ring` go the other way: `draw` fills them
    // in, so they are valid only after a step.
    bool dark = false;
    bool checked = true;
    Color ring{};
    WidgetTheme theme{};

    // The controls that are sampled have fixed rectangles, so the test can aim at their edges and
    // corners by number.
    static constexpr Rect primary{{20, 20}, {120, 54}};
    static constexpr Rect secondary_off{{140, 20}, {240, 54}};
    static constexpr Rect danger{{260, 20}, {360, 54}};

    void draw(Ui& ui) {
        // Built anew in every frame, so a change of `dark` shows in the next one.
        theme = widget_theme(dark ? builtin_dark_palette() : builtin_light_palette());
        ring = theme.accent;
        focus::update_keyboard_mode(ui);
        // Painted before the controls, so every pixel they leave free has the surface colour the
        // test compares with.
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        // Must remain the first control that can take focus: the test presses Tab once and expects
        // the ring here.
        button_in_rect(ui, primary, Id::from("primary"), theme, ButtonKind::Primary, "Connect", true);
        button_in_rect(ui, secondary_off, Id::from("secondary"), theme, ButtonKind::Secondary, "Cancel", false);
        button_in_rect(ui, danger, Id::from("danger"), theme, ButtonKind::Danger, "Delete", true);
        ui.child({{20, 70}, {600, 110}}, Id::from("row"), [&](Ui& row) {
            button(row, theme, ButtonKind::Ghost, icon_callback(row.ctx(), Icon::Refresh), "Refresh", true, 34);
        });
        ui.child({{160, 70}, {600, 110}}, Id::from("row2"), [&](Ui& row) {
            button(row, theme, ButtonKind::Secondary, icon_callback(row.ctx(), Icon::Plus), "New host", true, 34);
        });
        icon_button(ui, {{300, 70}, {332, 102}}, Id::from("search"), theme, icon_callback(ui.ctx(), Icon::Search),
                    "Search", true);
        ui.child({{20, 120}, {600, 160}}, Id::from("boxes"), [&](Ui& row) {
            row.set_spacing(0);
            choice::bare_checkbox(row, theme, checked, "on", 20);
        });
        // Squares beside it, drawn without widgets: empty, ticked and disabled, empty and disabled.
        auto p = ui.painter();
        // The first flag is ticked and the last is enabled, so the three squares differ in nothing
        // else.
        choice::check_square(ui.ctx(), p, {{60, 122}, {76, 138}}, theme, false, false, true);
        choice::check_square(ui.ctx(), p, {{90, 122}, {106, 138}}, theme, true, false, false);
        choice::check_square(ui.ctx(), p, {{120, 122}, {136, 138}}, theme, false, false, false);
        // Painted after the controls, so that the ring lies over them.
        focus::paint_ring(ui, ring);
    }
};

TEST(ButtonsRender, KindsCheckBoxesAndTheRingOnPixels) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    ControlsScene scene;
    auto w = app->open_window({.title = "controls", .size = {380, 170}}, [&](Ui& ui) { scene.draw(ui); });
    for (bool dark : {false, true}) {
        scene.dark = dark;
        // Both themes run in the same window, so each pass starts with keyboard mode off.
        focus::set_keyboard_mode(app->context(), false);
        // Draws the controls in the new theme before Tab is sent, so that there is something to
        // move the focus to.
        app->step(true);
        // Tab reaches the first focusable control; the ring shows around it.
        app->input(w)->push(ui_toolkit::KeyEvent{Key::Tab, {}, true, false});
        app->step(true);
        app->step(true);
        for (float scale : {1.0f, 2.0f}) {
            const std::string name = std::string(dark ? "dark" : "light") + (scale == 1 ? "-1x" : "-2x");
            auto img = app->screenshot(w, scale);
            // Each scale renders the same frame again without a step, so focus and ring are the
            // same in both images.
            ASSERT_TRUE(img);
            if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
                (void)ui_toolkit::save_png(*img, std::string(dir) + "/kit-controls-" + name + ".png");
            // Turns points into pixels by truncation. The stroke at y 20.2 is read from row 20 at
            // 1x and row 40 at 2x, within its one point in both.
            auto at = [&](Vec2 p) { return img->pixel(static_cast<int>(p.x * scale), static_cast<int>(p.y * scale)); };
            const WidgetTheme& t = scene.theme;
            EXPECT_EQ(at({25, 37}), t.accent_strong) << name;                       // primary fill
            // Close to the lower left corner, clear of the label in the middle.
            EXPECT_EQ(at({145, 50}), t.surface) << name;                            // disabled: no fill
            EXPECT_EQ(at({180, 20.2f}), mix(t.border, t.pressed, 0.5f)) << name;  // ... but its stroke
            EXPECT_EQ(at({260.2f, 37}), t.danger) << name;                          // the danger stroke
            const Color tint = at({265, 50});
            // Only the direction is checked: red must exceed blue, as a faint red over the surface
            // does.
            EXPECT_GT(tint.r, tint.b) << name;                // the danger tint over the surface
            EXPECT_EQ(at({22.5f, 130}), t.accent) << name;  // the ticked box, beside its mark
            // The disabled ticked square: 45 % of the accent over the surface.
            const Color faint = t.accent.faded(0.45f), under = t.surface, got = at({92.5f, 130});
            // The faded colour already carries its alpha in its channels, so only the background
            // is weighted. For an opaque accent, 0.45 * 255 is about 115, leaving 140 / 255, some
            // 55 %, of the surface.
            auto over = [&](std::uint8_t c, std::uint8_t b) { return c + b * (255 - faint.a) / 255.0f; };
            // The tolerance of 1.5 allows for rounding when the colour is faded and again when it
            // is blended.
            EXPECT_NEAR(got.r, over(faint.r, under.r), 1.5f) << name;
            EXPECT_NEAR(got.g, over(faint.g, under.g), 1.5f) << name;
            EXPECT_NEAR(got.b, over(faint.b, under.b), 1.5f) << name;
            // The ring: the button grown by 4, 2 points wide, in the ring colour.
            const Rect& primary = ControlsScene::primary;
            // The pixels at y 20 - 4 = 16 and x 120 + 4 = 124 both have the ring colour, so the
            // line is centred on the grown edge: 15 to 17 at the top, 123 to 125 on the right.
            EXPECT_EQ(at({70, primary.min.y - 4}), scene.ring) << name;
            EXPECT_EQ(at({primary.max.x + 4, 37}), scene.ring) << name;
            // Eight points out, at y 12, is beyond the ring, so the surface shows again.
            EXPECT_EQ(at({70, primary.min.y - 8}), t.surface) << name;
        }
        // A press anywhere hides the ring.
        app->input(w)->pointer_button({370, 160}, ui_toolkit::PointerButton::Primary, true, 0);
        app->input(w)->pointer_button({370, 160}, ui_toolkit::PointerButton::Primary, false, 0);
        // One step takes in both press and release. The dark pass expects the ring on the first
        // button again, so the press must also leave Tab starting from there.
        app->step(true);
        auto img = app->screenshot(w, 1);
        // The ring's top edge checked above, which is 70 across and 16 down at 1x, now shows the
        // bare surface.
        EXPECT_EQ(img->pixel(70, 16), scene.theme.surface);
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
