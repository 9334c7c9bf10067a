#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlinth_sessions {

// "── <word> ──": the line that separates a reconnected run from the text it
// carried over. `word` is the translated "reconnect".
std::string reconnect_marker(std::string_view word);

// What to feed into the new, empty screen of a reconnecting session: the old
// screen's text, or the previous run's plain log when the screen was blank,
// followed by the marker unless the text already ends with it, so repeated
// reconnects show it once. None when there is nothing to carry over.
std::optional<std::string> reconnect_carry_over(std::string_view screen_text,
                                                std::optional<std::string_view> previous_log_text,
                                                std::string_view marker);

}  // namespace vorlinth_sessions
