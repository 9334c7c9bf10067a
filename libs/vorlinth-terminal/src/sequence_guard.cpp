#include "sequence_guard.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>

#include "own_sequences.hpp"

namespace vorlinth_terminal::detail {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;
constexpr std::uint8_t kShiftOut = 0x0E;      // SO: G1 into GL
constexpr std::uint8_t kShiftIn = 0x0F;       // SI: G0 back
constexpr std::string_view kCancel = "\x18";  // libvterm abandons the sequence or escape it is in
// DEC Special Graphics: 0x5F is a blank there (DEC's VT100 and VT220 tables).
constexpr char kDecGraphics = '0';
constexpr char kGraphicsBlank = 0x5F;
// The intermediate that designates each of G0 to G3.
constexpr std::array<char, 4> kSetSelectors{'(', ')', '*', '+'};
// What libvterm 0.1.4 designates; it ignores any other final byte.
bool known_set(std::uint8_t final_byte) {
    return final_byte == 'B' || final_byte == kDecGraphics || final_byte == 'A';
}
// The shifts that put G0 to G3 into GL: SI, SO, LS2, LS3.
constexpr std::array<std::string_view, 4> kLockingShifts{"\x0f", "\x0e", "\x1bn", "\x1bo"};

bool starts_string(std::uint8_t b) {
    return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

bool printable(std::uint8_t b) {
    return static_cast<std::uint8_t>(b - 0x20) < 0x5F;
}

// Where the printable ASCII from `at` ends, eight bytes at a time (the
// guard walks every byte of a flood).
std::size_t printable_end(const std::uint8_t* data, std::size_t at, std::size_t size) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = kOnes * 0x80;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t x;
        std::memcpy(&x, data + at, sizeof x);
        const std::uint64_t del = x ^ (kOnes * 0x7F);  // a zero byte where x has DEL
        const std::uint64_t below_space = (x - kOnes * 0x20) & ~x;
        const std::uint64_t zero_del = (del - kOnes) & ~del;
        if ((x | below_space | zero_del) & kHigh) break;
    }
    while (at < size && printable(data[at]))
        ++at;
    return at;
}

// The alternate screen's DEC private modes: 47 and 1047 switch screens, 1048
// saves or restores the cursor, 1049 does both.
bool is_screen_mode(std::uint16_t mode) {
    return mode == detail::kScreenSwitch || mode == detail::kScreenSwitchErasing ||
           mode == detail::kScreenSaveRestore || mode == detail::kScreenSaveSwitchErasing;
}

// Parameters from five digits on may be read modulo 2^31 by libvterm.
constexpr std::uint8_t kLongestReadParameter = 4;

}  // namespace

void SequenceGuard::start_sequence(bool real) {
    state_ = State::Sequence;
    separators_ = 0;
    only_bang_ = false;
    any_bytes_ = false;
    csi_ = SequenceReading{};
    csi_.real = real;
}

void SequenceGuard::start_string(bool osc) {
    state_ = State::String;
    osc_ = osc;
    osc_text_.clear();
}

void SequenceGuard::end_string(GuardSink& sink) {
    state_ = State::Ground;
    if (!osc_) return;
    const std::string_view text = osc_text_;
    const std::size_t semicolon = text.find(';');
    const std::string_view command = text.substr(0, semicolon);
    if (semicolon != std::string_view::npos && (command == "0" || command == "2"))
        sink.set_title(text.substr(semicolon + 1));
    osc_text_.clear();
}

// One feed: the bytes and how far they went to libvterm.
class SequenceGuard::Run {
public:
    Run(std::string_view bytes, GuardSink& sink) : bytes_(bytes), sink_(sink) {}

    GuardSink& sink() { return sink_; }
    // Hands libvterm the bytes up to `to`.
    void pass_until(std::size_t to) {
        if (to > from_) sink_.pass(bytes_.substr(from_, to - from_));
        from_ = to;
    }
    // Hands libvterm the bytes before `at`, then `with` in place of that byte.
    void replace(std::size_t at, std::string_view with) {
        pass_until(at);
        sink_.pass(with);
        from_ = at + 1;
    }
    // Bytes up to `to` are dropped, or (with `to` at a byte) passed from it on.
    void resume_at(std::size_t to) { from_ = to; }
    // Whether libvterm would start a new text run at `at`: its UTF-8 decoder
    // would take ASCII right after a byte from 0x80 up in the same run (and
    // put U+FFFD before it after an unfinished sequence).
    bool text_starts_at(std::size_t at) const {
        return at == from_ || static_cast<std::uint8_t>(bytes_[at - 1]) < 0x80;
    }

private:
    std::string_view bytes_;
    GuardSink& sink_;
    std::size_t from_ = 0;  // the first byte neither passed nor dropped
};

void SequenceGuard::feed(std::string_view bytes, GuardSink& sink) {
    Run run(bytes, sink);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        switch (state_) {
            case State::Ground:
                i = ground_bytes(bytes, i, run);
                break;
            case State::Escape:
                escape_byte(b, i, run);
                break;
            case State::Sequence:
                i = sequence_bytes(bytes, i, run);
                break;
            case State::Dropping:
                dropping_byte(b, i, run);
                break;
            case State::String:
                string_byte(b, i, run);
                break;
            case State::StringEscape:
                if (!string_escape_byte(b, i, run)) --i;  // this byte again, now after the ESC
                break;
        }
    }
    if (state_ == State::String || state_ == State::StringEscape || state_ == State::Dropping)
        run.resume_at(bytes.size());
    run.pass_until(bytes.size());
}

// Text and controls go through untouched; only an ESC starts anything.
std::size_t SequenceGuard::ground_bytes(std::string_view bytes, std::size_t at, Run& run) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    while (at < size) {
        const std::uint8_t b = data[at];
        if (printable(b)) {
            const std::size_t end = printable_end(data, at + 1, size);
            after_graphic_ = true;
            // libvterm reads text that starts with ASCII through GL's set
            // (or the single shift's), and text that starts from 0x80 up, to
            // its end, as UTF-8.
            if (run.text_starts_at(at) && !shifted() && !single_shift_ && !g0_not_ascii()) {
                if (!g0_unfinished_ && end - at >= kShortestPlainRun && plain_text_lands_plainly() &&
                    run.sink().takes_plain_text()) {
                    run.pass_until(at);
                    run.resume_at(at + run.sink().plain_text(bytes.substr(at, end - at)));
                }
                g0_unfinished_ = false;  // its decoder took ASCII
            } else if (run.text_starts_at(at)) {
                blank_graphics_underscores(bytes, at, end, run);
            }
            single_shift_next_ = 0;
            at = end;
            continue;
        }
        if (b >= 0x80) {
            g0_unfinished_ = true;
            after_graphic_ = true;
            single_shift_next_ = 0;
            do {
                ++at;
            } while (at < size && data[at] >= 0x80);
            continue;
        }
        if (b == kEsc) {
            state_ = State::Escape;
            escape_intermediates_ = 0;
            rep_ready_ = after_graphic_;
            after_graphic_ = false;
            return at;
        }
        control_byte(b);
        after_graphic_ = false;
        ++at;
    }
    return size;
}

// A control sequence's bytes from `at` up to its end (or the end of the
// feed); returns where it ended. Digits, most of a sequence's bytes, on a
// short way of their own.
std::size_t SequenceGuard::sequence_bytes(std::string_view bytes, std::size_t at, Run& run) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (; at < bytes.size(); ++at) {
        const std::uint8_t b = data[at];
        if (static_cast<std::uint8_t>(b - '0') < 10 && !csi_.intermediates) {
            only_bang_ = false;
            any_bytes_ = true;
            csi_.in_parameters = true;
            csi_.value = csi_.value * 10 + (b - '0');
            if (csi_.digits < 0xFF) ++csi_.digits;
            continue;
        }
        sequence_byte(b, at, run);
        if (state_ != State::Sequence) return at;
    }
    return bytes.size();
}

// A control libvterm carries out wherever it comes (also inside escapes and
// control sequences).
void SequenceGuard::control_byte(std::uint8_t b) {
    if (b == kShiftOut)
        sets_.gl = 1;
    else if (b == kShiftIn)
        sets_.gl = 0;
}

void SequenceGuard::blank_graphics_underscores(std::string_view bytes, std::size_t at, std::size_t end, Run& run) {
    if (single_shift_next_ != 0) {
        if (bytes[at] == kGraphicsBlank && sets_.g[single_shift_next_] == kDecGraphics) run.replace(at, " ");
        ++at;
    }
    if (sets_.g[sets_.gl] != kDecGraphics) return;
    for (; at < end; ++at)
        if (bytes[at] == kGraphicsBlank) run.replace(at, " ");
}

void SequenceGuard::designate(std::size_t set, char final_byte) {
    sets_.g[set] = final_byte;
    // A designation gives G0 a decoder of its own.
    if (set == 0) g0_unfinished_ = g0_unfinished_ && g0_not_ascii();
}

void SequenceGuard::apply_restored(const RestoredCursor& restored, GuardSink& sink) {
    std::string steps;
    for (std::size_t set = 0; set < restored.sets.g.size(); ++set) {
        const char wanted = restored.sets.g[set];
        if (wanted == CharacterSets::kUnknown || sets_.g[set] == CharacterSets::kUnknown || wanted == sets_.g[set])
            continue;
        steps += {'\x1b', kSetSelectors[set], wanted};
        designate(set, wanted);
    }
    if (restored.sets.gl != sets_.gl) {
        steps += kLockingShifts[restored.sets.gl];
        sets_.gl = restored.sets.gl;
    }
    if (!steps.empty()) sink.pass(steps);
    origin_ = restored.origin;
}

void SequenceGuard::save_or_restore(std::uint8_t final_byte, std::size_t at, Run& run) {
    if (final_byte == '7') {
        run.pass_until(at + 1);
        run.sink().save_cursor(sets_);
        return;
    }
    run.pass_until(at);
    run.replace(at, kCancel);
    apply_restored(run.sink().restore_cursor(), run.sink());
}

void SequenceGuard::escape_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == '[' || starts_string(b)) {
        // After intermediates libvterm takes it as the escape's final byte.
        if (escape_intermediates_ > 0) end_escape(b);
        if (b == '[') {
            start_sequence(escape_intermediates_ == 0);
        } else {
            run.replace(at, kCancel);  // libvterm leaves the escape; the string stays here
            start_string(b == ']');
        }
    } else if (b == kCan || b == kSub) {
        state_ = State::Ground;
    } else if (b >= 0x30 && b <= 0x7E) {
        state_ = State::Ground;
        end_escape(b);
        if (escape_intermediates_ == 0 && (b == '7' || b == '8')) save_or_restore(b, at, run);
        if (escape_intermediates_ == 0 && b == 'c') {
            run.pass_until(at + 1);
            run.sink().margins_may_change();
            run.sink().after_full_reset();
        }
    } else if (b == kEsc) {
        escape_intermediates_ = 0;
        rep_ready_ = false;
    } else if (b >= 0x20 && b <= 0x2F) {
        if (escape_intermediates_ == 0) escape_first_ = b;
        if (escape_intermediates_ < 0xFF) ++escape_intermediates_;
    } else if (b < 0x20) {
        control_byte(b);
        rep_ready_ = false;
    } else {
        note_high_byte(b);
    }
    // ESC, controls, intermediates and bytes from 0x7F up keep the escape open.
}

void SequenceGuard::end_escape(std::uint8_t final_byte) {
    if (escape_intermediates_ == 0) {
        switch (final_byte) {
            case 'c':  // RIS
                insert_ = origin_ = side_margins_ = single_shift_ = false;
                sets_ = CharacterSets{};
                single_shift_next_ = 0;
                g0_unfinished_ = false;
                break;
            case 'n':  // LS2
                sets_.gl = 2;
                break;
            case 'o':  // LS3
                sets_.gl = 3;
                break;
            case 'N':  // SS2
            case 'O':  // SS3
                single_shift_ = true;
                single_shift_next_ = final_byte == 'N' ? 2 : 3;
                break;
            default:
                break;
        }
        return;
    }
    // ESC ( x to ESC + x designate G0 to G3 when libvterm knows the set x,
    // and are ignored otherwise, as are the 96-character sets (ESC - x to
    // ESC / x) and designations with more intermediates. Line sizes (#) and
    // control forms (space) leave the sets alone; any other escape with
    // intermediates may designate G0.
    const auto* selector = std::find(kSetSelectors.begin(), kSetSelectors.end(), static_cast<char>(escape_first_));
    if (selector != kSetSelectors.end()) {
        if (escape_intermediates_ == 1 && known_set(final_byte))
            designate(static_cast<std::size_t>(selector - kSetSelectors.begin()), static_cast<char>(final_byte));
        if (escape_intermediates_ == 1 || escape_first_ != '(') return;
    }
    switch (escape_first_) {
        case '-':
        case '.':
        case '/':
        case '#':
        case ' ':
            return;
        default:
            designate(0, CharacterSets::kUnknown);
    }
}

void SequenceGuard::end_parameter() {
    if (csi_.digits > kLongestReadParameter) csi_.unsure = true;
    if (csi_.parameters == 0) csi_.first = csi_.value;
    if (csi_.parameters < csi_.values.size()) csi_.values[csi_.parameters] = static_cast<std::uint16_t>(csi_.value);
    if (csi_.parameters < 0xFF) ++csi_.parameters;
    csi_.value = 0;
    csi_.digits = 0;
}

// Follows libvterm's reading of a control sequence: leading bytes, then
// parameters, then intermediates; anything out of that order ends it as
// invalid.
void SequenceGuard::sequence_parameter_byte(std::uint8_t b) {
    if (b >= 0x3C && b <= 0x3F && !csi_.in_parameters) {
        if (csi_.leaders == 0) csi_.leader = b;
        if (csi_.leaders < 0xFF) ++csi_.leaders;
        return;
    }
    csi_.in_parameters = true;
    if (csi_.intermediates) {
        if (b > 0x2F) csi_.unsure = true;
        return;
    }
    if (b >= '0' && b <= '9') {
        csi_.value = csi_.value * 10 + (b - '0');
        if (csi_.digits < 0xFF) ++csi_.digits;
    } else if (b == ';' || b == ':') {
        end_parameter();
    } else if (b <= 0x2F) {
        end_parameter();
        csi_.intermediates = true;
    } else {
        csi_.unsure = true;
    }
}

// Set (h) or reset (l) modes. libvterm 0.1.4 takes only the first
// parameter; the others follow as sequences of their own, in order. DECCOLM,
// which it ignores, and the alternate screen's modes, which the sink keeps,
// go to the sink; where one comes first libvterm reads none of the sequence.
// A set that cannot be read counts as setting every mode followed here, and
// such a reset as resetting none.
void SequenceGuard::end_mode_sequence(std::uint8_t final_byte, std::size_t at, Run& run) {
    constexpr std::uint16_t kInsert = 4;        // IRM
    constexpr std::uint16_t kColumns = 3;       // DECCOLM
    constexpr std::uint16_t kOrigin = 6;        // DECOM
    constexpr std::uint16_t kSideMargins = 69;  // DECLRMM
    if (!csi_.intermediates) end_parameter();
    const bool set = final_byte == 'h';
    const bool plain = csi_.leaders == 0;
    const bool dec = csi_.leaders == 1 && csi_.leader == '?';
    const bool sure = sequence_is_sure() && (plain || dec);
    if (!sure) {
        if (set) insert_ = origin_ = side_margins_ = true;
        if (csi_.leaders > 0 || csi_.intermediates) {
            run.sink().margins_may_change();
            run.sink().saved_cursor_unsure();
        }
        return;
    }
    const auto own = [&](std::uint16_t mode) { return dec && (mode == kColumns || is_screen_mode(mode)); };
    const std::size_t count = std::min<std::size_t>(csi_.parameters, csi_.values.size());
    bool whole_sequence_passed = false;
    if (count > 0 && own(csi_.values[0])) {
        run.pass_until(at);
        run.replace(at, kCancel);
        whole_sequence_passed = true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t mode = csi_.values[i];
        if (mode == 0) continue;  // a missing parameter names no mode
        if (plain && mode == kInsert) insert_ = set;
        if (dec && mode == kOrigin) origin_ = set;
        if (dec && mode == kSideMargins) side_margins_ = set;
        if (i == 0 && !own(mode)) continue;  // libvterm's own
        if (!whole_sequence_passed) {
            run.pass_until(at + 1);
            whole_sequence_passed = true;
        }
        if (dec && mode == kColumns) {
            run.sink().column_mode();
        } else if (own(mode)) {
            if (const auto restored = run.sink().screen_mode(mode, set, sets_)) apply_restored(*restored, run.sink());
        } else {
            char own_sequence[16] = "\x1b[?";
            char* end = own_sequence + (dec ? 3 : 2);
            end = std::to_chars(end, own_sequence + sizeof own_sequence - 1, mode).ptr;
            *end++ = static_cast<char>(final_byte);
            run.sink().pass(std::string_view(own_sequence, static_cast<std::size_t>(end - own_sequence)));
        }
    }
    if (dec) run.sink().margins_may_change();
}

// CUU, CUD, CNL and CPL stop at the scroll region's margins, which the sink
// knows of; libvterm holds the sequence up to its final byte.
void SequenceGuard::end_vertical_move(std::uint8_t final_byte, std::size_t at, Run& run) {
    end_parameter();
    if (!sequence_is_sure() || csi_.leaders != 0) return;
    run.pass_until(at);
    if (run.sink().move_vertically(final_byte, std::max<std::uint32_t>(csi_.first, 1))) run.resume_at(at + 1);
}

// IL and DL: the sink puts the cursor at the left margin once libvterm has
// moved the lines.
void SequenceGuard::end_line_edit(std::size_t at, Run& run) {
    if (!sequence_is_sure() || csi_.leaders != 0) return;
    run.pass_until(at + 1);
    run.sink().lines_moved();
}

void SequenceGuard::sequence_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == kEsc) {
        state_ = State::Escape;
        escape_intermediates_ = 0;
        rep_ready_ = false;
    } else if (b == kCan || b == kSub || b >= 0x80) {
        state_ = State::Ground;
        note_high_byte(b);
    } else if (b == ':' || b == ';') {
        only_bang_ = false;
        any_bytes_ = true;
        sequence_parameter_byte(b);
        if (++separators_ >= kMaxSequenceParams) {
            run.replace(at, kCancel);
            state_ = State::Dropping;
        }
    } else if (b >= 0x20 && b <= 0x3F) {
        only_bang_ = !any_bytes_ && b == '!';
        any_bytes_ = true;
        sequence_parameter_byte(b);
    } else if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Ground;
        if (b == 'h' || b == 'l') end_mode_sequence(b, at, run);
        if (b == 'A' || b == 'B' || b == 'E' || b == 'F') end_vertical_move(b, at, run);
        if (b == 'L' || b == 'M') end_line_edit(at, run);
        if (b == 'r' || b == 'p') run.sink().margins_may_change();
        if (b == 'p' && only_bang_) {
            run.pass_until(at + 1);
            run.sink().soft_reset();
        } else if (b == 'b') {
            end_repeat(at, run);
        }
    } else if (b < 0x20) {
        control_byte(b);
        rep_ready_ = false;
    }
}

// REP: only right after a graphic character, and only when libvterm has a
// glyph with a width; a wide one's count goes to libvterm in columns.
void SequenceGuard::end_repeat(std::size_t at, Run& run) {
    if (!csi_.intermediates) end_parameter();
    run.pass_until(at);  // what came before decides what REP repeats
    const int width = run.sink().repeat_width();
    if (!rep_ready_ || csi_.intermediates || csi_.leaders != 0 || width <= 0) {
        run.replace(at, kCancel);
        return;
    }
    if (width == 1 || !sequence_is_sure()) return;
    run.replace(at, kCancel);
    run.sink().pass(
        fmt::format("\x1b[{}b", std::max<std::uint32_t>(csi_.first, 1) * static_cast<std::uint32_t>(width)));
}

void SequenceGuard::dropping_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == kEsc || b == kCan || b == kSub || b >= 0x80) {
        // The sequence ends before this byte, which goes on.
        note_high_byte(b);
        state_ = b == kEsc ? State::Escape : State::Ground;
        escape_intermediates_ = 0;
        run.resume_at(at);
        return;
    }
    if (b >= 0x40 && b <= 0x7E) state_ = State::Ground;
    run.resume_at(at + 1);
}

void SequenceGuard::string_byte(std::uint8_t b, std::size_t at, Run& run) {
    run.resume_at(at + 1);
    if (b == kEsc) {
        state_ = State::StringEscape;
    } else if (b == kBel) {
        end_string(run.sink());
    } else if (b == kCan || b == kSub) {
        state_ = State::Ground;
    } else if (osc_ && b >= 0x20 && osc_text_.size() < kTitleLimit + 8) {
        osc_text_.push_back(static_cast<char>(b));
    }
}

bool SequenceGuard::string_escape_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == '\\') {
        run.resume_at(at + 1);
        end_string(run.sink());
        return true;
    }
    // The string is abandoned and the ESC starts a new sequence, as libvterm
    // would have it.
    run.sink().pass("\x1b");
    run.resume_at(at);
    state_ = State::Escape;
    escape_intermediates_ = 0;
    return false;
}

}  // namespace vorlinth_terminal::detail
