// The snippet-card and terminal-history self-checks, headless: their toggles,
// the synthetic output and what typing, pasting and scrolling do to it.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <string>
#include <vector>

#include "dialog_harness.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/start/history_check.hpp"
#include "vorlinth_desktop/start/snippet_card_check.hpp"

namespace vorlinth_desktop {
namespace {

// The span the rail's tabs cover, from the first tab's left to the last's right.
float synthetic_tab_span(const testing::DialogWindow& window) {
    // Gives -1 when either label is missing. That fails the NEAR check and the lower bound below,
    // but it would pass the upper bound of 260 on its own, so a caller that tests a maximum needs
    // a minimum too.
    const auto* first = window.node("스니펫");
    const auto* last = window.node("표시 설정");
    return first && last ? last->rect.max.x - first->rect.min.x : -1;
}

TEST(SnippetCardGuiCheck, TheNarrowPanelNarrowsTheRailUntilItsTabsAreIconsOnly) {
    testing::DialogWindow window({1000, 720});
    SnippetCardCheck check;
    window.draw = [&](ui_toolkit::Ui& ui) { check.update(ui); };
    window.frames();
    for (const char* tab : {"스니펫", "모니터링", "세션 정보", "표시 설정"})
        EXPECT_TRUE(window.has(tab)) << tab;
    EXPECT_TRUE(window.has("Width: 720 | icon-only: false | no transport"));
    // The span is measured between label nodes, so one unit of slack is allowed around the panel's
    // 720.
    EXPECT_NEAR(synthetic_tab_span(window), 720, 1);
    EXPECT_FALSE(vorlinth_app_widgets::get_rail_tabs_icon_only(window.app->context(), SnippetCardCheck::rail_region()));
    EXPECT_TRUE(window.has("SYNTHETIC_DISPLAY_ONLY")) << "the cards start open";
    EXPECT_TRUE(window.has("SYNTHETIC_DESCRIPTION_ONLY"));
    EXPECT_TRUE(window.has("기본 제공")) << "the built-in card says so";
    window.shoot("snippet-card-check-wide");

    ASSERT_TRUE(window.click("좁은 패널"));
    EXPECT_TRUE(check.narrow());
    EXPECT_TRUE(window.has("Width: 260 | icon-only: true | no transport"));
    EXPECT_LE(synthetic_tab_span(window), 260);
    // Together with the line above this pins the span to 256 through 260. The tabs neither spill
    // out of the narrow panel nor shrink to a small group at its left.
    EXPECT_GE(synthetic_tab_span(window), 256) << "the icon-only tabs still fill the strip";
    EXPECT_TRUE(vorlinth_app_widgets::get_rail_tabs_icon_only(window.app->context(), SnippetCardCheck::rail_region()));
    window.shoot("snippet-card-check-narrow");

    ASSERT_TRUE(window.click("좁은 패널"));
    EXPECT_TRUE(window.has("Width: 720 | icon-only: false | no transport"));

    // A card's title closes it; its texts go with it.
    ASSERT_TRUE(window.click("검수용 사용자 스니펫"));
    ASSERT_TRUE(window.click("검수용 기본 제공 스니펫"));
    // Both cards are closed by now, so the result does not depend on which of them holds the text.
    EXPECT_FALSE(window.has("SYNTHETIC_DISPLAY_ONLY"));
}

TEST(SnippetCardGuiCheck, TheDarkToggleStylesTheWindowOncePerChange) {
    testing::DialogWindow window({1000, 720});
    SnippetCardCheck check;
    window.draw = [&](ui_toolkit::Ui& ui) { check.update(ui); };
    auto& ctx = window.app->context();
    // Reads the style in the context, not the check's own flag. The two are compared separately
    // below, since the flag could flip without the window being restyled.
    const auto styled_dark = [&] { return ui_toolkit::style(ctx).visuals.dark_mode; };
    window.frames();
    EXPECT_TRUE(check.dark());
    EXPECT_TRUE(styled_dark());
    // Each change restyles the window; the frames between changes leave a
    // style set from elsewhere alone.
    for (const bool want_dark : {false, true, false}) {
        kestrune_ui_kit::apply_theme_style(ctx, 1, !want_dark);
        window.frames();
        EXPECT_EQ(styled_dark(), !want_dark) << "restyled without a change";
        ASSERT_TRUE(window.click("어둡게"));
        EXPECT_EQ(check.dark(), want_dark);
        EXPECT_EQ(styled_dark(), want_dark);
    }
    // The check starts dark and the three passes flip it to light, dark and light again, so this
    // picture is of the light style.
    window.shoot("snippet-card-check-light");
}

TEST(TerminalHistoryGuiCheck, LineBreaksBecomeTheReplacement) {
    struct Case {
        std::string text;
        std::string replaced;
    };
    // Each "\n" is replaced on its own, so two in a row give two separators with nothing merged
    // between them, and one at the end leaves a trailing separator. A "\r" is not a line break
    // here and stays: "a\r\nb\n" becomes "a\r | b | ".
    for (const Case& c : {Case{"", ""}, Case{"one", "one"}, Case{"a\nb", "a | b"}, Case{"\n\n", " |  | "},
                          Case{"a\r\nb\n", "a\r | b | "}})
        EXPECT_EQ(replace_line_breaks(c.text, " | "), c.replaced) << c.text;
}

// The check's window with its application, made in the first frame.
struct HistoryCheckWindow {
    // The pointer positions in the tests below (550, 500 and the drag from 22, 150) are fixed
    // points in a window of this size. Change the size and they may land on something other than
    // the terminal.
    testing::DialogWindow window{{1100, 900}};
    std::unique_ptr<vorlinth_app_widgets::TerminalHistoryCheckApp> app;

    HistoryCheckWindow() {
        // The lambda keeps `this`, so the object has to stay where it was built. Creating the
        // application needs a Ui, which exists only inside a frame; the frames run at the end of
        // the constructor therefore guarantee that `app` is set before a test uses it.
        window.draw = [this](ui_toolkit::Ui& ui) {
            if (!app) app = vorlinth_app_widgets::create_terminal_history_check_app(ui);
            terminal_history_check_frame(ui, *app);
        };
        window.frames();
    }
    // Everything the terminal holds, scrollback included.
    std::string history() const {
        const auto& screen = app->screen;
        // The end line is one past the last, hence the -1, and the column count as end column
        // takes in the whole last row. A range that cannot be read gives an empty string, which
        // then fails the caller's searches.
        return screen.text_between({screen.first_line(), 0}, {screen.end_line() - 1, screen.cols()}).value_or("");
    }
    static std::size_t occurrences(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        // The search resumes one character after the last match, not after its end, so overlapping
        // matches count too: "aa" is found twice in "aaa".
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }
    void push(ui_toolkit::Event event) {
        // An event is only queued here; the two frames after it let the check take it in and draw
        // the outcome, so callers can look at state and screen at once.
        window.app->input(window.window)->push(std::move(event));
        window.frames(2);
    }
};

TEST(TerminalHistoryGuiCheck, TheSyntheticHistoryIsWrittenOnceAndReadBackWhole) {
    HistoryCheckWindow check;
    // Extra frames on top of the constructor's: if the history were written on every frame, the
    // counts below would come out above one.
    check.window.frames(6);
    const std::string history = check.history();
    EXPECT_EQ(HistoryCheckWindow::occurrences(history, "SYNTHETIC-LOGIN-BEGIN"), 1u);
    // The records run from 000 to 119, 120 in all. Finding the first as well as the last shows
    // that the scrollback has not dropped the oldest lines.
    EXPECT_EQ(HistoryCheckWindow::occurrences(history, "RECORD-000 synthetic display data only"), 1u);
    EXPECT_EQ(HistoryCheckWindow::occurrences(history, "RECORD-119 synthetic display data only"), 1u);
    EXPECT_EQ(HistoryCheckWindow::occurrences(history, "SYNTHETIC-END checker@history.example.test:~$"), 1u);
    const auto& status = check.app->status;
    EXPECT_TRUE(status.starts_with("Records: 120/120 | LOGIN: true | END: true | grid: ")) << status;
    // The status is matched in pieces, so that the grid size and the largest offset, which depend
    // on the font and the window, are not fixed by the test.
    EXPECT_NE(status.find(" | offset: 0/"), std::string::npos) << status;
    EXPECT_TRUE(status.ends_with(" | outgoing bytes: 0")) << status;
    EXPECT_TRUE(check.window.has(status)) << "the line is on screen";
    check.window.shoot("terminal-history-check");

    // Scrolled back by hand: the offset shows, the counts stay.
    check.app->screen.set_scroll_offset(10);
    check.window.frames();
    EXPECT_EQ(check.app->screen.scroll_offset(), 10u) << "the check puts the offset back";
    EXPECT_TRUE(check.app->status.starts_with("Records: 120/120 | LOGIN: true | END: true")) << check.app->status;
    EXPECT_NE(check.app->status.find(" | offset: 10/"), std::string::npos) << check.app->status;
}

TEST(TerminalHistoryGuiCheck, TypedBytesAreCountedAndDroppedAndPastesOnlyShown) {
    HistoryCheckWindow check;
    const std::string before = check.history();
    // Focus the terminal with a click inside it, then type.
    const ui_toolkit::Vec2 inside{550, 500};
    // Press and release go in as separate events with frames between them, as a real click would
    // arrive.
    check.push(ui_toolkit::PointerButtonEvent{.pos = inside, .pressed = true});
    check.push(ui_toolkit::PointerButtonEvent{.pos = inside, .pressed = false});
    check.push(ui_toolkit::TextEvent{"uname"});
    check.push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Enter, .pressed = true});
    // Five letters and one byte for Enter make 6.
    EXPECT_EQ(check.app->outgoing_bytes, 6u) << "\"uname\" and a carriage return";
    EXPECT_EQ(check.history(), before) << "nothing typed reaches the screen";
    EXPECT_TRUE(check.app->status.ends_with(" | outgoing bytes: 6")) << check.app->status;

    // A clipboard read shows the text, one line, and sends nothing.
    check.push(ui_toolkit::PasteEvent{.text = "first\nsecond"});
    EXPECT_EQ(check.app->last_clipboard_read, "first\nsecond");
    EXPECT_TRUE(check.window.has("Clipboard read: first | second"));
    // Had the paste been sent like typing, its 12 characters would have raised the count to 18.
    EXPECT_EQ(check.app->outgoing_bytes, 6u);
}

TEST(TerminalHistoryGuiCheck, ACopyAndAClipboardReadShowOnTheirLines) {
    HistoryCheckWindow check;
    // Two rows selected by a drag across the top of the terminal, then
    // copied with Ctrl+Shift+C.
    check.push(ui_toolkit::PointerMoved{{22, 150}});
    // The drag goes down 18 units, from 150 to 168, enough to cross into the next row. The release
    // has to come before the copy so that the selection is finished.
    check.push(ui_toolkit::PointerButtonEvent{.pos = {22, 150}, .pressed = true});
    check.push(ui_toolkit::PointerMoved{{300, 168}});
    check.push(ui_toolkit::PointerButtonEvent{.pos = {300, 168}, .pressed = false});
    check.push(ui_toolkit::CopyEvent{.modifiers = {.shift = true, .ctrl = true}, .key = ui_toolkit::Key::C});
    const std::string copied = check.app->last_copied;
    // A line break in the copied text proves that the selection spans more than one row; without
    // it the replacement checked below would have nothing to replace.
    ASSERT_NE(copied.find('\n'), std::string::npos) << copied;
    // The drag has to start at the first column of a record's row, or the beginning of the word
    // would be cut off.
    EXPECT_TRUE(copied.starts_with("RECORD-")) << copied;
    EXPECT_TRUE(check.window.has("Copy dispatched: " + replace_line_breaks(copied, " | ")));
    EXPECT_EQ(check.app->outgoing_bytes, 0u) << "a copy sends nothing";

    // "Read copied text" reads the clipboard back in a later frame.
    QGuiApplication::clipboard()->setText("from the clipboard\nsecond line");
    ASSERT_TRUE(check.window.click("Read copied text"));
    check.window.frames(2);
    // The clipboard was given a text unlike the copied one, so a match can only come from a real
    // clipboard read and not from `last_copied`.
    EXPECT_EQ(check.app->last_clipboard_read, "from the clipboard\nsecond line");
    EXPECT_TRUE(check.window.has("Clipboard read: from the clipboard | second line"));
    EXPECT_EQ(check.app->outgoing_bytes, 0u);
}

TEST(TerminalHistoryGuiCheck, TheErrorOverlayShowsTheConnectionCardOverTheTerminal) {
    HistoryCheckWindow check;
    // Looked for before the switch is used, so that finding it afterwards can be put down to the
    // overlay.
    EXPECT_FALSE(check.window.has("탭 닫기"));
    ASSERT_TRUE(check.window.click("Error overlay"));
    EXPECT_TRUE(check.app->error_overlay);
    EXPECT_TRUE(check.window.has("탭 닫기")) << "the card and its actions are drawn";
    // Its actions do nothing here: there is no session to close.
    ASSERT_TRUE(check.window.click("탭 닫기"));
    EXPECT_TRUE(check.window.has("탭 닫기"));
    check.window.shoot("terminal-history-check-overlay");
    ASSERT_TRUE(check.window.click("Dark"));
    // A single click on the switch leaves the style light, so the check starts out dark.
    EXPECT_FALSE(ui_toolkit::style(check.window.app->context()).visuals.dark_mode);
    // The overlay was never switched off, so this picture shows the card in the light style as
    // well.
    check.window.shoot("terminal-history-check-light");
}

}  // namespace
}  // namespace vorlinth_desktop
