/*
 * Checks how terminal input events become bytes for the session, requests to the widget and a
 * verdict on the event itself. The tests hand literal events and a set of flags to
 * run_terminal_events, which passes them in order to handle_terminal_input_event and returns the
 * frame they filled. No window or screen is involved, so the state a result depends on has to be
 * spelled out in the flags. Byte strings are compared exactly, control codes and escape sequences
 * included.
 */
#include "vorlinth_terminal_view/terminal_input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::EventUse;
using ui_toolkit::Key;
using ui_toolkit::KeyEvent;
using ui_toolkit::Modifiers;

constexpr Modifiers kCtrlShift{.shift = true, .ctrl = true};

// Passes one frame through the whole batch, so input adds up and a later event can replace or
// clear what an earlier one left, as the pre-edit tests need. When uses is given, it receives one
// verdict per event, in event order; null skips that.
TerminalInputFrame run_terminal_events(const std::vector<ui_toolkit::Event>& events, const TerminalInputFlags& flags,
                                       std::vector<EventUse>* uses = nullptr) {
    TerminalInputFrame frame;
    for (const auto& event : events) {
        const EventUse use = handle_terminal_input_event(event, flags, frame);
        if (uses) uses->push_back(use);
    }
    return frame;
}

TEST(TerminalInputTest, CopyChordCopiesOrInterrupts) {
    struct Case {
        const char* name;
        TerminalInputFlags flags;
        std::string input;
        bool copy;
        bool clear;
    };
    // Flags left out of a designated initializer keep their defaults, so a row names just what
    // sets it apart. The last row sets the same two flags as the second and adds explicit_copy,
    // which shows that an explicit copy wins over the interrupt.
    const std::vector<Case> cases{
        {"selection, copy-on-select off: copies, sends nothing", {.has_selection = true}, "", true, false},
        {"selection, copy-on-select on: interrupts, drops it",
         {.copy_on_select = true, .has_selection = true},
         "\x03",
         false,
         true},
        {"no selection: interrupts", {}, "\x03", false, true},
        {"Ctrl+Shift+C always copies",
         {.copy_on_select = true, .has_selection = true, .explicit_copy = true},
         "",
         true,
         false},
    };
    for (const Case& c : cases) {
        // The event is the same in every row, Ctrl with C, so a differing result can come from the
        // flags alone.
        const auto frame = run_terminal_events({ui_toolkit::CopyEvent{{.ctrl = true}, Key::C}}, c.flags);
        EXPECT_EQ(frame.input, c.input) << c.name;
        EXPECT_EQ(frame.requests.copy_selection, c.copy) << c.name;
        EXPECT_EQ(frame.requests.clear_selection, c.clear) << c.name;
    }
    // A cut sends 0x18, the control code of Ctrl+X, unless the copy was explicit; then no byte may
    // reach the program.
    EXPECT_EQ(run_terminal_events({ui_toolkit::CutEvent{}}, {}).input, "\x18");
    EXPECT_EQ(run_terminal_events({ui_toolkit::CutEvent{}}, {.explicit_copy = true}).input, "");
    // Shift, Meta or a true second argument is enough on its own. Ctrl alone must not count, or
    // plain Ctrl+C could no longer interrupt.
    EXPECT_TRUE(is_explicit_copy({.shift = true}, false));
    EXPECT_TRUE(is_explicit_copy({.meta = true}, false));
    EXPECT_TRUE(is_explicit_copy({}, true));
    EXPECT_FALSE(is_explicit_copy({.ctrl = true}, false));
}

TEST(TerminalInputTest, MultiLinePasteWaitsOnTheNormalScreenOnly) {
    const TerminalInputFlags confirm{.confirm_multiline_paste = true};
    // Holds both kinds of line break: CR LF has to become a single CR and the lone LF a CR too,
    // giving "a\rb\r".
    const std::string multi = "a\r\nb\n";

    const auto held = run_terminal_events({ui_toolkit::PasteEvent{multi}}, confirm);
    // The held text has its line breaks converted already, and nothing of it may leak into input
    // before the user confirms.
    EXPECT_EQ(held.paste_to_confirm, "a\rb\r");
    EXPECT_EQ(held.input, "");

    auto alternate = confirm;
    alternate.alternate_screen = true;
    EXPECT_EQ(run_terminal_events({ui_toolkit::PasteEvent{multi}}, alternate).input, "a\rb\r");

    // Only trailing line breaks: sent at once.
    const auto single = run_terminal_events({ui_toolkit::PasteEvent{"make\n\n"}}, confirm);
    EXPECT_FALSE(single.paste_to_confirm);
    EXPECT_EQ(single.input, "make\r\r");

    // Bracketed and stripped of escapes, so the paste cannot end the bracket early.
    const auto bracketed = run_terminal_events({ui_toolkit::PasteEvent{"x\x1b[201~rm"}}, {.bracketed_paste = true});
    // Just the ESC byte is dropped from the pasted text; the "[201~" after it stays as ordinary
    // characters between the real brackets.
    EXPECT_EQ(bracketed.input, "\x1b[200~x[201~rm\x1b[201~");
}

TEST(TerminalInputTest, InputMethodCommitSendsItsBytesAndClearsThePreedit) {
    std::vector<EventUse> uses;
    const auto frame = run_terminal_events(
        {ui_toolkit::ImePreedit{"ㅎ"}, ui_toolkit::ImePreedit{"하"}, ui_toolkit::ImeCommit{"한"}}, {}, &uses);
    // The three bytes are the UTF-8 form of the committed syllable U+D55C. Neither of the two
    // pre-edits before it may add bytes of its own.
    EXPECT_EQ(frame.input, "\xED\x95\x9C");
    EXPECT_EQ(frame.preedit, "");
    EXPECT_EQ(uses, std::vector<EventUse>(3, EventUse::Consume));

    const auto composing = run_terminal_events({ui_toolkit::ImePreedit{"ㄱ"}}, {});
    EXPECT_EQ(composing.preedit, "ㄱ");
    // Switching the input method off mid-composition drops the pre-edit, which would otherwise
    // stay on display with no commit to end it.
    EXPECT_EQ(run_terminal_events({ui_toolkit::ImePreedit{"ㄱ"}, ui_toolkit::ImeDisabled{}}, {}).preedit, "");
}

TEST(TerminalInputTest, KeysAndTheWidgetsOwnShortcuts) {
    struct Case {
        const char* name;
        KeyEvent key;
        TerminalInputFlags flags;
        std::string input;
        // Needed beside input, because an empty input is ambiguous: Shift+F10 is consumed without
        // sending a byte, while a plain letter is kept.
        EventUse use;
        TerminalInputRequests requests;
    };
    const std::vector<Case> cases{
        {"Ctrl+Shift+F opens search", {Key::F, kCtrlShift}, {}, "", EventUse::Consume, {.open_search = true}},
        {"Ctrl+F is a control code", {Key::F, {.ctrl = true}}, {}, "\x06", EventUse::Consume, {}},
        {"Ctrl+Shift+L copies a command",
         {Key::L, kCtrlShift},
         {.command_copy = true},
         "",
         EventUse::Consume,
         {.copy_command = true}},
        {"Ctrl+Shift+L without command copy", {Key::L, kCtrlShift}, {}, "\x0c", EventUse::Consume, {}},
        {"Tab while broadcasting",
         {Key::Tab, {.shift = true}},
         {.broadcasting = true},
         "",
         EventUse::Consume,
         {.tab_blocked = true}},
        {"Ctrl+I while broadcasting",
         {Key::I, {.ctrl = true}},
         {.broadcasting = true},
         "",
         EventUse::Consume,
         {.tab_blocked = true}},
        {"Shift+Tab in a full-screen program while broadcasting",
         {Key::Tab, {.shift = true}},
         {.alternate_screen = true, .broadcasting = true},
         "\x1b[Z",
         EventUse::Consume,
         {}},
        {"Shift+F10 is swallowed", {Key::F10, {.shift = true}}, {}, "", EventUse::Consume, {}},
        {"Home in application-cursor mode", {Key::Home}, {.application_cursor = true}, "\x1bOH", EventUse::Consume, {}},
        {"Ctrl+Home", {Key::Home, {.ctrl = true}}, {}, "\x1b[1;5H", EventUse::Consume, {}},
        {"Alt+Shift+a",
         {Key::A, {.shift = true, .alt = true}},
         {},
         "\x1b"
         "a",
         EventUse::Consume,
         {}},
        {"Shift+F5", {Key::F5, {.shift = true}}, {}, "\x1b[15~", EventUse::Consume, {}},
        {"a plain letter arrives as text", {Key::A}, {}, "", EventUse::Keep, {}},
        {"Ctrl+digit has no code", {Key::Num1, {.ctrl = true}}, {}, "", EventUse::Keep, {}},
        {"a release stays", {Key::Enter, {}, false}, {}, "", EventUse::Keep, {}},
    };
    for (const Case& c : cases) {
        std::vector<EventUse> uses;
        const auto frame = run_terminal_events({c.key}, c.flags, &uses);
        EXPECT_EQ(frame.input, c.input) << c.name;
        EXPECT_EQ(uses.front(), c.use) << c.name;
        // Compares the requests as a whole, so a request that a row does not expect fails it as
        // well.
        EXPECT_EQ(frame.requests, c.requests) << c.name;
    }
}

TEST(TerminalInputTest, TextAndOtherEvents) {
    std::vector<EventUse> uses;
    // Text passes through as its UTF-8 bytes, while pointer and wheel events are kept and add
    // nothing to the input.
    const auto frame = run_terminal_events(
        {ui_toolkit::TextEvent{"é!"}, ui_toolkit::PointerMoved{}, ui_toolkit::WheelEvent{}}, {}, &uses);
    EXPECT_EQ(frame.input, "é!");
    EXPECT_EQ(uses, (std::vector<EventUse>{EventUse::Consume, EventUse::Keep, EventUse::Keep}));
}

}  // namespace
}  // namespace vorlinth_terminal_view
