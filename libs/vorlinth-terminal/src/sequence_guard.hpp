#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorlinth_terminal::detail {

// libvterm 0.1.4 holds 16 parameters of a control sequence, but keeps
// writing past them when ":" separates them.
inline constexpr std::size_t kMaxSequenceParams = 16;
// The longest window title kept; longer ones are cut.
inline constexpr std::size_t kTitleLimit = 4096;

// Where the guarded bytes go.
class GuardSink {
public:
    virtual ~GuardSink() = default;
    // Bytes for libvterm, in order.
    virtual void pass(std::string_view bytes) = 0;
    virtual void soft_reset() = 0;
    virtual void set_title(std::string_view title) = 0;
    // Whether libvterm can repeat its last glyph (REP) without hanging.
    virtual bool can_repeat() const = 0;
};

// Stands between the far side's output and libvterm 0.1.4, which is not safe
// on hostile input (its parser corrupts memory on some malformed strings and
// long parameter lists, and REP can loop for ever). What libvterm sees:
// - no strings (OSC, DCS, SOS, PM, APC): the guard takes them out and sets
//   the window title from OSC 0 and 2 itself; nothing else in them matters
//   here (libvterm's answers to DCS queries are discarded anyway);
// - no control sequence with more parameters than it holds: one is cancelled
//   (CAN) at the separator that would start one too many, and the rest of
//   it is dropped;
// - REP (CSI Ps b) only when libvterm has a glyph with a width to repeat;
// and DECSTR (CSI ! p, sent by `tput init` and `reset`), which libvterm takes
// without resetting anything, becomes a soft reset.
// It follows libvterm's parser where that differs from the standard: every
// ESC starts a new sequence, even inside a string; controls, intermediates
// and bytes from 0x7F up after an ESC are passed over, and a byte from 0x80
// up ends a control sequence. The state carries across feeds.
class SequenceGuard {
public:
    void feed(std::string_view bytes, GuardSink& sink);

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

    void start_sequence();
    void start_string(bool osc);
    void end_string(GuardSink& sink);

    State state_ = State::Ground;
    std::size_t separators_ = 0;
    bool only_bang_ = false;  // the sequence's bytes so far are exactly "!"
    bool any_bytes_ = false;
    bool osc_ = false;
    std::string osc_text_;
};

}  // namespace vorlinth_terminal::detail
