/*
 * Drives text, search, password and number fields through a test harness and reads back what each
 * frame produced: painted shapes, accessibility nodes and the returned FieldOutput. Input and
 * focus requests are queued between frames and handled in the next one, so a typical test draws,
 * pushes input, draws again and inspects. Focus and a password's reveal carry over from frame to
 * frame, tied to the field's id. The fixed character and row sizes of the fake text allow exact
 * positions to be compared. Geometry, number formatting and parsing, and the chevron are tested by
 * direct calls, without drawing a field.
 */
#include "kestrune_ui_kit/widgets/field.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"

namespace kestrune_ui_kit {
namespace {

using ui_toolkit::Id;
using ui_toolkit::Key;
using ui_toolkit::Rect;
using ui_toolkit::RectShape;
using ui_toolkit::Ui;
using ui_toolkit::Vec2;

// Fields drawn with the fake text engine (8 points a character, rows 16
// high) in an 800-point window.
struct FieldFixture {
    // Carries the focus, the event queue and the context from frame to frame; a test that needs a
    // fresh start builds a new fixture.
    ui_toolkit::testing::Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    ui_toolkit::FrameOutput out;

    // Keeps the output in the fixture so the helpers below can read it. The next call overwrites
    // it, so references and pointers into an earlier frame must be used before then.
    ui_toolkit::FrameOutput& frame(const std::function<void(Ui&)>& body) {
        out = h.frame(body);
        return out;
    }
    // The shapes of the background layer, where the fields draw.
    const ui_toolkit::DrawList& shapes() const { return out.layers.at(0).shapes; }
    // Every text painted, as laid out.
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        // Paint order is kept. The galley holds what is displayed, not the field's value, so a
        // masked password comes back as bullets.
        for (const auto& s : shapes())
            if (auto* t = std::get_if<ui_toolkit::TextShape>(&s.shape)) all.push_back(t->galley->shown_text());
        return all;
    }
    bool has_button(std::string_view label) const {
        // A button counts as present when the accessibility tree lists it, so tests need not know
        // where or how it is painted.
        for (const auto& node : out.access)
            if (node.role == ui_toolkit::AccessRole::Button && node.label == label) return true;
        return false;
    }
    const ui_toolkit::AccessNode* field_node() const {
        // Gives the first text field in the tree, or null when there is none. The pointer leads
        // into the stored output and is good until the next frame.
        for (const auto& node : out.access)
            if (node.role == ui_toolkit::AccessRole::TextField) return &node;
        return nullptr;
    }
};

// The widths come from the wanted width, the available width and a floor of 40. With 20 available,
// a default field gets 40 while one asking for exactly 30 gets 30, which is min(30, max(20, 40)).
// A number field wants 96 and settles for 50 when that is all there is.
TEST(FieldGeometry, WidthsHeightsAndMargins) {
    std::string t;
    auto field = [&](FieldKind kind) { return TextField{.text = t, .kind = std::move(kind)}; };
    struct Case {
        const char* name;
        TextField field;
        float available;
        FieldGeometry expected;
    };
    TextField exact30 = field(field_kind::Text{});
    exact30.width_mode = WidthMode::Exact;
    exact30.width = 30;
    TextField fill = field(field_kind::Text{});
    fill.width_mode = WidthMode::Fill;
    TextField search_dropdown = field(field_kind::Search{});
    // A dropdown set to false still takes up room; leaving the option unset is what omits it.
    search_dropdown.dropdown = false;
    TextField text_dropdown = field(field_kind::Text{});
    text_dropdown.dropdown = true;
    TextField frameless_text = field(field_kind::Text{});
    frameless_text.frameless = true;
    TextField frameless_password = field(field_kind::Password{});
    // Going frameless removes the 8-point side padding but not the room for what sits inside: a
    // password keeps 30 on the right, a search keeps its 28 and 30.
    frameless_password.frameless = true;
    TextField frameless_search = field(field_kind::Search{});
    frameless_search.frameless = true;
    TextField icon = field(field_kind::Text{});
    icon.leading_icon = [](ui_toolkit::Painter&, Rect, Color) {};
    // Three rows of 16 with 6 above and below make 60 inside a frame; without one the vertical
    // padding goes too, leaving 48.
    TextField frameless_rows = TextField::multiline(t, 3);
    frameless_rows.frameless = true;
    TextField tall = field(field_kind::Text{});
    tall.height = 50;
    // Expected values are width, height, left, right and vertical. On the right, 30 is 8 of
    // padding plus 22 for the eye or clear button, and a dropdown adds 24, giving 54 for search
    // and 32 for plain text. Zero rows are raised to one: 12 + 16 = 28.
    const Case cases[] = {
        {"text", field(field_kind::Text{}), 1000, {560, 34, 8, 8, 0}},
        {"narrow space", field(field_kind::Text{}), 20, {40, 34, 8, 8, 0}},
        {"narrow space, narrower width", exact30, 20, {30, 34, 8, 8, 0}},
        {"fill", fill, 1000, {1000, 34, 8, 8, 0}},
        {"number", field(field_kind::Number{}), 1000, {96, 34, 8, 8, 0}},
        {"number, little space", field(field_kind::Number{}), 50, {50, 34, 8, 8, 0}},
        {"password", field(field_kind::Password{}), 300, {300, 34, 8, 30, 0}},
        {"search", field(field_kind::Search{}), 300, {300, 34, 28, 30, 0}},
        {"search with dropdown", search_dropdown, 300, {300, 34, 28, 54, 0}},
        {"text with dropdown", text_dropdown, 300, {300, 34, 8, 32, 0}},
        {"frameless", frameless_text, 300, {300, 34, 0, 0, 0}},
        {"frameless password", frameless_password, 300, {300, 34, 0, 30, 0}},
        {"frameless search", frameless_search, 300, {300, 34, 28, 30, 0}},
        {"leading icon", icon, 300, {300, 34, 28, 8, 0}},
        {"three rows", TextField::multiline(t, 3), 300, {300, 2 * 6 + 3 * 16, 8, 8, 6}},
        {"no rows is one", TextField::multiline(t, 0), 300, {300, 2 * 6 + 16, 8, 8, 6}},
        {"three rows, frameless", frameless_rows, 300, {300, 3 * 16, 0, 0, 0}},
        {"given height", tall, 300, {300, 50, 8, 8, 0}},
    };
    for (const Case& c : cases) {
        // The row height of 16 is passed in, so the geometry is computed without a context or any
        // laid-out text.
        const FieldGeometry g = field_geometry(c.field, c.available, 16);
        EXPECT_EQ(g.width, c.expected.width) << c.name;
        EXPECT_EQ(g.height, c.expected.height) << c.name;
        EXPECT_EQ(g.left, c.expected.left) << c.name;
        EXPECT_EQ(g.right, c.expected.right) << c.name;
        EXPECT_EQ(g.vertical, c.expected.vertical) << c.name;
    }
}

TEST(TextField, SearchClearButtonEmptiesFocusesAndReports) {
    // Muting treats the two kinds of change differently: typed edits go unreported, while a press
    // on the clear button is still reported.
    for (bool muted : {false, true}) {
        FieldFixture f;
        std::string text;
        FieldOutput o;
        const Id id = Id::from("search");
        auto draw = [&](Ui& ui) {
            o = field::text_edit(ui,
                                 {.text = text,
                                  .kind = field_kind::Search{"Clear"},
                                  .id = id,
                                  .width_mode = WidthMode::Exact,
                                  .width = 300,
                                  .muted = muted},
                                 f.theme);
        };
        f.frame(draw);
        EXPECT_FALSE(f.has_button("Clear"));  // nothing to clear
        f.h.window.focus.request(id);
        // Text goes to the focused field when the next frame runs, hence the focus request before
        // it.
        f.h.queue.push(ui_toolkit::TextEvent{"ssh"});
        f.frame(draw);
        EXPECT_EQ(text, "ssh");
        EXPECT_EQ(o.changed, !muted) << "a muted field reports no edits";
        f.frame(draw);
        EXPECT_TRUE(f.has_button("Clear"));
        // Dropping the focus gives the has_focus check below its meaning: the press on the button
        // has to bring it back.
        f.h.window.focus.clear();
        // The field covers x 0 to 300 and the button sits in its 30-point right margin, so 285 is
        // the middle of that margin; 17 is half the height of 34.
        f.h.click({300 - 15, 17});
        f.frame(draw);
        EXPECT_EQ(text, "");
        EXPECT_TRUE(o.cleared);
        EXPECT_TRUE(o.changed) << "muted " << muted;
        EXPECT_TRUE(o.response.changed);
        EXPECT_TRUE(f.h.window.focus.has_focus(id));
        // The cleared flag lasts for the one frame that handles the press.
        f.frame(draw);
        EXPECT_FALSE(o.cleared);
        EXPECT_FALSE(f.has_button("Clear"));
    }
}

// The reveal belongs to the context under the field's id, not to the TextField, which is rebuilt
// in each frame. It can therefore be dropped from outside and outlasts the field being disabled.
TEST(TextField, PasswordEyeRevealsFromTheNextFrameAndForgetMasks) {
    FieldFixture f;
    std::string secret = "pw1";
    const Id id = Id::from("password");
    bool enabled = true;
    std::optional<bool> dropdown;
    FieldOutput o;
    auto draw = [&](Ui& ui) {
        o = field::text_edit(ui,
                             {.text = secret,
                              .kind = field_kind::Password{"Show", "Hide"},
                              .id = id,
                              .width_mode = WidthMode::Exact,
                              .width = 300,
                              .dropdown = dropdown,
                              .enabled = enabled},
                             f.theme);
    };
    // One bullet for each of the three characters.
    const std::string dots = "\u2022\u2022\u2022";
    f.frame(draw);
    EXPECT_EQ(f.texts(), std::vector<std::string>{dots});
    EXPECT_TRUE(f.has_button("Show"));
    f.h.click({300 - 15, 17});
    f.frame(draw);
    EXPECT_EQ(f.texts(), std::vector<std::string>{dots});  // the masking changes from the next frame
    f.frame(draw);
    EXPECT_EQ(f.texts(), std::vector<std::string>{"pw1"});
    EXPECT_TRUE(f.has_button("Hide"));
    // Disabled: no eye button, and the reveal entry still counts.
    enabled = false;
    f.frame(draw);
    EXPECT_FALSE(f.has_button("Hide"));
    EXPECT_EQ(f.texts(), std::vector<std::string>{"pw1"});
    // Called between frames, this masks the text in the very next one, without the one-frame delay
    // that a click has.
    field::forget_reveal(f.h.ctx, id);
    f.frame(draw);
    EXPECT_EQ(f.texts(), std::vector<std::string>{dots});
    // With a dropdown the eye moves 24 points left.
    enabled = true;
    dropdown = false;
    f.frame(draw);
    // The eye's middle goes from 285 to 261, although dropdown is false: being set is enough to
    // claim the right end.
    f.h.click({300 - 24 - 15, 17});
    f.frame(draw);
    // The stored state flips in the frame that handles the click, even though the painted text
    // follows a frame later.
    EXPECT_TRUE(field::is_revealed(f.h.ctx, id));
    // The secret never reaches the input method, even while revealed.
    f.h.window.focus.request(id);
    f.frame(draw);
    // Checked first, so that the missing ime_rect can't be put down to the field lacking the
    // focus.
    EXPECT_TRUE(o.response.has_focus);
    EXPECT_FALSE(f.out.ime_rect.has_value());
}

// The first field drawn inside with_row uses up the row's label. The next one in that row goes
// unnamed but still records the row's id.
TEST(TextField, RowLabelGoesToTheFirstFieldOnly) {
    FieldFixture f;
    // Must be on before the frame runs, since the records are written while the fields are drawn.
    field::set_recording(f.h.ctx, true);
    std::string a, b;
    const Id row = Id::from("row");
    f.frame([&](Ui& ui) {
        field::with_row(ui.ctx(), {.label = "Host name", .row = row}, [&] {
            field::text_edit(ui, {.text = a, .id = Id::from("a")}, f.theme);
            field::text_edit(ui, {.text = b, .id = Id::from("b")}, f.theme);
        });
        // Drawn after with_row has returned, so it belongs to no row and is named by its own
        // label.
        field::text_edit(ui, {.text = b, .id = Id::from("c"), .label = "Own"}, f.theme);
    });
    std::vector<std::string> labels;
    for (const auto& node : f.out.access)
        if (node.role == ui_toolkit::AccessRole::TextField) labels.push_back(node.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Host name", "", "Own"}));
    // Taking the records also empties the list; otherwise the last check of this test would still
    // find these three.
    const std::vector<FieldRecord> records = field::take_records(f.h.ctx);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records[0].from_row);
    EXPECT_EQ(records[0].row, row);
    EXPECT_FALSE(records[1].from_row);
    EXPECT_EQ(records[1].row, row);  // the taken row still names it
    EXPECT_EQ(records[1].kind, "text");
    EXPECT_EQ(records[2].row, Id{});                     // outside any row
    EXPECT_FALSE(field::read_row(f.h.ctx).has_value());  // put back as it was

    // Recording is off by default: nothing is written.
    field::set_recording(f.h.ctx, false);
    f.frame([&](Ui& ui) { field::text_edit(ui, {.text = a}, f.theme); });
    EXPECT_TRUE(field::take_records(f.h.ctx).empty());
}

// A field sets aside position 0 of the draw list for its halo and 1 for its frame. One that isn't
// wanted holds an empty RectShape instead of being left out, so the positions after it don't
// shift.
TEST(TextField, FrameHaloAndJoinedRight) {
    FieldFixture f;
    // Two pixels to the point turn a one-pixel stroke into 0.5 points.
    f.h.viewport.monitor_scale = 2;
    std::string text = "x";
    const Id id = Id::from("f");
    TextField base{.text = text, .id = id, .width_mode = WidthMode::Exact, .width = 200};
    auto draw_with = [&](TextField field) { f.frame([&](Ui& ui) { field::text_edit(ui, field, f.theme); }); };
    draw_with(base);
    // Unfocused: no halo, the frame in the border colour, one physical pixel.
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(0).shape), RectShape{});
    auto frame = std::get<RectShape>(f.shapes().at(1).shape);
    EXPECT_EQ(frame.rect, Rect({0, 0}, {200, 34}));
    EXPECT_EQ(frame.radius, 6);
    EXPECT_EQ(frame.stroke.color, f.theme.border);
    EXPECT_EQ(frame.stroke.width, 0.5f);
    EXPECT_EQ(frame.fill, f.theme.surface);

    f.h.window.focus.request(id);
    draw_with(base);
    // The halo is the frame grown by 3 points on each side, and its radius grows with it: 6 + 3 =
    // 9.
    auto halo = std::get<RectShape>(f.shapes().at(0).shape);
    EXPECT_EQ(halo.rect, Rect({-3, -3}, {203, 37}));
    EXPECT_EQ(halo.radius, 9);
    EXPECT_EQ(halo.fill, f.theme.accent.faded(0.15f));
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(1).shape).stroke.color, f.theme.accent);

    TextField joined = base;
    joined.joined_right = true;
    draw_with(joined);
    // Joined on the right, halo and frame become paths, because a rectangle's single radius can't
    // give round left corners and square right ones.
    const auto& halo_path = std::get<ui_toolkit::PathShape>(f.shapes().at(0).shape);
    // Starting far beyond real coordinates lets the first point set both extremes.
    float right = -1e9f, left = 1e9f;
    for (Vec2 p : halo_path.points) {
        right = std::max(right, p.x);
        left = std::min(left, p.x);
    }
    EXPECT_EQ(right, 200);  // stops at the field's edge
    EXPECT_FLOAT_EQ(left, -3);
    const auto& frame_path = std::get<ui_toolkit::PathShape>(f.shapes().at(1).shape);
    EXPECT_EQ(frame_path.points.at(0), Vec2(200, 0));  // square right corners
    EXPECT_EQ(frame_path.points.at(1), Vec2(200, 34));

    // An error frame has no halo; a frameless field has neither.
    TextField error = base;
    error.error = true;
    // The field still has the focus from the request above, so it is the error that suppresses the
    // halo and replaces the accent colour.
    draw_with(error);
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(0).shape), RectShape{});
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(1).shape).stroke.color, f.theme.danger);
    TextField frameless = base;
    frameless.frameless = true;
    draw_with(frameless);
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(0).shape), RectShape{});
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(1).shape), RectShape{});
}

TEST(TextField, OverlayHintOnlyWhileEmpty) {
    FieldFixture f;
    std::string text;
    std::optional<std::string> hint = "Filter hosts";
    auto draw = [&](Ui& ui) {
        field::text_edit(ui,
                         {.text = text,
                          .kind = field_kind::Search{},
                          .hint = hint,
                          .width_mode = WidthMode::Exact,
                          .width = 300,
                          .overlay_hint = true},
                         f.theme);
    };
    f.frame(draw);
    // Position 2, after halo and frame, is the overlay hint's own, and an empty hint leaves an
    // empty shape there. Both references lead into the stored output, so they are finished with
    // before the next frame.
    const auto& slot = f.shapes().at(2);
    const auto& painted = std::get<ui_toolkit::TextShape>(slot.shape);
    EXPECT_EQ(painted.galley->shown_text(), "Filter hosts");
    // 28 is the left margin of a search field. The 16-high row is centred in 34 points: 17 - 8 =
    // 9.
    EXPECT_EQ(painted.pos, Vec2(28, 17 - 8));
    // The clip spans the room between the margins, 28 to 270, so a long hint can't run over the
    // clear button.
    EXPECT_EQ(slot.clip.min.x, 28);
    EXPECT_EQ(slot.clip.max.x, 300 - 30);
    EXPECT_EQ(f.texts(), std::vector<std::string>{"Filter hosts"});  // the editor draws no hint of its own
    // Painting the hint separately doesn't hide it from accessibility: the node still carries it
    // as its placeholder.
    EXPECT_EQ(f.field_node()->placeholder, "Filter hosts");
    text = "a";
    f.frame(draw);
    EXPECT_EQ(f.texts(), std::vector<std::string>{"a"});
    // An empty hint paints nothing.
    text.clear();
    hint = "";
    f.frame(draw);
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(2).shape), RectShape{});
}

// Fields without a given id must still get different ones, or focus and other state kept by id
// would be mixed up between them.
TEST(TextField, AutomaticIdsDifferPerField) {
    FieldFixture f;
    std::string a, b;
    FieldOutput first, second;
    f.frame([&](Ui& ui) {
        first = field::text_edit(ui, {.text = a}, f.theme);
        second = field::text_edit(ui, {.text = b}, f.theme);
    });
    EXPECT_NE(first.response.id, second.response.id);
    // 34 is the height of the first field and 4 the spacing below it.
    EXPECT_EQ(second.rect.min.y, 34 + 4);
    // text_edit marks its own id, which lets the focus code tell fields from buttons.
    EXPECT_TRUE(focus::is_text_editor(f.h.ctx, first.response.id));
}

// An entry is taken over if it parses and lies within 0 to 5000. Otherwise the value stays as it
// was, the frame takes the danger colour a frame later, and the value's own text returns once the
// focus is gone.
TEST(NumberField, TypedTextWithinTheRange) {
    struct Case {
        const char* typed;
        double before;
        double after;
        bool error_next_frame;
        const char* shown_after_focus;
    };
    const Case cases[] = {
        {"1e3", 5, 1000, false, "1000"},  {" 42 ", 5, 42, false, "42"},
        {"4,2", 5, 5, true, "5"},         {"9000", 5, 5, true, "5"},  // beyond the range
        {"0.25", 5, 0.25, false, "0.25"}, {"", 5, 5, true, "5"},
    };
    for (const Case& c : cases) {
        FieldFixture f;
        double value = c.before;
        const Id id = Id::from("port");
        auto draw = [&](Ui& ui) { field::number_f64(ui, f.theme, id, value, {0, 5000}, "Port"); };
        f.frame(draw);
        f.h.window.focus.request(id);
        // Selecting all and deleting makes the typed text replace the old number instead of
        // joining it.
        f.h.key(Key::A, ui_toolkit::Modifiers::with_ctrl());
        f.h.key(Key::Delete);
        // The empty case sends no event and leaves the field blank after the delete, which counts
        // as an error too.
        if (*c.typed) f.h.queue.push(ui_toolkit::TextEvent{c.typed});
        f.frame(draw);
        EXPECT_EQ(value, c.after) << c.typed;
        f.frame(draw);
        // Shape 1 is the frame. The field is focused here, so a valid entry shows the accent
        // colour, not the border colour.
        const Color stroke = std::get<RectShape>(f.shapes().at(1).shape).stroke.color;
        EXPECT_EQ(stroke, c.error_next_frame ? f.theme.danger : f.theme.accent) << c.typed;
        f.h.window.focus.clear();
        // Losing the focus rewrites the text from the value: 1e3 turns into 1000, and a refused
        // 9000 goes back to 5.
        f.frame(draw);
        EXPECT_EQ(f.texts(), std::vector<std::string>{c.shown_after_focus}) << c.typed;
    }
    // A value outside the range from elsewhere shows the error, unchanged.
    FieldFixture f;
    double value = -3;
    f.frame([&](Ui& ui) { field::number_f64(ui, f.theme, Id::from("n"), value, {0, 10}, ""); });
    EXPECT_EQ(std::get<RectShape>(f.shapes().at(1).shape).stroke.color, f.theme.danger);
    EXPECT_EQ(value, -3);
    EXPECT_EQ(f.texts(), std::vector<std::string>{"-3"});
}

TEST(NumberField, FormatsShortestWithoutExponentAndParses) {
    // Large and small magnitudes are written out in full, so 1e21 takes 22 digits.
    const std::pair<double, const char*> formats[] = {
        {1000, "1000"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [v, text] : formats) {
        EXPECT_EQ(field::format_number(v), text);
    }
    // Surrounding spaces, one leading sign and an exponent are accepted. The whole text must be
    // used up, so 12abc fails instead of giving 12 and 0x10 instead of giving 0. A comma is no
    // decimal point.
    const std::pair<const char*, std::optional<double>> parses[] = {
        {"1e3", 1000.0},
        {" 42 ", 42.0},
        {"+7", 7.0},
        {"-0.5", -0.5},
        {"Infinity", std::numeric_limits<double>::infinity()},
        {"4,2", std::nullopt},
        {"", std::nullopt},
        {"+-1", std::nullopt},
        {"12abc", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, v] : parses) {
        EXPECT_EQ(field::parse_number(text), v) << text;
    }
    // NaN is unequal even to itself, so this case can't be compared in the table.
    EXPECT_TRUE(std::isnan(*field::parse_number("nan")));
}

TEST(FormMetrics, CaptionsMessagesAndSizes) {
    FieldFixture f;
    std::string text;
    FieldOutput o;
    Rect caption;
    float after_message = 0;
    f.frame([&](Ui& ui) {
        // A spacing of 12 makes it visible that the caption doesn't use it: the field starts 4
        // points below the caption.
        ui.set_spacing(12);
        caption = field::label(ui, f.theme, "Host").rect;
        o = field::text_edit(ui, {.text = text}, f.theme);
        EXPECT_EQ(ui.spacing(), 12);  // put back
        const float before = ui.available().min.y;
        field::message(ui, f.theme, FieldMessage::help(""));
        EXPECT_EQ(ui.available().min.y, before);  // an empty line takes no room
        field::message(ui, f.theme, FieldMessage::error("Required"));
        after_message = ui.available().min.y;
    });
    EXPECT_EQ(o.rect.min.y, caption.max.y + 4);
    // Below the field come the spacing (12), the message's own gap (4), one row of text (16) and
    // the spacing again (12), 44 in all.
    EXPECT_EQ(after_message, o.rect.max.y + 12 + 4 + 16 + 12);
    EXPECT_EQ(f.out.layers[0].shapes.back().shape.index(), 5u);  // the error line's text
    EXPECT_EQ(std::get<ui_toolkit::TextShape>(f.out.layers[0].shapes.back().shape).galley->shown_text(), "Required");

    EXPECT_EQ(field::label_column_width(f.h.ctx, {}), 0);
    // The widest label decides: 9 characters of 8 points make 72, against 32 for Port. The next
    // line shows the cap, where 40 characters would need 320 and get 180.
    EXPECT_EQ(field::label_column_width(f.h.ctx, {"Port", "User name"}), 72);
    EXPECT_EQ(field::label_column_width(f.h.ctx, {std::string(40, 'w')}), 180);

    // The size is no fixed share of the screen: 800 by 600 gives 95% of the width and 88% of the
    // height, while 2000 by 1200 gives half the height.
    const std::pair<Vec2, Vec2> sizes[] = {
        {{600, 400}, {614, 380}}, {{2000, 1200}, {876, 600}}, {{800, 600}, {760, 528}}};
    for (const auto& [screen, size] : sizes) {
        EXPECT_EQ(settings::default_size(screen.x, screen.y), size);
    }
}

TEST(FieldChevron, OnPixelCentres) {
    ui_toolkit::DrawList list;
    ui_toolkit::Painter painter(list, Rect::everything());
    // At 2 pixels to the point the centre {12, 17} lies at pixel {24, 34}, and the height of 3.5
    // becomes 7 pixels.
    painter.set_pixels_per_point(2);
    paint_chevron_line(painter, {12, 17}, 6, 3.5f, Color::rgb(10, 20, 30), 1.5f);
    ASSERT_EQ(list.size(), 4u);  // the path and a dot at each point of an opaque colour
    // The other points follow from the apex column and the top row: 24.5 - 6 = 18.5 and 24.5 + 6 =
    // 30.5 across, 30.5 + 7 = 37.5 down. These are pixels, halved to get back to points.
    const auto& path = std::get<ui_toolkit::PathShape>(list[0].shape);
    // hw = ceil(6 - 0.5) = 6 and hh = ceil(7 - 0.5) = 7 pixels; the apex
    // column nearest(23.5) + 0.5 = 24.5 (halves away from zero), the top row
    // nearest(30) + 0.5 = 30.5.
    EXPECT_EQ(path.points, (std::vector<Vec2>{{18.5f / 2, 30.5f / 2}, {24.5f / 2, 37.5f / 2}, {30.5f / 2, 30.5f / 2}}));
    list.clear();
    // A dot laid over a see-through line would blend twice and stand out at the joints, so the
    // path is drawn alone.
    paint_chevron_line(painter, {12, 17}, 6, 3.5f, Color{10, 20, 30, 128}, 1.5f);
    EXPECT_EQ(list.size(), 1u);  // translucent: no dots
    list.clear();
    paint_chevron_line(painter, {12, 17}, 6, 3.5f, Color::transparent(), 1.5f);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace kestrune_ui_kit
