/*
 * Finds DECSTR in a byte stream that arrives in pieces, one hit per call; a further call from the
 * returned offset finds the next. The parser state outlives the call, so a sequence split between
 * two feeds is still found.
 */
#include "soft_reset_scanner.hpp"

#include <cstring>

namespace vorlinth_terminal::detail {

std::size_t SoftResetScanner::next(std::string_view bytes, std::size_t from) {
    for (std::size_t i = from; i < bytes.size(); ++i) {
        if (state_ == State::Ground) {
            // Plain text cannot change the state, so the search jumps straight to the next ESC.
            const void* esc = std::memchr(bytes.data() + i, 0x1B, bytes.size() - i);
            if (esc == nullptr) return std::string_view::npos;
            i = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
        }
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b == 0x1B) {  // libvterm starts a new sequence at ESC, even inside a string
            state_ = State::Escape;
            continue;
        }
        switch (state_) {
            case State::Ground:
                break;
            case State::Escape:
                state_ = b == '[' ? State::Sequence : State::Ground;
                only_bang_ = false;
                any_bytes_ = false;
                break;
            case State::Sequence:
                if (b == 0x18 || b == 0x1A) {
                    state_ = State::Ground;
                } else if (b >= 0x20 && b <= 0x3F) {
                    // Holds for a lone "!" only: in CSI 0 ! p the 0 has already set `any_bytes_`,
                    // and in CSI ! ! p the second "!" clears the flag again.
                    only_bang_ = !any_bytes_ && b == '!';
                    any_bytes_ = true;
                } else if (b >= 0x40 && b <= 0x7E) {
                    state_ = State::Ground;
                    if (b == 'p' && only_bang_) return i + 1;
                }
                break;
        }
    }
    return std::string_view::npos;
}

}  // namespace vorlinth_terminal::detail
