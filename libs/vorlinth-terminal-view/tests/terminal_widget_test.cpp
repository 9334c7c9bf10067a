// The terminal widget in a headless window, driven through the toolkit's
// input queue.
#include "vorlinth_terminal_view/terminal_widget.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "terminal_widget_window.hpp"
#include "vorlinth_terminal_view/scroll_geometry.hpp"
#include "vorlinth_terminal_view/search_view.hpp"
#include "vorlinth_terminal_view/terminal_command_run.hpp"
#include "vorlinth_terminal_view/terminal_hooks.hpp"

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;
using ui_toolkit::Vec2;

// The font size is held between 9 and 22 points before the grid is computed. The test compares
// column counts on either side of each limit instead of naming a count, so it doesn't depend on
// the cell width of the installed font.
TEST(TerminalWidgetTest, TheGridFollowsTheRectangleAndFontSize) {
    // The screen starts at 24 by 80 whatever the window's size. The first frame fits it to the
    // rectangle, so the column count says nothing about the window until step() has run.
    TerminalWidgetWindow narrow({20, 300});
    narrow.step();
    // With the 8 point left margin, a 20 point window leaves at most 12 points for cells, and the
    // grid still has two columns.
    EXPECT_EQ(narrow.screen.cols(), 2);

    TerminalWidgetWindow big({640, 360});
    big.config.font_size = 30;
    big.step();
    const std::uint16_t cols_at_30 = big.screen.cols();
    big.config.font_size = 22;
    big.step();
    EXPECT_EQ(big.screen.cols(), cols_at_30) << "30 points draws at 22";
    big.config.font_size = 5;
    big.step();
    const std::uint16_t cols_at_5 = big.screen.cols();
    big.config.font_size = 9;
    big.step();
    EXPECT_EQ(big.screen.cols(), cols_at_5) << "5 points draws at 9";
    // Without this, the two equalities above would also pass if the font size were ignored
    // altogether.
    EXPECT_GT(cols_at_5, cols_at_30);
}

// While shown is false the window's frame doesn't call TerminalWidget::show, so the command has to
// wait in the context under the widget's id until a frame draws the widget again.
TEST(TerminalWidgetTest, ACommandSentWhileHiddenRunsAtTheNextShow) {
    TerminalWidgetWindow w;
    w.shown = false;
    w.screen.feed("hello");
    send_terminal_command(w.app->context(), w.id, TerminalCommand::SelectAll);
    w.step();
    EXPECT_FALSE(terminal_has_selection(w.app->context(), w.id));
    w.shown = true;
    w.step();
    EXPECT_TRUE(terminal_has_selection(w.app->context(), w.id));
    // Copy works on the selection that SelectAll made in an earlier frame, so this also checks
    // that the selection outlives the frame that created it.
    send_terminal_command(w.app->context(), w.id, TerminalCommand::Copy);
    w.step();
    ASSERT_TRUE(w.output().copied_text);
    // Only the start is compared, because the blank rows below the text add line breaks whose
    // number depends on how many rows fit the window.
    EXPECT_TRUE(w.output().copied_text->starts_with("hello\n")) << "every row in view";
}

TEST(TerminalWidgetTest, TypingSendsBytesAndReturnsToTheLiveScreen) {
    TerminalWidgetWindow w;
    w.step();
    // Sixty lines overrun the grid, so there is scrollback for set_scroll_offset(5) to move into.
    // On a screen without history the final check for offset 0 would prove nothing.
    for (int i = 0; i < 60; ++i)
        w.screen.feed("line\r\n");
    w.screen.set_scroll_offset(5);
    w.push(ui_toolkit::TextEvent{"ls"});
    // Text and Enter are queued together but may be taken in separate frames. step() keeps running
    // frames until the queue is empty, and typed gathers the bytes of each in order.
    w.key(Key::Enter);
    w.step();
    EXPECT_EQ(w.typed, "ls\r");
    EXPECT_EQ(w.screen.scroll_offset(), 0u);
}

// New-line mode (LNM, CSI 20 h): Return sends CR LF until it is reset.
TEST(TerminalWidgetTest, ReturnSendsCrLfInNewLineMode) {
    TerminalWidgetWindow w;
    w.step();
    // The program's output sets the mode on the screen, and the widget reads it when the key is
    // handled, so the sequence must be fed before Enter is pushed.
    w.screen.feed("\x1b[20h");
    w.key(Key::Enter);
    w.step();
    w.screen.feed("\x1b[20l");
    w.key(Key::Enter);
    w.step();
    // typed adds up over both frames: CR LF from the first Enter, then a lone CR from the one
    // after the reset.
    EXPECT_EQ(w.typed, "\r\n\r");
}

TEST(TerminalWidgetTest, ANonInteractiveWidgetTakesNoKeysOrFocus) {
    TerminalWidgetWindow w;
    // The window's config asks for focus on show, so interactive has to be off before the first
    // frame. Otherwise that frame could already hand the terminal the keyboard.
    w.interactive = false;
    w.step();
    w.click(w.cell_center(0, 0));
    w.push(ui_toolkit::TextEvent{"x"});
    w.step();
    EXPECT_TRUE(w.typed.empty());
    // A terminal that holds the keyboard reports an input-method rectangle, as the next test
    // shows. Its absence tells a widget that took no focus from one that took it and lost the
    // text.
    EXPECT_FALSE(w.output().ime_rect);
}

TEST(TerminalWidgetTest, AHangulCommitSendsItsBytesAndEndsThePreedit) {
    TerminalWidgetWindow w;
    w.step();
    w.push(ui_toolkit::ImePreedit{"ㅎ", 1});
    w.step();
    // Text still being composed lives in the context's memory under the widget's id. It is not
    // part of the bytes sent to the program until the commit.
    EXPECT_EQ(*w.app->context().memory().get<std::string>(w.id.with(kPreeditKey)), "ㅎ");
    ASSERT_TRUE(w.output().ime_rect);
    // The cursor is in column 0, so the rectangle starts at the left margin: 8 + 0 cell widths =
    // 8.
    EXPECT_NEAR(w.output().ime_rect->min.x, 8, 0.01) << "the candidate list opens at the cursor";
    w.push(ui_toolkit::ImeCommit{"한"});
    w.step();
    EXPECT_EQ(w.typed, "한");
    // One precomposed syllable is three bytes in UTF-8. Sending the preedit as well as the commit
    // would make it longer.
    EXPECT_EQ(w.typed.size(), 3u);
    // The entry stays in memory as an empty string, so the pointer can be followed here.
    EXPECT_TRUE(w.app->context().memory().get<std::string>(w.id.with(kPreeditKey))->empty());
}

TEST(TerminalWidgetTest, CtrlCCopiesASelectionOrInterrupts) {
    // The same keystroke is tried with both settings, each in a fresh window, so that neither a
    // selection nor typed bytes carry over from one to the other.
    for (const bool copy_on_select : {false, true}) {
        TerminalWidgetWindow w;
        w.config.copy_on_select = copy_on_select;
        w.screen.feed("some words");
        w.step();
        // In "some words" the second word covers columns 5 to 9, so column 7 lies inside it and
        // the double click has one word to pick.
        w.push(ui_toolkit::PointerMoved{w.cell_center(0, 7)});
        // Both presses carry the same time, w.now, and the same position, so they count as a
        // double click whatever interval the toolkit allows between clicks.
        w.app->input(w.window)->pointer_button(w.cell_center(0, 7), ui_toolkit::PointerButton::Primary, true, w.now);
        w.app->input(w.window)->pointer_button(w.cell_center(0, 7), ui_toolkit::PointerButton::Primary, false, w.now);
        w.app->input(w.window)->pointer_button(w.cell_center(0, 7), ui_toolkit::PointerButton::Primary, true, w.now);
        w.app->input(w.window)->pointer_button(w.cell_center(0, 7), ui_toolkit::PointerButton::Primary, false, w.now);
        w.step();  // a frame for each click
        w.step();
        ASSERT_TRUE(terminal_has_selection(w.app->context(), w.id)) << "a double click selects the word";
        // The toolkit hands Ctrl+C over as a copy event that still carries the key and its
        // modifiers. That lets the widget choose between copying and sending the control
        // character.
        w.push(ui_toolkit::CopyEvent{Modifiers::with_ctrl(), Key::C});
        w.step();
        if (copy_on_select) {
            // With copy_on_select on, Ctrl+C goes to the program as byte 3 even though a word is
            // selected, and the selection is dropped as well.
            EXPECT_EQ(w.typed, "\x03");
            EXPECT_FALSE(terminal_has_selection(w.app->context(), w.id));
        } else {
            EXPECT_TRUE(w.typed.empty());
            ASSERT_TRUE(w.output().copied_text);
            EXPECT_EQ(*w.output().copied_text, "words");
            EXPECT_FALSE(terminal_has_selection(w.app->context(), w.id)) << "a keyboard copy drops the selection";
        }
    }
}

TEST(TerminalWidgetTest, AMultiLinePasteWaitsForConfirmationOnTheNormalScreenOnly) {
    TerminalWidgetWindow w;
    w.config.confirm_multiline_paste = true;
    w.step();
    w.push(ui_toolkit::PasteEvent{"rm a\nrm b", Modifiers::with_ctrl(), Key::V});
    w.step();
    EXPECT_TRUE(w.typed.empty());
    ASSERT_TRUE(w.last.paste_to_confirm);
    // The line feed has already become a carriage return in the text offered for confirmation, so
    // what the user is asked about is what would be typed.
    EXPECT_EQ(*w.last.paste_to_confirm, "rm a\rrm b");

    // Confirmed: typed on the next frame, through the bracketed-paste wrapper,
    // which never lets the text end the paste early.
    w.screen.feed("\x1b[?2004h");
    // The confirmed text carries an end-of-paste marker of its own between the two lines, which
    // would close the bracketed paste early if it were passed through.
    set_terminal_paste_confirmed(w.app->context(), w.id, "rm a\r\x1b[201~rm b");
    w.step();
    EXPECT_TRUE(w.typed.starts_with("\x1b[200~rm a\r"));
    EXPECT_TRUE(w.typed.ends_with("rm b\x1b[201~"));
    // The marker is six bytes long (ESC, [, 2, 0, 1, ~). If its first occurrence starts six bytes
    // before the end, it is the closing one and the one inside the text is gone.
    EXPECT_EQ(w.typed.find("\x1b[201~"), w.typed.size() - 6);

    w.typed.clear();
    // This switches to the alternate screen, where a full-screen program reads the paste itself.
    // Bracketed paste is still on from above, so the text goes out at once and wrapped, with no
    // confirmation.
    w.screen.feed("\x1b[?1049h");
    w.push(ui_toolkit::PasteEvent{"a\nb", Modifiers::with_ctrl(), Key::V});
    w.step();
    EXPECT_FALSE(w.last.paste_to_confirm);
    EXPECT_EQ(w.typed, "\x1b[200~a\rb\x1b[201~");
}

TEST(TerminalWidgetTest, TheWheelScrollsBackAndCtrlWheelZooms) {
    TerminalWidgetWindow w;
    w.step();
    for (int i = 0; i < 100; ++i)
        w.screen.feed("line\r\n");
    // The wheel acts on what lies under the pointer, so the pointer is placed over the terminal
    // first.
    w.push(ui_toolkit::PointerMoved{{100, 100}});
    w.push(ui_toolkit::WheelEvent{{0, 120}});
    w.step();
    const std::size_t offset = w.screen.scroll_offset();
    EXPECT_GT(offset, 0u);
    EXPECT_EQ(w.last.zoom_delta, 0);

    // Output while scrolled back keeps the text in view.
    w.screen.feed("more\r\nmore\r\n");
    // No frame runs between the feed and this check: the screen itself raises the offset by the
    // two lines that were added.
    EXPECT_EQ(w.screen.scroll_offset(), offset + 2);

    w.push(ui_toolkit::WheelEvent{{0, 100}, ui_toolkit::WheelUnit::Point, Modifiers::with_ctrl()});
    // An Unknown key event with the Ctrl modifier stands for Ctrl itself being held down during
    // the frame.
    w.push(ui_toolkit::KeyEvent{Key::Unknown, Modifiers::with_ctrl(), true});
    w.step();
    EXPECT_EQ(w.last.zoom_delta, 2.0f);
    // A wheel turn under Ctrl is used up by the zoom and must not scroll the history too.
    EXPECT_EQ(w.screen.scroll_offset(), offset + 2);
}

// A wheel notch under Ctrl is one zoom step at every font size (the rows
// grow with the zoom, the step must not), and a smooth wheel's small deltas
// make their steps once they add up to half of one.
TEST(TerminalWidgetTest, CtrlWheelZoomsAWholeStepANotchAtEveryFontSize) {
    // 9 and 22 are the ends of the range the widget draws at. The test doesn't apply zoom_delta to
    // the config, so the size stays put while the three turns are made.
    for (const float size : {9.0f, 12.5f, 18.716875f, 22.0f}) {
        TerminalWidgetWindow w;
        w.config.font_size = size;
        w.step();
        w.push(ui_toolkit::PointerMoved{{100, 100}});
        // Going from 1 to -1 to 2 changes direction twice, so a remainder carried over from the
        // previous turn would show up as a wrong or fractional step.
        for (const float notches : {1.0f, -1.0f, 2.0f}) {
            w.push(ui_toolkit::wheel_notches({0, notches}, 3, Modifiers::with_ctrl()));
            w.push(ui_toolkit::KeyEvent{Key::Unknown, Modifiers::with_ctrl(), true});
            w.step();
            EXPECT_EQ(w.last.zoom_delta, notches) << size << " pt, " << notches << " notches";
        }
    }
    // A new window starts with nothing accumulated, so the sum below comes from these deltas
    // alone.
    TerminalWidgetWindow w;
    w.step();
    w.push(ui_toolkit::PointerMoved{{100, 100}});
    float total = 0;
    for (const float points : {10.0f, 10.0f, 10.0f, -4.0f, 30.0f, 20.0f}) {
        w.push(ui_toolkit::WheelEvent{{0, points}, ui_toolkit::WheelUnit::Point, Modifiers::with_ctrl()});
        w.push(ui_toolkit::KeyEvent{Key::Unknown, Modifiers::with_ctrl(), true});
        w.step();
        // A frame whose delta doesn't complete a step reports 0, which passes as a whole number. A
        // fraction let through would fail.
        EXPECT_EQ(w.last.zoom_delta, std::round(w.last.zoom_delta)) << "whole steps only";
        total += w.last.zoom_delta;
    }
    // 30 points make a step; the turn back starts afresh, and 30 more make
    // another.
    EXPECT_EQ(total, 2);
}

TEST(TerminalWidgetTest, ADragHeldAboveTheWidgetScrollsALinePerFiftyMilliseconds) {
    TerminalWidgetWindow w;
    w.step();
    for (int i = 0; i < 100; ++i)
        w.screen.feed("line\r\n");
    const Vec2 start = w.cell_center(5, 5);
    w.push(ui_toolkit::PointerMoved{start});
    w.app->input(w.window)->pointer_button(start, ui_toolkit::PointerButton::Primary, true, w.now);
    w.step();
    // The widget's top edge is at y = 0, so -20 lies above it while the button is still held.
    w.push(ui_toolkit::PointerMoved{{start.x, -20}});
    w.step();
    const std::size_t first = w.screen.scroll_offset();
    // The first frame outside scrolls one line at once. The 50 ms wait counts from that scroll.
    EXPECT_EQ(first, 1u);
    // The context's clock returns w.now, so time passes only where the test adds it: 100.01 here,
    // 10 ms after the first line, and 100.06 below, 60 ms after it.
    w.now += 0.01;
    w.push(ui_toolkit::PointerMoved{{start.x, -21}});
    w.step();
    EXPECT_EQ(w.screen.scroll_offset(), first) << "less than 50 ms later";
    w.now += 0.05;
    w.push(ui_toolkit::PointerMoved{{start.x, -22}});
    w.step();
    EXPECT_EQ(w.screen.scroll_offset(), first + 1);
    w.app->input(w.window)->pointer_button({start.x, -22}, ui_toolkit::PointerButton::Primary, false, w.now);
    w.step();
    // Letting go of the button outside the widget ends the drag but keeps the selection it made.
    EXPECT_TRUE(terminal_has_selection(w.app->context(), w.id));
}

// `lines`, then 60 lines of hay scrolling them back; the search bar opened
// and `query` typed into it.
void search_back(TerminalWidgetWindow& w, std::string_view lines, std::string_view query) {
    w.step();
    w.screen.feed(lines);
    for (int i = 0; i < 60; ++i)
        w.screen.feed("hay\r\n");
    send_terminal_command(w.app->context(), w.id, TerminalCommand::Find);
    // The bar must be open and hold the keyboard before the text is pushed, or the query would be
    // typed into the terminal instead.
    w.settle();
    w.push(ui_toolkit::TextEvent{std::string(query)});
    w.step();
}

TEST(TerminalWidgetTest, TheSearchBarJumpsAndCloses) {
    TerminalWidgetWindow w;
    // The query is in capitals and the text in small letters, so a match here also shows that the
    // search ignores case.
    search_back(w, "needle one\r\n", "NEEDLE");
    w.key(Key::Enter);
    w.settle();
    const auto* search = w.app->context().memory().get<vorlinth_terminal::TerminalSearchState>(w.id.with(kSearchKey));
    ASSERT_TRUE(search);
    EXPECT_EQ(search->query, "NEEDLE");
    EXPECT_EQ(search->match_lines, 1u);
    EXPECT_EQ(w.screen.top_visible_line(), 0u) << "the match became the top line";
    EXPECT_TRUE(w.shows_label("1줄"));

    w.key(Key::Enter);
    w.settle();
    search = w.app->context().memory().get<vorlinth_terminal::TerminalSearchState>(w.id.with(kSearchKey));
    EXPECT_TRUE(search->at_end);
    EXPECT_EQ(w.screen.top_visible_line(), 0u);

    w.key(Key::Enter);
    w.key(Key::Escape);
    w.settle();
    // The state is looked up again after the frames instead of reusing the earlier pointer, which
    // only reflects where memory held it then.
    search = w.app->context().memory().get<vorlinth_terminal::TerminalSearchState>(w.id.with(kSearchKey));
    EXPECT_FALSE(search->open) << "Escape wins over Enter in the same frame";
    EXPECT_EQ(w.app->context().memory().get<vorlinth_terminal::TerminalSearchState>(w.id.with(kSearchKey))->open,
              false);
    w.push(ui_toolkit::TextEvent{"x"});
    w.step();
    EXPECT_EQ(w.typed, "x") << "the terminal has the keyboard again";
}

// After a step by the bar's up or down button the keyboard is the bar's
// again: Enter steps on and Escape closes the bar. Before, no widget kept the
// focus, the terminal took it and Escape went to the program, the bar staying
// open over it.
TEST(TerminalWidgetTest, AfterTheSearchBarsButtonsEnterStepsOnAndEscapeClosesTheBar) {
    TerminalWidgetWindow w;
    search_back(w, "needle one\r\nneedle two\r\n", "needle");
    const ui_toolkit::Rect card = search_bar_box({{0, 0}, w.window_size});
    // This is the centre of the up button, 290 points from the bar's left edge: 4 margin, 200
    // field, 4 gap, 64 result, 4 gap and half of the 28 point button. A change to the bar's layout
    // must be repeated here.
    const Vec2 up{card.min.x + 4 + 200 + 4 + 64 + 4 + 14, card.min.y + 4 + 14};
    w.click(up);
    w.settle();
    EXPECT_EQ(w.screen.top_visible_line(), 1u) << "the nearest match above";
    w.key(Key::Enter);
    w.settle();
    EXPECT_EQ(w.screen.top_visible_line(), 0u) << "Enter steps on to the next older match";
    // The view is already at the oldest match, so this click can't move it. It is made to put the
    // focus through a button again before Escape is pressed.
    w.click(up);
    w.settle();
    w.key(Key::Escape);
    w.settle();
    const auto* search = w.app->context().memory().get<vorlinth_terminal::TerminalSearchState>(w.id.with(kSearchKey));
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->open) << "Escape closes the bar";
    EXPECT_EQ(w.typed, "") << "no Escape reached the program";
    w.push(ui_toolkit::TextEvent{"q"});
    w.step();
    EXPECT_EQ(w.typed, "q") << "the terminal has the keyboard again";
}

// F10 is a program's key on a focused terminal (htop's and mc's Quit), as
// F1 is; the menu bar takes it only when the terminal has no focus, and an
// Alt tap still opens the bar.
TEST(TerminalWidgetTest, F10GoesToAFocusedTerminalAndOtherwiseToTheMenuBar) {
    TerminalWidgetWindow w;
    const ui_toolkit::Id bar = ui_toolkit::Id::from("menu-bar-over-the-terminal");
    const std::vector<std::string> titles = {"파일", "보기"};
    // The callback runs before the terminal in each frame, so the menu bar sees the keys first and
    // has to leave F10 for the focused terminal. bar and titles are captured by reference and must
    // outlive the frames.
    w.above = [&](ui_toolkit::Ui& ui) {
        kestrune_ui_kit::menu::bar(ui, bar, titles,
                                   kestrune_ui_kit::to_kit_colors(kestrune_ui_kit::builtin_light_palette()), true,
                                   kestrune_ui_kit::menu::Placement::Separate, [](ui_toolkit::Ui&, std::size_t) {});
    };
    w.settle();
    w.key(Key::F10);
    w.settle();
    // This is the sequence terminals send for F10.
    EXPECT_EQ(w.typed, "\x1b[21~");
    EXPECT_FALSE(kestrune_ui_kit::menu::highlighted_title(w.app->context(), bar));

    // An Alt tap is a press and a release with no other key between them. The two are given
    // separate frames.
    w.push(ui_toolkit::KeyEvent{Key::Unknown, {.alt = true}, true, false});
    w.step();
    w.push(ui_toolkit::KeyEvent{Key::Unknown, {}, false, false});
    w.settle();
    EXPECT_EQ(kestrune_ui_kit::menu::highlighted_title(w.app->context(), bar), 0u) << "an Alt tap";
    // Escape clears the highlighted title, so the one found at the end of the test can only come
    // from the second F10.
    w.key(Key::Escape);
    w.settle();
    ASSERT_FALSE(kestrune_ui_kit::menu::highlighted_title(w.app->context(), bar));

    // A read-only rendering takes no focus and no keys.
    w.interactive = false;
    w.settle();
    // typed still holds the sequence of the first F10 and would hide whether the second one was
    // sent.
    w.typed.clear();
    w.key(Key::F10);
    w.settle();
    EXPECT_EQ(kestrune_ui_kit::menu::highlighted_title(w.app->context(), bar), 0u);
    EXPECT_EQ(w.typed, "");
}

TEST(TerminalWidgetTest, TheContextMenuShowsItsEntriesByState) {
    TerminalWidgetWindow w;
    w.screen.feed("text");
    w.step();
    // The secondary click lands on row 3, below the text and with nothing selected, on a screen
    // that is not scrolled back. That state decides which entries are offered.
    w.click(w.cell_center(3, 3), {}, ui_toolkit::PointerButton::Secondary);
    w.settle();
    EXPECT_TRUE(w.shows_label("붙여넣기"));
    EXPECT_TRUE(w.shows_label("모두 선택"));
    // Copy needs a selection, and the entry for going to the bottom needs a view that is scrolled
    // back. Neither holds here.
    EXPECT_FALSE(w.shows_label("복사"));
    EXPECT_FALSE(w.shows_label("맨 아래로"));
    w.key(Key::Escape);
    w.settle();
    EXPECT_FALSE(w.shows_label("붙여넣기"));
    EXPECT_FALSE(terminal_has_selection(w.app->context(), w.id)) << "dismissed without a command";
}

TEST(TerminalWidgetTest, CtrlClickOpensAUrlAndCtrlShiftClickTypesIt) {
    TerminalWidgetWindow w;
    std::vector<std::string> opened;
    set_terminal_widget_hooks(w.app->context(), {.open_url = [&](const std::string& url) { opened.push_back(url); }});
    w.screen.feed("see https://example.com/x now");
    w.step();
    // The address covers columns 4 to 24 of the row, so column 8 is inside it. The words on either
    // side must not be taken as part of it.
    w.click(w.cell_center(0, 8), Modifiers::with_ctrl());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.com/x");
    EXPECT_TRUE(w.link_typed.empty());
    // With Shift added, the address comes back through link_input, which the window gathers in
    // link_typed apart from ordinary input. The count of opened links must stay at 1.
    w.click(w.cell_center(0, 8), {.shift = true, .ctrl = true});
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(w.link_typed, "https://example.com/x");
    EXPECT_TRUE(w.typed.empty()) << "a link's text goes to this session only";
}

TEST(TerminalWidgetTest, TheCopyCommandShortcutCopiesAWrappedCommandFromEitherRow) {
    TerminalWidgetWindow w({330, 200});
    w.config.command_copy = true;
    w.step();
    const std::uint16_t cols = w.screen.cols();
    w.screen.feed("$ ");
    // After the two cells of the prompt, this command needs cols + 5 more, so it runs seven cells
    // into a second row.
    const std::string command = "echo " + std::string(cols, 'x');
    // One letter is typed while the cursor stands right after the prompt. Nothing here echoes
    // input, so the feed below plays the program's part and draws the whole command.
    w.push(ui_toolkit::TextEvent{"e"});
    w.step();
    w.screen.feed(command);
    w.key(Key::Enter);
    w.step();
    w.screen.feed("\r\n$ ");
    // Column 3 lies on the command in both rows, since seven cells of it are on the second. Each
    // row must give the same text, without the prompt and without a break at the wrap.
    for (const std::uint16_t row : {0, 1}) {
        w.push(ui_toolkit::PointerMoved{w.cell_center(row, 3)});
        w.key(Key::L, {.shift = true, .ctrl = true});
        w.step();
        ASSERT_TRUE(w.output().copied_text) << row;
        EXPECT_EQ(*w.output().copied_text, command) << row;
    }
}

// The controls drawn over the rows take their own clicks: the widget
// senses presses over its whole rectangle, and took them all before.
TEST(TerminalWidgetTest, TheScrollButtonsAndTheSearchBarsButtonsTakeTheirClicks) {
    TerminalWidgetWindow w;
    w.config.scroll_buttons = true;
    w.step();
    w.screen.feed("needle\r\n");
    for (int i = 0; i < 60; ++i)
        w.screen.feed("hay\r\n");
    w.settle();
    const ui_toolkit::Rect widget{{0, 0}, w.window_size};
    const ui_toolkit::Rect box = scroll_buttons_box(widget);
    ASSERT_TRUE(w.shows_label("맨 위로"));
    // The two buttons share the box side by side, so a quarter of its width in from either edge is
    // the middle of one of them.
    w.click({box.min.x + box.width() / 4, box.center().y});
    w.settle();
    // An offset equal to the length of the scrollback is the oldest line at the top.
    EXPECT_EQ(w.screen.scroll_offset(), w.screen.scrollback_len()) << "맨 위로";
    w.click({box.max.x - box.width() / 4, box.center().y});
    w.settle();
    EXPECT_EQ(w.screen.scroll_offset(), 0u) << "맨 아래로";
    EXPECT_EQ(w.typed, "") << "no click reached the terminal";

    send_terminal_command(w.app->context(), w.id, TerminalCommand::Find);
    w.settle();
    w.push(ui_toolkit::TextEvent{"needle"});
    w.step();
    // The bar's row: the field (200), the result (64), then the up button (28), 4 apart.
    const ui_toolkit::Rect card = search_bar_box(widget);
    w.click({card.min.x + 4 + 200 + 4 + 64 + 4 + 14, card.min.y + 4 + 14});
    w.settle();
    EXPECT_EQ(w.screen.top_visible_line(), 0u) << "위로 찾기 brings the match to the top";
    EXPECT_TRUE(w.shows_label("1줄"));
}

// The scroll buttons cover no text of the live screen, and do not show where
// there is nothing to scroll (a full-screen program's alternate screen).
TEST(TerminalWidgetTest, TheScrollButtonsStepAsideOverTextAndInTheAlternateScreen) {
    // A hundred line feeds leave history in every case but the second. The third and fifth print
    // the same output and differ only in being scrolled back, which separates covering live text
    // from covering history.
    const struct {
        const char* name;
        std::string output;
        bool shown;
    } cases[] = {
        {"scrollback, blank rows under them", std::string(100, '\n') + "\x1b[H$ ", true},
        {"no scrollback", "$ ", false},
        {"the last row full of text", std::string(100, '\n') + "\x1b[24;1H" + std::string(80, 'k'), false},
        {"a full-screen program", std::string(100, '\n') + "\x1b[?1049h\x1b[H htop", false},
        {"scrolled back over text", std::string(100, '\n') + "\x1b[24;1H" + std::string(80, 'k'), true},
    };
    for (const auto& c : cases) {
        TerminalWidgetWindow w;
        w.config.scroll_buttons = true;
        w.step();
        w.screen.feed(c.output);
        // The case's name decides this step: only a name starting with "scrolled" moves the view
        // back by five lines, so renaming that row would change what it tests.
        if (std::string_view(c.name).starts_with("scrolled")) w.screen.set_scroll_offset(5);
        w.settle();
        EXPECT_EQ(w.shows_label("맨 위로"), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
