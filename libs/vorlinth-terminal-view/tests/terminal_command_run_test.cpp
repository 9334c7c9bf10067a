/*
 * Covers the two halves of running a terminal command. First, a command is left in the context's
 * memory under a widget's id until that widget takes it. Then run_terminal_command acts on the
 * selection, screen and search state it is given, and returns as effects what the caller has to
 * do, such as filling the clipboard or asking for a paste.
 */
#include "vorlinth_terminal_view/terminal_command_run.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::TerminalSearchState;
using vorlinth_terminal::TerminalSelection;

TEST(TerminalCommandRunTest, ACommandWaitsInMemoryUntilTaken) {
    ui_toolkit::Context context;
    const ui_toolkit::Id widget = ui_toolkit::Id::from("term").with(7);
    EXPECT_FALSE(take_terminal_command(context, widget));
    // Sent while the widget is not shown: the later command replaces the first.
    send_terminal_command(context, widget, TerminalCommand::Find);
    // One command is held per widget, so SelectAll overwrites Find instead of queueing behind it.
    send_terminal_command(context, widget, TerminalCommand::SelectAll);
    // Asking with another widget's id gives nothing and leaves the waiting command in place for
    // the next line.
    EXPECT_FALSE(take_terminal_command(context, ui_toolkit::Id::from("term").with(8)));
    EXPECT_EQ(take_terminal_command(context, widget), TerminalCommand::SelectAll);
    // Taking a command removes it, so it cannot run again in the next frame.
    EXPECT_FALSE(take_terminal_command(context, widget));

    EXPECT_FALSE(terminal_has_selection(context, widget));
    TerminalSelection selection;
    selection.range = vorlinth_terminal::SelectionRange{{0, 0}, {0, 3}};
    // The selection is stored under the key that terminal_has_selection reads, derived from the
    // widget's own id.
    context.memory().insert(widget.with(kSelectionKey), selection);
    EXPECT_TRUE(terminal_has_selection(context, widget));
}

class TerminalCommandRunScreenTest : public ::testing::Test {
protected:
    // Three rows of ten columns, with room for 50 lines of scrollback.
    vorlinth_terminal::TerminalScreen screen{3, 10, 50};
    TerminalSelection selection;
    TerminalSearchState search;

    // Runs on the fixture's own state, so a later command in a test sees what an earlier one left.
    TerminalCommandEffects run(TerminalCommand command, bool interactive = true) {
        return run_terminal_command(command, interactive, selection, screen, search);
    }
};

TEST_F(TerminalCommandRunScreenTest, SelectAllWhileScrolledBackSelectsTheRowsInView) {
    screen.feed("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
    screen.set_scroll_offset(2);
    run(TerminalCommand::SelectAll);
    ASSERT_TRUE(selection.range);
    EXPECT_EQ(selection.range->start, (vorlinth_terminal::LinePosition{1, 0}));
    EXPECT_EQ(selection.range->end, (vorlinth_terminal::LinePosition{3, 9}));
    EXPECT_EQ(run(TerminalCommand::Copy).clipboard, "two\nthree\nfour");
    EXPECT_TRUE(selection.range);  // copying keeps the selection

    run(TerminalCommand::ScrollToBottom);
    EXPECT_EQ(screen.scroll_offset(), 0u);
}

TEST_F(TerminalCommandRunScreenTest, SearchSnippetAndPaste) {
    screen.feed("  ls -l  \r\nnext");
    vorlinth_terminal::selection_begin(selection, 0, 0, false, false);
    vorlinth_terminal::selection_extend(selection, 1, 3);

    // Stands for the result of an earlier query. FindSelection must clear it, or the old matches
    // would be shown for the new text.
    search.match_lines = 5;
    run(TerminalCommand::FindSelection);
    // A query is one line, so it takes the first selected line with the blanks around it cut off;
    // the snippet below keeps both lines.
    EXPECT_EQ(search.query, "ls -l");
    EXPECT_TRUE(search.open);
    EXPECT_FALSE(search.match_lines);
    EXPECT_EQ(run(TerminalCommand::SaveAsSnippet).snippet_text, "ls -l\nnext");

    const auto paste = run(TerminalCommand::Paste);
    EXPECT_TRUE(paste.request_paste);
    EXPECT_TRUE(paste.request_focus);
    // A terminal that is not interactive must not ask for a paste.
    EXPECT_FALSE(run(TerminalCommand::Paste, false).request_paste);

    // Without a selection the selection commands do nothing.
    vorlinth_terminal::clear_selection(selection);
    // The search was opened above, so it has to be reset for the check that it stays closed to
    // mean anything.
    search = {};
    run(TerminalCommand::FindSelection);
    EXPECT_FALSE(search.open);
    EXPECT_FALSE(run(TerminalCommand::SaveAsSnippet).snippet_text);
    EXPECT_FALSE(run(TerminalCommand::Copy).clipboard);
}

}  // namespace
}  // namespace vorlinth_terminal_view
