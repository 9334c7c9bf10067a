#pragma once

#include <cstdint>
#include <string>

#include "vorlinth_triggers/trigger_clock.hpp"

namespace vorlinth_triggers {

// The command typed at a shell prompt and not yet finished.
struct PendingCommand {
    Instant started;   // when Enter was sent
    std::string text;  // at most kCommandMaxChars characters, not empty
    friend bool operator==(const PendingCommand&, const PendingCommand&) = default;
};

inline constexpr std::size_t kCommandMaxChars = 200;

struct ScreenSpot {
    std::uint16_t row = 0;
    std::uint16_t col = 0;
};

// What the command tracking asks of a session's terminal screen; rows are
// those of the live screen (not of a scrolled-back view).
class PromptScreen {
public:
    virtual ~PromptScreen() = default;
    // A full-screen program shows the alternate screen.
    virtual bool alternate_screen() const = 0;
    virtual ScreenSpot cursor() const = 0;
    // Whether `row`'s line continues on the row below it (a soft wrap).
    virtual bool row_wraps(std::uint16_t row) const = 0;
    // The text from the first column of `first_row` up to `end` (its column
    // excluded), the rows joined as the screen shows them.
    virtual std::string text_before(std::uint16_t first_row, ScreenSpot end) const = 0;
};

}  // namespace vorlinth_triggers
