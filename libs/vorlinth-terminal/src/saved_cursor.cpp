// DECSC and DECRC and the alternate screen's modes, as DEC's VT100 and VT220
// and xterm have them, where libvterm 0.1.4 departs from them:
// - DECSC saves the position, the pen, origin mode, autowrap and the
//   character sets (G0 to G3 and the shift into GL); libvterm saves the
//   position, pen and cursor look only (the look comes back too, as
//   libvterm has it).
// - Each screen has a saved cursor of its own; libvterm has one for both,
//   so a DECSC on the alternate screen took the place of the main screen's.
// - 1049 saves the cursor, switches to the alternate screen and erases it;
//   its reset switches back and restores the cursor. 1048 saves or restores
//   only. 47 switches without erasing (libvterm ignores it), and 1047 too;
//   1047's reset erases the alternate screen before switching back
//   (libvterm erases it when switching to it).
//
// libvterm's own DECSC and DECRC still carry a restore's position and pen
// (a restore of origin mode after placing the cursor would home it): the
// saved cursor goes into libvterm's slot when another is there, then the
// modes that differ are set, and libvterm's DECRC puts position and pen
// back.
#include <fmt/format.h>

#include <algorithm>

#include "own_sequences.hpp"
#include "screen_impl.hpp"

namespace vorlinth_terminal {
namespace {

constexpr std::string_view kDecrc = "\0338";  // ESC 8
constexpr int kDecom = 6;                     // DECOM
constexpr int kDecawm = 7;                    // DECAWM

std::string_view decom_or_decawm(int mode, bool set) {
    if (mode == kDecom) return set ? "\x1b[?6h" : "\x1b[?6l";
    return set ? "\x1b[?7h" : "\x1b[?7l";
}

}  // namespace

void TerminalScreen::Impl::save_cursor(const detail::CharacterSets& sets) {
    SavedCursor& slot = saved[static_cast<std::size_t>(active_slot())];
    slot.pos = raw_cursor();
    slot.pen = detail::pen_sequence(state);
    slot.look = detail::cursor_look_sequence(cursor_shape, cursor_blink, cursor_visible);
    if (!margins_known) learn_margins();
    slot.origin = origin_mode;
    slot.autowrap = dec_mode_set(kDecawm);
    slot.sets = sets;
    vehicle = active_slot();  // libvterm took the same DECSC
}

detail::RestoredCursor TerminalScreen::Impl::restore_cursor() {
    const SavedCursor& slot = saved[static_cast<std::size_t>(active_slot())];
    if (!margins_known) learn_margins();
    bool origin_now = origin_mode;
    std::string steps;
    if (vehicle != active_slot()) {
        // Placed by an absolute CUP, saved into libvterm's slot.
        if (origin_now) steps += decom_or_decawm(kDecom, false);
        origin_now = false;
        const int row = std::clamp(slot.pos.row, 0, active().rows() - 1);
        const int col = std::clamp(slot.pos.col, 0, active().cols() - 1);
        steps += fmt::format("\x1b[{};{}H", row + 1, col + 1);
        steps += slot.pen;
        steps += slot.look;
        steps += detail::kSaveCursor;
        vehicle = active_slot();
    }
    if (slot.origin != origin_now) steps += decom_or_decawm(kDecom, slot.origin);
    if (slot.autowrap != dec_mode_set(kDecawm)) steps += decom_or_decawm(kDecawm, slot.autowrap);
    steps += kDecrc;
    feed_raw(steps);
    margins_known = false;
    return {slot.sets, slot.origin};
}

void TerminalScreen::Impl::switch_screen(bool to_alternate, bool erase) {
    if (to_alternate == alternate_on) return;
    // libvterm's 1047 switches; switching to the alternate screen it erases it.
    keep_cells = to_alternate && !erase;
    feed_raw(to_alternate ? "\x1b[?1047h" : "\x1b[?1047l");
    keep_cells = false;
}

std::optional<detail::RestoredCursor> TerminalScreen::Impl::screen_mode(std::uint16_t mode, bool set,
                                                                        const detail::CharacterSets& sets) {
    switch (mode) {
        case detail::kScreenSwitch:
            switch_screen(set, false);
            return std::nullopt;
        case detail::kScreenSwitchErasing:
            if (!set && alternate_on) feed_raw("\x1b[2J");
            switch_screen(set, false);
            return std::nullopt;
        case detail::kScreenSaveRestore:
            if (!set) return restore_cursor();
            feed_raw(detail::kSaveCursor);
            save_cursor(sets);
            return std::nullopt;
        default:  // detail::kScreenSaveSwitchErasing, the guard passes no other
            if (!set) {
                switch_screen(false, false);
                return restore_cursor();
            }
            feed_raw(detail::kSaveCursor);
            save_cursor(sets);
            switch_screen(true, true);
            return std::nullopt;
    }
}

void TerminalScreen::Impl::after_full_reset() {
    saved = {};
    vehicle = kNoSlot;
    // libvterm's RIS leaves reverse video (DECSCNM) on; DEC's and xterm's
    // does not.
    if (dec_mode_set(5)) feed_raw("\x1b[?5l");
}

}  // namespace vorlinth_terminal
