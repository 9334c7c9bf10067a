#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_terminal::detail {

// libvterm 0.1.4 holds 16 parameters of a control sequence, but keeps
// writing past them when ":" separates them.
inline constexpr std::size_t kMaxSequenceParams = 16;
// The longest window title kept; longer ones are cut.
inline constexpr std::size_t kTitleLimit = 4096;

// The character sets as DECSC saves them: what G0 to G3 hold (the final
// byte of their designation, ESC ( x to ESC + x; libvterm 0.1.4 knows "B"
// ASCII, "0" DEC Special Graphics and "A" the UK set and ignores the others)
// and which of them is shifted into GL (SI 0, SO 1, LS2 2, LS3 3). A set of
// 0 is one the guard cannot name (an escape of a kind it does not follow may
// have designated G0); it is never replayed. GR is left out: in UTF-8
// libvterm reads no byte from 0x80 up through it.
struct CharacterSets {
    static constexpr char kUnknown = 0;
    std::array<char, 4> g{'B', 'B', 'B', 'B'};
    std::uint8_t gl = 0;

    friend bool operator==(const CharacterSets&, const CharacterSets&) = default;
};

// What a restored cursor brought back that the guard follows.
struct RestoredCursor {
    CharacterSets sets;
    bool origin = false;
};

// Where the guarded bytes go.
class GuardSink {
public:
    virtual ~GuardSink() = default;
    // Bytes for libvterm, in order.
    virtual void pass(std::string_view bytes) = 0;
    virtual void soft_reset() = 0;
    virtual void set_title(std::string_view title) = 0;
    // The width of libvterm's last glyph, which REP repeats: 0 when it
    // cannot repeat it without hanging. libvterm 0.1.4 takes REP's count as
    // columns, so a wide glyph is repeated half as often as asked.
    virtual int repeat_width() const = 0;
    // Printable ASCII (0x20 to 0x7E) that starts a text run of libvterm's
    // own and lands the way plain text does: G0 is ASCII and shifted in, its
    // decoder holds no unfinished UTF-8 sequence, and neither insert mode,
    // origin mode nor left and right margins are on. The sink may write the
    // run's first bytes itself and tell libvterm; it returns how many it
    // took, and the rest follows with the bytes after the run, as libvterm
    // would have read them.
    virtual bool takes_plain_text() const = 0;
    virtual std::size_t plain_text(std::string_view run) = 0;
    // CUU, CUD, CNL or CPL (`final_byte` A, B, E or F) moving `count` rows:
    // libvterm 0.1.4 stops them at the screen's edges only, where a cursor
    // inside the scroll region stops at its margins. libvterm holds the
    // sequence up to its final byte; the sink may cancel it and move the
    // cursor itself, and returns whether it did.
    virtual bool move_vertically(std::uint8_t final_byte, std::uint32_t count) = 0;
    // IL or DL went to libvterm, which leaves the cursor's column as it
    // was; DEC's terminals and xterm move it to the left margin when the
    // lines moved (the cursor inside the scroll region).
    virtual void lines_moved() = 0;
    // DECCOLM (set or reset), which libvterm 0.1.4 ignores: the screen is
    // erased, the margins are reset and the cursor goes home as DEC's
    // terminals do around a switch, but the width stays (a tab cannot resize
    // its window; xterm ignores DECCOLM unless CSI ? 40 h allows it).
    virtual void column_mode() = 0;
    // A sequence that may have changed the margins or origin mode went to
    // libvterm (what `move_vertically` may have kept of them is stale).
    virtual void margins_may_change() = 0;
    // DECSC (ESC 7, passed to libvterm before): libvterm 0.1.4 saves only
    // the position, pen and cursor look, in one slot for both screens. The
    // sink keeps a saved cursor per screen, with origin mode, autowrap and
    // the character sets the guard hands it.
    virtual void save_cursor(const CharacterSets& sets) = 0;
    // DECRC (ESC 8, which libvterm does not see): the sink restores the
    // active screen's saved cursor but its character sets, which it returns
    // for the guard to put back.
    virtual RestoredCursor restore_cursor() = 0;
    // The DEC private modes of the alternate screen, which libvterm does not
    // see: 47 and 1047 switch screens, 1048 saves or restores the cursor,
    // 1049 does both. Returns what a restore brought back.
    virtual std::optional<RestoredCursor> screen_mode(std::uint16_t mode, bool set, const CharacterSets& sets) = 0;
    // A sequence the guard could not read may have made libvterm save or
    // restore its own cursor.
    virtual void saved_cursor_unsure() = 0;
    // RIS went to libvterm.
    virtual void after_full_reset() = 0;
};

// Shorter runs go to libvterm as they are: telling it where its cursor went
// costs about as much as it spends on a few glyphs.
inline constexpr std::size_t kShortestPlainRun = 8;

// Stands between the far side's output and libvterm 0.1.4, which is not safe
// on hostile input (its parser corrupts memory on some malformed strings and
// long parameter lists, and REP can loop for ever). What libvterm sees:
// - no strings (OSC, DCS, SOS, PM, APC): the guard takes them out and sets
//   the window title from OSC 0 and 2 itself; nothing else in them matters
//   here (libvterm's answers to DCS queries are discarded anyway);
// - no control sequence with more parameters than it holds: one is cancelled
//   (CAN) at the separator that would start one too many, and the rest of
//   it is dropped;
// - REP (CSI Ps b) only when libvterm has a glyph with a width to repeat
//   (and for a wide one with the count doubled);
// and DECSTR (CSI ! p, sent by `tput init` and `reset`), which libvterm takes
// without resetting anything, becomes a soft reset.
// Where libvterm departs from the VT100 and xterm rules the guard hands the
// sink what it needs to follow them: a mode set or reset with several
// parameters (libvterm takes only the first) goes on as one sequence per
// parameter; DECCOLM, the vertical moves, IL and DL, DECSC and DECRC and the
// alternate screen's modes (47, 1047, 1048, 1049) go to the sink, with the character
// sets the guard follows exactly for DECSC; REP repeats only right after a
// graphic character (ECMA-48: "the preceding character in the data
// stream, if it is a graphic character"; libvterm repeats its last glyph
// whatever came since); and in DEC Special Graphics 0x5F is a blank (libvterm
// leaves it "_").
// It also follows the modes that change where or as what printable ASCII
// lands, so that runs of it can go to `GuardSink::plain_text`. Where it
// cannot tell what libvterm made of a sequence it assumes the mode is on,
// until RIS (ESC c) certainly resets everything.
// It follows libvterm's parser where that differs from the standard: every
// ESC starts a new sequence, even inside a string; controls, intermediates
// and bytes from 0x7F up after an ESC are passed over, and a byte from 0x80
// up ends a control sequence. The state carries across feeds.
class SequenceGuard {
public:
    void feed(std::string_view bytes, GuardSink& sink);
    // The screen handed libvterm sequences of its own (around a resize): they
    // start with ESC, which ends an escape or control sequence libvterm was
    // in, so what is left of it reaches libvterm as text.
    void after_own_sequences() {
        if (state_ == State::Escape || state_ == State::Sequence) state_ = State::Ground;
    }

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,
        Sequence,
        Dropping,      // the rest of a cancelled control sequence
        String,        // inside a string; `osc_` tells which kind
        StringEscape,  // ESC inside a string
    };

    class Run;

    // Each takes the byte at `at` in its state.
    void escape_byte(std::uint8_t b, std::size_t at, Run& run);
    void sequence_byte(std::uint8_t b, std::size_t at, Run& run);
    void dropping_byte(std::uint8_t b, std::size_t at, Run& run);
    void string_byte(std::uint8_t b, std::size_t at, Run& run);
    // False when the byte must be taken again, in the escape state.
    bool string_escape_byte(std::uint8_t b, std::size_t at, Run& run);

    // Text and controls up to the next ESC, from `at`; returns where the
    // escape starts (or the end).
    std::size_t ground_bytes(std::string_view bytes, std::size_t at, Run& run);
    std::size_t sequence_bytes(std::string_view bytes, std::size_t at, Run& run);
    void control_byte(std::uint8_t b);
    // A byte from 0x80 up that libvterm may take as text: where libvterm
    // left a control sequence as invalid before the guard saw its end, or
    // after a cancelled one, the bytes that follow are text to it.
    void note_high_byte(std::uint8_t b) {
        if (b >= 0x80) g0_unfinished_ = true;
    }
    void end_escape(std::uint8_t final_byte);
    void sequence_parameter_byte(std::uint8_t b);
    void end_parameter();
    // Follows the modes a set or reset changes; with `run`, has the sink
    // apply what libvterm leaves out (the parameters after the first,
    // DECCOLM).
    void end_mode_sequence(std::uint8_t final_byte, std::size_t at, Run& run);
    void end_vertical_move(std::uint8_t final_byte, std::size_t at, Run& run);
    void end_line_edit(std::size_t at, Run& run);
    void end_repeat(std::size_t at, Run& run);
    // Whether libvterm reads the sequence as we do: no intermediates, at most
    // one leading byte, nothing malformed and no parameter too long to read.
    bool sequence_is_sure() const {
        return csi_.real && !csi_.unsure && !csi_.intermediates && csi_.leaders <= 1;
    }
    bool plain_text_lands_plainly() const {
        return !insert_ && !origin_ && !side_margins_ && !g0_not_ascii() && !shifted() && !single_shift_;
    }
    bool shifted() const { return sets_.gl != 0; }  // G1, G2 or G3 in GL
    bool g0_not_ascii() const { return sets_.g[0] != 'B'; }
    // Sets what G0 to G3 (`set`) holds and what follows from it for G0's
    // decoder.
    void designate(std::size_t set, char final_byte);
    // Puts back the character sets and origin mode a restore brought back,
    // handing libvterm the designations and shift that changed.
    void apply_restored(const RestoredCursor& restored, GuardSink& sink);
    // Blanks 0x5F where DEC Special Graphics reads it, from `at` to `end`.
    void blank_graphics_underscores(std::string_view bytes, std::size_t at, std::size_t end, Run& run);
    // DECSC and DECRC (ESC 7, ESC 8) go to the sink.
    void save_or_restore(std::uint8_t final_byte, std::size_t at, Run& run);

    void start_sequence(bool real);
    void start_string(bool osc);
    void end_string(GuardSink& sink);

    State state_ = State::Ground;
    std::size_t separators_ = 0;
    bool only_bang_ = false;  // the sequence's bytes so far are exactly "!"
    bool any_bytes_ = false;
    bool osc_ = false;
    std::string osc_text_;

    // The escape's intermediate bytes (0x20 to 0x2F): how many, and the first.
    std::uint8_t escape_intermediates_ = 0;
    std::uint8_t escape_first_ = 0;

    // The last element of the output was a graphic character; `rep_ready_`:
    // the escape or control sequence now read began right after one (an ESC,
    // a control or any other element in between ends that).
    bool after_graphic_ = false;
    bool rep_ready_ = false;

    // The control sequence so far, as far as a mode change needs it.
    struct SequenceReading {
        // Not when it began after intermediates, where libvterm took the "["
        // as an escape's final byte.
        bool real = false;
        std::uint8_t leader = 0;     // the first of the leading bytes 0x3C to 0x3F
        std::uint8_t leaders = 0;    // how many
        bool in_parameters = false;  // past the leading bytes
        bool intermediates = false;  // an intermediate byte came
        bool unsure = false;         // malformed, or a parameter too long to read
        std::uint32_t value = 0;
        std::uint8_t digits = 0;
        std::uint8_t parameters = 0;  // ended so far
        std::uint32_t first = 0;      // the first parameter (0 when missing)
        // The parameters ended so far (0 when missing), the first
        // `kMaxSequenceParams`; each has at most `kLongestReadParameter`
        // digits when the sequence is sure.
        std::array<std::uint16_t, kMaxSequenceParams> values{};
    };
    SequenceReading csi_;

    // The modes, as libvterm may have them.
    bool insert_ = false;        // IRM, CSI 4 h
    bool origin_ = false;        // DECOM, CSI ? 6 h
    bool side_margins_ = false;  // DECLRMM, CSI ? 69 h
    bool single_shift_ = false;  // SS2 or SS3 (for one glyph, but kept until RIS)
    // The single shift (2 or 3) the next graphic character takes, for 0x5F.
    std::uint8_t single_shift_next_ = 0;
    // The designations (an ESC ( x with x other than B puts something other
    // than ASCII into G0) and the shift (SO, LS2 or LS3 put G1, G2 or G3
    // into GL), exactly as libvterm has them.
    CharacterSets sets_;
    // Whether G0's decoder may hold part of a UTF-8 sequence. libvterm reads
    // text that starts with ASCII with G0's decoder (UTF-8 after a reset) and
    // other text with a second one; what G0's holds comes out as U+FFFD
    // before the next text it reads, even after controls.
    bool g0_unfinished_ = false;
};

}  // namespace vorlinth_terminal::detail
