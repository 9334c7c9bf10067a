#include "sequence_guard.hpp"

#include <cstring>

namespace vorlinth_terminal::detail {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;
constexpr std::string_view kCancel = "\x18";  // libvterm abandons the sequence or escape it is in

bool starts_string(std::uint8_t b) {
    return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

}  // namespace

void SequenceGuard::start_sequence() {
    state_ = State::Sequence;
    separators_ = 0;
    only_bang_ = false;
    any_bytes_ = false;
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

void SequenceGuard::feed(std::string_view bytes, GuardSink& sink) {
    std::size_t from = 0;  // the first byte not yet passed on or dropped
    const auto pass_until = [&](std::size_t to) {
        if (to > from) sink.pass(bytes.substr(from, to - from));
        from = to;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (state_ == State::Ground) {
            const void* esc = std::memchr(bytes.data() + i, kEsc, bytes.size() - i);
            if (esc == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
            state_ = State::Escape;
            continue;
        }
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        switch (state_) {
            case State::Ground:
                break;
            case State::Escape:
                if (b == '[') {
                    start_sequence();
                } else if (starts_string(b)) {
                    pass_until(i);
                    sink.pass(kCancel);
                    from = i + 1;
                    start_string(b == ']');
                } else if (b == kCan || b == kSub || (b >= 0x30 && b <= 0x7E)) {
                    state_ = State::Ground;
                }
                break;  // ESC, controls, intermediates and bytes from 0x7F up keep the escape open
            case State::Sequence:
                if (b == kEsc) {
                    state_ = State::Escape;
                } else if (b == kCan || b == kSub || b >= 0x80) {
                    state_ = State::Ground;
                } else if (b == ':' || b == ';') {
                    only_bang_ = false;
                    any_bytes_ = true;
                    if (++separators_ >= kMaxSequenceParams) {
                        pass_until(i);
                        sink.pass(kCancel);
                        from = i + 1;
                        state_ = State::Dropping;
                    }
                } else if (b >= 0x20 && b <= 0x3F) {
                    only_bang_ = !any_bytes_ && b == '!';
                    any_bytes_ = true;
                } else if (b >= 0x40 && b <= 0x7E) {
                    state_ = State::Ground;
                    if (b == 'p' && only_bang_) {
                        pass_until(i + 1);
                        sink.soft_reset();
                    } else if (b == 'b') {
                        pass_until(i);  // what came before decides what REP repeats
                        if (!sink.can_repeat()) {
                            sink.pass(kCancel);
                            from = i + 1;
                        }
                    }
                }
                break;
            case State::Dropping:
                if (b == kEsc) {
                    state_ = State::Escape;
                    from = i;
                } else if (b == kCan || b == kSub || b >= 0x80) {
                    state_ = State::Ground;
                    from = i;
                } else {
                    if (b >= 0x40 && b <= 0x7E) state_ = State::Ground;
                    from = i + 1;
                }
                break;
            case State::String:
                from = i + 1;
                if (b == kEsc) {
                    state_ = State::StringEscape;
                } else if (b == kBel) {
                    end_string(sink);
                } else if (b == kCan || b == kSub) {
                    state_ = State::Ground;
                } else if (osc_ && b >= 0x20 && osc_text_.size() < kTitleLimit + 8) {
                    osc_text_.push_back(static_cast<char>(b));
                }
                break;
            case State::StringEscape:
                if (b == '\\') {
                    from = i + 1;
                    end_string(sink);
                } else {
                    // The string is abandoned and the ESC starts a new
                    // sequence, as libvterm would have it.
                    sink.pass("\x1b");
                    from = i;
                    state_ = State::Escape;
                    --i;  // this byte again, now after the ESC
                }
                break;
        }
    }
    if (state_ == State::String || state_ == State::StringEscape || state_ == State::Dropping) from = bytes.size();
    pass_until(bytes.size());
}

}  // namespace vorlinth_terminal::detail
