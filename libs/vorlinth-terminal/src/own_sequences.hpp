#pragma once

// Sequences the screen hands libvterm to put parts of its state back (around
// a resize, and for a restored cursor).
#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace vorlinth_terminal::detail {

// DECSC, which makes libvterm save its own cursor (position, pen, look).
inline constexpr std::string_view kSaveCursor = "\0337";  // ESC 7

// The alternate screen's DEC private modes, which the guard keeps from
// libvterm: 47 and 1047 switch screens (1047's reset erases first), 1048
// saves or restores the cursor, 1049 does both around an erasing switch.
enum ScreenMode : std::uint16_t {
    kScreenSwitch = 47,
    kScreenSwitchErasing = 1047,
    kScreenSaveRestore = 1048,
    kScreenSaveSwitchErasing = 1049,
};

// The SGR sequence that sets libvterm's current pen again.
std::string pen_sequence(const VTermState* state);
// DECSCUSR, the cursor's blinking and its visibility.
std::string cursor_look_sequence(int shape, bool blink, bool visible);
// Relative moves from `from` to `to` (libvterm keeps them inside the grid).
void append_move(std::string& out, VTermPos from, VTermPos to);

}  // namespace vorlinth_terminal::detail
