#include "vorlinth_terminal/query_scanner.hpp"

#include <fmt/format.h>

#include <cstring>

namespace vorlinth_terminal {
namespace {

using State = TerminalQueryScanner::State;

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;

bool params_are(const std::vector<std::uint8_t>& params, std::string_view text) {
    return std::string_view(reinterpret_cast<const char*>(params.data()), params.size()) == text;
}

// The reply to a complete sequence, or nothing when it is not a query we
// answer (a reply arriving from the far side included).
// The cursor reports count from the scroll region's top and the left margin
// in origin mode, as DEC's terminals and xterm do.
std::string reply_to(const std::vector<std::uint8_t>& params, std::uint8_t final_byte, TerminalScreen& screen) {
    if (final_byte == 'c' && (params.empty() || params_are(params, "0"))) return "\x1b[?1;2c";
    if (final_byte != 'n') return {};
    if (params_are(params, "5")) return "\x1b[0n";
    const bool plain = params_are(params, "6");
    if (!plain && !params_are(params, "?6")) return {};
    const CursorPosition cursor = screen.reported_cursor();
    return fmt::format("\x1b[{}{};{}R", plain ? "" : "?", cursor.row + 1, cursor.col + 1);
}

}  // namespace

std::string answer_terminal_queries(TerminalQueryScanner& scanner, TerminalScreen& screen, std::string_view bytes) {
    std::string replies;
    std::size_t fed = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        switch (scanner.state) {
            case State::Ground:
                if (b == kEsc) {
                    scanner.state = State::Escape;
                } else {
                    // Plain text holds no query: on to the next escape.
                    const void* next = std::memchr(bytes.data() + i + 1, kEsc, bytes.size() - i - 1);
                    i = next ? static_cast<std::size_t>(static_cast<const char*>(next) - bytes.data()) - 1
                             : bytes.size() - 1;
                }
                break;
            case State::Escape:
                if (b == kEsc) break;
                if (b == 'P' || b == 'X' || b == '^' || b == '_') {
                    scanner.state = State::String;
                } else if (b == '[') {
                    scanner.params.clear();
                    scanner.state = State::Sequence;
                } else if (b == ']') {
                    scanner.state = State::Osc;
                } else {
                    scanner.state = State::Ground;
                }
                scanner.escape_seen = false;
                break;
            case State::String:
            case State::Osc:
                if ((scanner.state == State::Osc && b == kBel) || (scanner.escape_seen && b == '\\') || b == kCan ||
                    b == kSub) {
                    scanner.state = State::Ground;
                    scanner.escape_seen = false;
                } else {
                    scanner.escape_seen = b == kEsc;
                }
                break;
            case State::Sequence:
                if (b == kEsc) {
                    scanner.state = State::Escape;
                } else if (b >= 0x20 && b <= 0x3F) {
                    if (scanner.params.size() < kQueryParamLimit)
                        scanner.params.push_back(b);
                    else
                        scanner.state = State::Ground;
                } else if (b == kCan || b == kSub) {
                    scanner.state = State::Ground;
                } else if (b >= 0x40 && b <= 0x7E) {
                    scanner.state = State::Ground;
                    screen.feed(bytes.substr(fed, i + 1 - fed));
                    fed = i + 1;
                    replies += reply_to(scanner.params, b, screen);
                } else if (scanner.params.size() >= kQueryParamLimit) {
                    scanner.state = State::Ground;
                }
                break;
        }
    }
    screen.feed(bytes.substr(fed));
    return replies;
}

}  // namespace vorlinth_terminal
