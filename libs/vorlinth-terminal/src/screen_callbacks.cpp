// libvterm's state layer moves the cursor and keeps the modes; these
// callbacks keep our grids, scrollback and pen in step with it.
#include "screen_callbacks.hpp"

#include <algorithm>

namespace vorlinth_terminal::detail {
namespace {

using Impl = TerminalScreen::Impl;

std::uint32_t pack_color(const VTermColor& color) {
    // The default flags sit beside the indexed or RGB type in libvterm's colour, so they are
    // tested first; otherwise a default colour would be packed as a fixed one. 0 is also what a
    // fresh Pen holds, and what fill treats as an uncoloured background.
    if (color.type & VTERM_COLOR_DEFAULT_MASK) return 0;
    if (VTERM_COLOR_IS_INDEXED(&color)) return CellColor::indexed(color.indexed.idx).bits();
    return CellColor::rgb(color.rgb.red, color.rgb.green, color.rgb.blue).bits();
}

// libvterm starts a pen only when it resets (RIS, DECSTR); the reset also
// leaves the alternate screen without telling, so the screen follows here.
int on_initpen(void* user) {
    Impl& s = screen_of(user);
    s.pen = Pen{};
    s.alternate_on = false;
    // 0 means no row waits for a wrap; a row id left here could mark a line as wrapped after the
    // reset.
    s.pending_wrap = 0;
    return 1;
}

void set_attr(std::uint8_t& attrs, std::uint8_t bit, bool on) {
    attrs = on ? static_cast<std::uint8_t>(attrs | bit) : static_cast<std::uint8_t>(attrs & ~bit);
}

int on_setpenattr(VTermAttr attr, VTermValue* value, void* user) {
    Pen& pen = screen_of(user).pen;
    switch (attr) {
        case VTERM_ATTR_BOLD:
            set_attr(pen.attrs, kAttrBold, value->boolean != 0);
            break;
        case VTERM_ATTR_UNDERLINE:
            // Underline arrives as a number, not a boolean: every nonzero style sets the same
            // single bit.
            set_attr(pen.attrs, kAttrUnderline, value->number != 0);
            break;
        case VTERM_ATTR_ITALIC:
            set_attr(pen.attrs, kAttrItalic, value->boolean != 0);
            break;
        case VTERM_ATTR_REVERSE:
            set_attr(pen.attrs, kAttrInverse, value->boolean != 0);
            break;
        case VTERM_ATTR_FOREGROUND:
            pen.fg = pack_color(value->color);
            break;
        case VTERM_ATTR_BACKGROUND:
            pen.bg = pack_color(value->color);
            break;
        default:
            break;  // blink, strike and fonts are not drawn
    }
    return 1;
}

int on_settermprop(VTermProp prop, VTermValue* value, void* user) {
    Impl& s = screen_of(user);
    switch (prop) {
        case VTERM_PROP_CURSORVISIBLE:
            s.cursor_visible = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORBLINK:
            s.cursor_blink = value->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            s.cursor_shape = value->number;
            break;
        case VTERM_PROP_ALTSCREEN:
            // Only a real change of screen stores the row, so setting the mode again while the
            // alternate screen is on keeps the primary grid's row.
            if (value->boolean && !s.alternate_on) {
                // The raw cursor may lie outside the grid, so it is clamped: row 30 on a 24-row
                // grid is stored as 23.
                s.primary_cursor_row =
                    static_cast<std::uint16_t>(std::clamp<int>(s.raw_cursor().row, 0, s.primary.rows() - 1));
                s.alternate_on = true;
                s.scroll_offset = 0;
            } else if (!value->boolean && s.alternate_on) {
                s.alternate_on = false;
            }
            // The waiting row belongs to the grid being left, and a glyph at column 0 of the other
            // grid must not continue it.
            s.pending_wrap = 0;
            break;
        case VTERM_PROP_REVERSE:
            s.reverse_video = value->boolean != 0;
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace

// libvterm keeps the pointer it is given rather than a copy, so the table is static and lives as
// long as the program. Entries not set here stay null, and libvterm skips those.
const VTermStateCallbacks& state_callbacks() {
    static const VTermStateCallbacks callbacks = [] {
        VTermStateCallbacks c{};
        c.putglyph = on_putglyph;
        c.movecursor = on_movecursor;
        c.scrollrect = on_scrollrect;
        c.moverect = on_moverect;
        c.erase = on_erase;
        c.initpen = on_initpen;
        c.setpenattr = on_setpenattr;
        c.settermprop = on_settermprop;
        c.resize = on_resize;
        return c;
    }();
    return callbacks;
}

void on_output(const char* bytes, std::size_t len, void* user) {
    // A const reference is enough because the probe fields are mutable. Output is collected only
    // while a probe runs; at other times it is dropped here.
    const Impl& s = screen_of(user);
    if (s.probing) s.probe_output.append(bytes, len);
}

}  // namespace vorlinth_terminal::detail
