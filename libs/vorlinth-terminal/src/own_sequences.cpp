#include "own_sequences.hpp"

#include <fmt/format.h>

namespace vorlinth_terminal::detail {
namespace {

void append_color(std::string& out, int base, const VTermColor& color) {
    if (color.type & VTERM_COLOR_DEFAULT_MASK) return;
    if (VTERM_COLOR_IS_INDEXED(&color))
        out += fmt::format(";{};5;{}", base, color.indexed.idx);
    else
        out += fmt::format(";{};2;{};{};{}", base, color.rgb.red, color.rgb.green, color.rgb.blue);
}

}  // namespace

void append_move(std::string& out, VTermPos from, VTermPos to) {
    if (to.row < from.row)
        out += fmt::format("\x1b[{}A", from.row - to.row);
    else if (to.row > from.row)
        out += fmt::format("\x1b[{}B", to.row - from.row);
    if (to.col < from.col)
        out += fmt::format("\x1b[{}D", from.col - to.col);
    else if (to.col > from.col)
        out += fmt::format("\x1b[{}C", to.col - from.col);
}

std::string pen_sequence(const VTermState* state) {
    VTermValue v;
    std::string out = "\x1b[0";
    const auto flag = [&](VTermAttr attr, const char* code) {
        if (vterm_state_get_penattr(state, attr, &v) && v.boolean) out += code;
    };
    flag(VTERM_ATTR_BOLD, ";1");
    flag(VTERM_ATTR_ITALIC, ";3");
    flag(VTERM_ATTR_BLINK, ";5");
    flag(VTERM_ATTR_REVERSE, ";7");
    flag(VTERM_ATTR_STRIKE, ";9");
    if (vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v) && v.number != 0)
        out += v.number == VTERM_UNDERLINE_DOUBLE ? ";21" : v.number == VTERM_UNDERLINE_CURLY ? ";4:3" : ";4";
    if (vterm_state_get_penattr(state, VTERM_ATTR_FONT, &v) && v.number > 0 && v.number <= 9)
        out += fmt::format(";{}", 10 + v.number);
    if (vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v)) append_color(out, 38, v.color);
    if (vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v)) append_color(out, 48, v.color);
    return out + "m";
}

std::string cursor_look_sequence(int shape, bool blink, bool visible) {
    const int style = shape == VTERM_PROP_CURSORSHAPE_UNDERLINE ? 4 : shape == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? 6 : 2;
    return fmt::format("\x1b[{} q\x1b[?12{}\x1b[?25{}", style, blink ? 'h' : 'l', visible ? 'h' : 'l');
}

}  // namespace vorlinth_terminal::detail
