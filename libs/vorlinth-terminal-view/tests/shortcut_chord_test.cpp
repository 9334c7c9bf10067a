#include "vorlinth_terminal_view/shortcut_chord.hpp"

#include <gtest/gtest.h>

namespace vorlinth_terminal_view {
namespace {

using ui_toolkit::Key;
using ui_toolkit::Modifiers;

TEST(ShortcutChord, ReadsModifiersAndOneKeyInAnyCase) {
    const struct {
        std::string_view text;
        ShortcutChord chord;
    } cases[] = {
        {"Ctrl+Alt+L", {{.ctrl = true, .alt = true}, Key::L}},
        {"control+shift+p", {{.shift = true, .ctrl = true}, Key::P}},
        {"Cmd+K", {{.ctrl = true}, Key::K}},
        {"Super+Shift+F12", {{.shift = true, .meta = true}, Key::F12}},
        {"Alt+F24", {{.alt = true}, Key::F24}},
        {"Ctrl+9", {{.ctrl = true}, Key::Num9}},
        {"Ctrl+,", {{.ctrl = true}, Key::Comma}},
        {"Ctrl+-", {{.ctrl = true}, Key::Minus}},
        {"Ctrl++", {{.ctrl = true}, Key::Plus}},
        {"Ctrl+Plus", {{.ctrl = true}, Key::Plus}},
        {"Shift+PgDn", {{.shift = true}, Key::PageDown}},
        {"Ctrl+Esc", {{.ctrl = true}, Key::Escape}},
        {"F5", {{}, Key::F5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto chord = parse_shortcut_chord(c.text);
        ASSERT_TRUE(chord);
        EXPECT_EQ(*chord, c.chord);
    }
}

TEST(ShortcutChord, RefusesWhatIsNotOneChord) {
    for (std::string_view text : {"", "Ctrl", "Ctrl+Alt", "Ctrl+A+B", "Ctrl+", "+L", "Ctrl++L", "Hyper+L", "Ctrl+F0",
                                  "Ctrl+F25", "Ctrl+Fx", "Ctrl+é", "Ctrl+ L"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_shortcut_chord(text));
    }
}

}  // namespace
}  // namespace vorlinth_terminal_view
