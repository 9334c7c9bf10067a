#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorlinth_terminal::detail {

// libvterm 0.1.4 takes DECSTR (CSI ! p, sent by `tput init` and `reset`)
// without resetting anything, so the screen finds it in the byte stream and
// resets libvterm's state itself. The state carries across feeds.
class SoftResetScanner {
public:
    // The offset just past the next DECSTR at or after `from`, or npos.
    std::size_t next(std::string_view bytes, std::size_t from);

private:
    enum class State : std::uint8_t { Ground, Escape, Sequence };
    State state_ = State::Ground;
    bool only_bang_ = false;  // the sequence's bytes so far are exactly "!"
    bool any_bytes_ = false;
};

}  // namespace vorlinth_terminal::detail
