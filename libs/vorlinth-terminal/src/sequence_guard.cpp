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
            case State::Ground: {
                // Text and controls go through untouched; only an ESC starts anything.
                const void* esc = std::memchr(bytes.data() + i, kEsc, bytes.size() - i);
                if (esc == nullptr) {
                    i = bytes.size();
                    break;
                }
                i = static_cast<std::size_t>(static_cast<const char*>(esc) - bytes.data());
                state_ = State::Escape;
                break;
            }
            case State::Escape:
                escape_byte(b, i, run);
                break;
            case State::Sequence:
                sequence_byte(b, i, run);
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

void SequenceGuard::escape_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == '[') {
        start_sequence();
    } else if (starts_string(b)) {
        run.replace(at, kCancel);  // libvterm leaves the escape; the string stays here
        start_string(b == ']');
    } else if (b == kCan || b == kSub || (b >= 0x30 && b <= 0x7E)) {
        state_ = State::Ground;
    }
    // ESC, controls, intermediates and bytes from 0x7F up keep the escape open.
}

void SequenceGuard::sequence_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == kEsc) {
        state_ = State::Escape;
    } else if (b == kCan || b == kSub || b >= 0x80) {
        state_ = State::Ground;
    } else if (b == ':' || b == ';') {
        only_bang_ = false;
        any_bytes_ = true;
        if (++separators_ >= kMaxSequenceParams) {
            run.replace(at, kCancel);
            state_ = State::Dropping;
        }
    } else if (b >= 0x20 && b <= 0x3F) {
        only_bang_ = !any_bytes_ && b == '!';
        any_bytes_ = true;
    } else if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Ground;
        if (b == 'p' && only_bang_) {
            run.pass_until(at + 1);
            run.sink().soft_reset();
        } else if (b == 'b') {
            run.pass_until(at);  // what came before decides what REP repeats
            if (!run.sink().can_repeat()) run.replace(at, kCancel);
        }
    }
}

void SequenceGuard::dropping_byte(std::uint8_t b, std::size_t at, Run& run) {
    if (b == kEsc || b == kCan || b == kSub || b >= 0x80) {
        // The sequence ends before this byte, which goes on.
        state_ = b == kEsc ? State::Escape : State::Ground;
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
    return false;
}

}  // namespace vorlinth_terminal::detail
