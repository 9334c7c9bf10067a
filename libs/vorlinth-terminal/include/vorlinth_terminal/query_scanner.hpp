#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal {

// Finds the queries a program writes into a session's output (device
// attributes, status, cursor position) so that they can be answered. One per
// session; its state carries over from one output chunk to the next.
struct TerminalQueryScanner {
    enum class State : std::uint8_t {
        String = 0,  // DCS, SOS, PM or APC string, ended only by ESC "\"
        Osc = 1,     // OSC string, ended by BEL or ESC "\"
        Ground = 2,
        Escape = 3,    // after ESC
        Sequence = 4,  // inside a control sequence (ESC "[")
    };

    // Parameter and intermediate bytes of the sequence being scanned.
    std::vector<std::uint8_t> params;
    State state = State::Ground;
    // Inside a string: the previous byte was ESC.
    bool escape_seen = false;
};

// Most parameter and intermediate bytes a sequence may carry; the scan gives
// the sequence up at the next one.
inline constexpr std::size_t kQueryParamLimit = 32;

// Feeds every byte to the screen exactly once and in order, and returns the
// replies to the queries among them (in their order). A reply is built from
// the screen's state after the bytes up to its query were fed.
std::string answer_terminal_queries(TerminalQueryScanner& scanner, TerminalScreen& screen, std::string_view bytes);

}  // namespace vorlinth_terminal
