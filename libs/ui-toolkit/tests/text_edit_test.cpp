#include "ui_toolkit/text_edit.hpp"

#include <gtest/gtest.h>

#include "fake_text.hpp"
#include "ui_toolkit/text_breaks.hpp"

namespace ui_toolkit {
namespace {

using testing::Harness;

// One editor in a window with the fake text engine (8 points a character,
// rows 16 high): its text starts at (4, 4).
struct EditorFixture {
    Harness h;
    std::string text;
    TextEditOptions options;
    TextEditOutput out;
    FrameOutput frame_out;
    const Id id = Id::from("editor");

    FrameOutput& frame() {
        frame_out = h.frame([&](Ui& ui) { out = text_edit(ui, id, text, options); });
        return frame_out;
    }
    void focus() {
        h.window.focus.request(id);
        frame();
    }
    void type(const std::string& s) { h.queue.push(TextEvent{s}); }
    void key(Key k, Modifiers m = {}) { h.key(k, m); }
    TextCursor cursor() { return *text_edit_cursor(h.ctx, id); }
    // The point of the boundary before code point `i`.
    static Vec2 at_char(std::size_t i) { return {4.0f + 8.0f * static_cast<float>(i) + 1, 10}; }
};

constexpr Modifiers te_ctrl = Modifiers::with_ctrl();
constexpr Modifiers te_shift = Modifiers::with_shift();
constexpr Modifiers te_ctrl_shift{.shift = true, .ctrl = true};

TEST(TextEdit, TypesDeletesAndMovesByCharacterAndWord) {
    EditorFixture f;
    f.frame();
    f.type("hello");
    f.frame();
    EXPECT_EQ(f.text, "");  // no focus, no typing
    f.focus();
    f.type("hello big world");
    f.frame();
    EXPECT_EQ(f.text, "hello big world");
    EXPECT_TRUE(f.out.response.changed);
    f.frame();
    EXPECT_FALSE(f.out.response.changed);

    struct Step {
        Key key;
        Modifiers mods;
        const char* text;
        TextCursor cursor;
    };
    const Step steps[] = {
        {Key::Backspace, {}, "hello big worl", {14, 14}},
        {Key::Backspace, te_ctrl, "hello big ", {10, 10}},
        {Key::ArrowLeft, te_ctrl, "hello big ", {6, 6}},  // to the start of "big"
        {Key::ArrowLeft, te_ctrl, "hello big ", {0, 0}},
        {Key::ArrowRight, te_ctrl, "hello big ", {5, 5}},  // to the end of "hello"
        {Key::Delete, {}, "hellobig ", {5, 5}},
        {Key::Delete, te_ctrl, "hello ", {5, 5}},
        {Key::End, te_shift, "hello ", {5, 6}},
        {Key::Home, te_shift, "hello ", {5, 0}},
        {Key::ArrowRight, {}, "hello ", {5, 5}},  // collapses to the selection's end
        {Key::ArrowLeft, te_shift, "hello ", {5, 4}},
        {Key::Backspace, {}, "hell ", {4, 4}},
        {Key::A, te_ctrl, "hell ", {0, 5}},
        {Key::End, {}, "hell ", {5, 5}},
        {Key::Home, {}, "hell ", {0, 0}},
        {Key::Backspace, {}, "hell ", {0, 0}},  // nothing before the start
    };
    for (const Step& s : steps) {
        f.key(s.key, s.mods);
        f.frame();
        EXPECT_EQ(f.text, s.text) << static_cast<int>(s.key);
        EXPECT_EQ(f.cursor(), s.cursor) << static_cast<int>(s.key) << " at " << s.text;
    }
    // Enter and Tab stay with the form around a single line, and so does
    // what was typed after an Enter that ended the edit.
    f.key(Key::Tab);
    f.key(Key::Enter);
    f.type("zz");
    f.frame();
    EXPECT_EQ(f.text, "hell ");
    EXPECT_TRUE(f.h.window.focus.has_focus(f.id));
}

TEST(TextEdit, ClipboardEventsCopyCutAndPaste) {
    EditorFixture f;
    f.text = "alpha beta";
    f.focus();
    f.key(Key::A, te_ctrl);
    f.h.queue.push(CopyEvent{te_ctrl, Key::C});
    EXPECT_EQ(f.frame().copied_text, "alpha beta");
    EXPECT_EQ(f.text, "alpha beta");

    f.key(Key::End);
    f.key(Key::ArrowLeft, te_ctrl_shift);
    f.h.queue.push(CutEvent{te_ctrl, Key::X});
    EXPECT_EQ(f.frame().copied_text, "beta");
    EXPECT_EQ(f.text, "alpha ");

    // A paste replaces the selection; its line breaks become spaces on one line.
    f.key(Key::A, te_ctrl);
    f.h.queue.push(PasteEvent{"one\r\ntwo\tthree\x01"});
    f.frame();
    EXPECT_EQ(f.text, "one two three");
    // Copy without a selection leaves the clipboard alone.
    f.h.queue.push(CopyEvent{});
    EXPECT_FALSE(f.frame().copied_text.has_value());
}

TEST(TextEdit, UndoJoinsTypingAndRedoReturns) {
    EditorFixture f;
    f.focus();
    f.type("abc");
    f.frame();
    f.type("def");
    f.frame();
    f.key(Key::Backspace);
    f.key(Key::Backspace);
    f.frame();
    EXPECT_EQ(f.text, "abcd");
    f.key(Key::Z, te_ctrl);  // the two deletions are one step
    f.frame();
    EXPECT_EQ(f.text, "abcdef");
    f.key(Key::Z, te_ctrl);  // typing in one place is one step
    f.frame();
    EXPECT_EQ(f.text, "");
    EXPECT_TRUE(f.out.response.changed);
    f.key(Key::Y, te_ctrl);
    f.frame();
    EXPECT_EQ(f.text, "abcdef");
    f.key(Key::Z, te_ctrl_shift);
    f.frame();
    EXPECT_EQ(f.text, "abcd");
    // Typing elsewhere is a step of its own; a new edit drops the redo.
    f.key(Key::Home);
    f.type("X");
    f.key(Key::Y, te_ctrl);
    f.frame();
    EXPECT_EQ(f.text, "Xabcd");
    f.key(Key::Z, te_ctrl);
    f.frame();
    EXPECT_EQ(f.text, "abcd");
}

TEST(TextEdit, CharacterLimitCutsTypingAndPastesAtWholeCharacters) {
    struct Case {
        const char* before;
        std::size_t limit;
        const char* pasted;
        const char* after;
    };
    const Case cases[] = {
        {"ab", 5, "cdefg", "abcde"},
        {"ab", 4, "c\U0001F44D\U0001F3FDd", "abc"},  // the thumb and its skin tone would not both fit
        {"ab", 5, "c\U0001F44D\U0001F3FDd", "abc\U0001F44D\U0001F3FD"},
        {"ab", 2, "c", "ab"},
        {"\uD55C\uAE00", 3, "\uB9D0\uB9D0", "\uD55C\uAE00\uB9D0"},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.text = c.before;
        f.options.char_limit = c.limit;
        f.focus();
        f.key(Key::End);
        f.h.queue.push(PasteEvent{c.pasted});
        f.frame();
        EXPECT_EQ(f.text, c.after) << c.pasted;
    }
    // A selection's characters make room.
    EditorFixture f;
    f.text = "abcd";
    f.options.char_limit = 4;
    f.focus();
    f.key(Key::A, te_ctrl);
    f.type("wxyz!");
    f.frame();
    EXPECT_EQ(f.text, "wxyz");
}

TEST(TextEdit, GraphemeClustersMoveAndDeleteAsOne) {
    const std::string hangul_jamo = "\u1112\u1161\u11AB";  // 한 spelled in conjoining jamo
    const std::string thumb = "\U0001F44D\U0001F3FD";      // with a skin tone
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string flag = "\U0001F1F0\U0001F1F7";
    const std::string accented = "e\u0301";
    for (const std::string& cluster : {hangul_jamo, thumb, family, flag, accented}) {
        EditorFixture f;
        f.text = "a" + cluster + "b";
        f.focus();
        f.key(Key::End);
        f.key(Key::ArrowLeft);
        f.key(Key::ArrowLeft);
        f.frame();
        EXPECT_EQ(f.cursor().cursor, 1u) << cluster;
        f.key(Key::ArrowRight, te_shift);
        f.h.queue.push(CopyEvent{});
        EXPECT_EQ(f.frame().copied_text, cluster);
        f.key(Key::ArrowRight);
        f.key(Key::Backspace);
        f.frame();
        EXPECT_EQ(f.text, "ab") << cluster;
        f.text = "a" + cluster + "b";
        f.key(Key::Home);
        f.key(Key::ArrowRight);
        f.key(Key::Delete);
        f.frame();
        EXPECT_EQ(f.text, "ab") << cluster;
    }
}

TEST(TextEdit, BreaksOfKoreanWords) {
    const std::string text = "\uC548\uB155 \uC138\uC0C1 ok";  // 안녕 세상 ok
    const TextBreaks b = text_breaks(text);
    EXPECT_EQ(b.graphemes.size(), 9u);  // eight characters, and the end
    EXPECT_EQ(b.word_starts, (std::vector<std::size_t>{0, 7, 14}));
    EXPECT_EQ(b.word_ends, (std::vector<std::size_t>{6, 13, 16}));
    EXPECT_EQ(b.next_word_end(6), 13u);
    EXPECT_EQ(b.prev_word_start(7), 0u);
    // Bytes that are not UTF-8 still split somewhere, one unit at a time.
    const TextBreaks broken = text_breaks(
        "a\xff"
        "b");
    EXPECT_EQ(broken.graphemes, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(TextEdit, PointerPlacesSelectsWordsAndLines) {
    EditorFixture f;
    f.text = "one two three";
    f.frame();
    f.h.click(EditorFixture::at_char(5));
    f.frame();
    EXPECT_TRUE(f.out.response.has_focus);
    EXPECT_EQ(f.cursor(), (TextCursor{5, 5}));
    // A drag selects from the press to the pointer.
    f.h.now += 1;
    f.h.press(EditorFixture::at_char(4));
    f.frame();
    f.h.move(EditorFixture::at_char(9));
    f.frame();
    f.h.release(EditorFixture::at_char(9));
    f.frame();
    EXPECT_EQ(f.cursor(), (TextCursor{4, 9}));
    // Shift and a click extend the selection.
    f.h.now += 1;
    f.h.queue.pointer_button(EditorFixture::at_char(13), PointerButton::Primary, true, f.h.now, te_shift);
    f.h.queue.pointer_button(EditorFixture::at_char(13), PointerButton::Primary, false, f.h.now, te_shift);
    f.frame();
    EXPECT_EQ(f.cursor(), (TextCursor{4, 13}));
    // A double click takes the word, a triple click the line.
    f.h.now += 1;
    f.h.click(EditorFixture::at_char(5));
    f.frame();
    f.h.click(EditorFixture::at_char(5));
    f.frame();
    EXPECT_EQ(f.cursor(), (TextCursor{4, 7}));
    f.h.click(EditorFixture::at_char(5));
    f.frame();
    EXPECT_EQ(f.cursor(), (TextCursor{0, 13}));
    // A click past the text puts the caret at its end.
    f.h.now += 1;
    f.h.click({250, 10});
    f.frame();
    EXPECT_EQ(f.cursor(), (TextCursor{13, 13}));
}

TEST(TextEdit, PreeditShowsUnderlinedAtTheCaretThenCommits) {
    EditorFixture f;
    f.text = "ab";
    f.focus();
    f.key(Key::Home);
    f.key(Key::ArrowRight);
    f.h.queue.push(ImePreedit{"\u314E", 1});
    f.frame();
    f.h.queue.push(ImePreedit{"\uD558", 1});  // 하
    FrameOutput& out = f.frame();
    EXPECT_EQ(f.text, "ab");  // not yet part of the text
    ASSERT_EQ(f.out.galley->shown_text(), "a\uD558b");
    ASSERT_TRUE(out.ime_rect.has_value());
    EXPECT_FLOAT_EQ(out.ime_rect->min.x, 4 + 8 * 2);  // after the pre-edit's character
    EXPECT_FALSE(f.out.response.changed);

    f.h.queue.push(ImeCommit{"\uD558"});
    f.h.queue.push(ImePreedit{"", 0});
    f.frame();
    EXPECT_EQ(f.text, "a\uD558b");
    EXPECT_EQ(f.out.galley->shown_text(), "a\uD558b");
    EXPECT_EQ(f.cursor().cursor, 4u);

    // Losing focus drops an unfinished composition.
    f.h.queue.push(ImePreedit{"\u3131", 1});
    f.frame();
    f.h.window.focus.clear();
    f.frame();
    EXPECT_EQ(f.out.galley->shown_text(), "a\uD558b");
    EXPECT_FALSE(f.frame_out.ime_rect.has_value());
}

TEST(TextEdit, MaskedTextLeaksNowhere) {
    EditorFixture f;
    f.options.masked = true;
    f.focus();
    EXPECT_FALSE(f.frame_out.ime_rect.has_value());  // the input method stays off
    f.type("s3cr\u00E9t");
    f.frame();
    EXPECT_EQ(f.text, "s3cr\u00E9t");
    EXPECT_EQ(f.out.galley->shown_text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    f.key(Key::A, te_ctrl);
    f.h.queue.push(CopyEvent{});
    f.h.queue.push(CutEvent{});
    EXPECT_FALSE(f.frame().copied_text.has_value());
    EXPECT_EQ(f.text, "s3cr\u00E9t");
    // A composition is not shown, and there is nothing to undo.
    f.key(Key::End);
    f.h.queue.push(ImePreedit{"\uD558", 1});
    f.frame();
    EXPECT_EQ(f.out.galley->shown_text(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    f.key(Key::Backspace);
    f.key(Key::Z, te_ctrl);
    f.frame();
    EXPECT_EQ(f.text, "s3cr\u00E9");
}

TEST(TextEdit, SecretShownInClearStillLeaksNowhere) {
    EditorFixture f;
    f.options.secret = true;
    f.text = "hunter2";
    f.focus();
    EXPECT_FALSE(f.frame_out.ime_rect.has_value());
    EXPECT_EQ(f.out.galley->shown_text(), "hunter2");
    f.key(Key::A, te_ctrl);
    f.h.queue.push(CopyEvent{});
    EXPECT_FALSE(f.frame().copied_text.has_value());
    f.type("x");
    f.key(Key::Z, te_ctrl);
    f.frame();
    EXPECT_EQ(f.text, "x");
}

TEST(TextEdit, WipeStringZeroesItsWholeBuffer) {
    std::string s(64, 'x');
    s.resize(10);
    wipe_string(s);
    EXPECT_TRUE(s.empty());
    s.resize(s.capacity());
    EXPECT_EQ(s, std::string(s.size(), '\0'));
}

TEST(TextEdit, DisabledEditorTakesNothing) {
    EditorFixture f;
    f.text = "fixed";
    f.focus();
    f.options.enabled = false;
    f.type("x");
    f.frame();
    EXPECT_EQ(f.text, "fixed");
    EXPECT_FALSE(f.h.window.focus.has_focus(f.id));
    f.h.click(EditorFixture::at_char(1));
    f.frame();
    EXPECT_FALSE(f.h.window.focus.has_focus(f.id));
    // A disabled region disables it the same way.
    f.options.enabled = true;
    auto in_disabled_region = [&](Ui& ui) {
        ui.set_enabled(false);
        ui.child(ui.available(), Id::from("inner"),
                 [&](Ui& inner) { f.out = text_edit(inner, f.id, f.text, f.options); });
    };
    f.h.frame(in_disabled_region);
    f.h.click(EditorFixture::at_char(1));
    f.h.frame(in_disabled_region);
    EXPECT_FALSE(f.h.window.focus.has_focus(f.id));
}

TEST(TextEdit, SizeMarginsAndAlignment) {
    EditorFixture f;
    f.text = "42";
    f.options.desired_width = 96;
    f.options.min_size = {96, 34};
    f.options.margins = {8, 8, 0, 0};
    f.options.align = TextAlign::Right;
    f.frame();
    EXPECT_EQ(f.out.response.rect, Rect({0, 0}, {96, 34}));
    EXPECT_EQ(f.out.galley_pos, Vec2(96 - 8 - 16, 17 - 8));  // right-aligned, centred
    f.options.align = TextAlign::Left;
    f.options.vertical_center = false;
    f.frame();
    EXPECT_EQ(f.out.galley_pos, Vec2(8, 0));
    // A long line scrolls so the caret stays inside the margins.
    f.text = std::string(40, 'w');
    f.focus();
    f.key(Key::End);
    f.frame();
    EXPECT_FLOAT_EQ(f.out.galley_pos.x + 8 * 40, 96 - 8 - 1);
    f.options.multiline = true;
    f.options.rows = 3;
    f.options.min_size = {};
    f.frame();
    EXPECT_EQ(f.out.response.rect.height(), 48.0f);
}

}  // namespace
}  // namespace ui_toolkit
