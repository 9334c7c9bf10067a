/*
 * Builds the text that carries an earlier session's output into a reconnected terminal, closed by
 * a marker line. The screen's text is preferred, the previous log replaces a blank screen, and
 * nothing is returned when both are blank.
 */
#include "vorlinth_sessions/reconnect_history.hpp"

#include "vorlinth_domain/text.hpp"

namespace vorlinth_sessions {

namespace {

std::string_view trim_carried_tail(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string reconnect_marker(std::string_view word) {
    std::string marker = "── ";
    marker.append(word);
    marker.append(" ──");
    return marker;
}

std::optional<std::string> reconnect_carry_over(std::string_view screen_text,
                                                std::optional<std::string_view> previous_log_text,
                                                std::string_view marker) {
    std::string_view text = screen_text;
    if (vorlinth_domain::trim_ws(text).empty()) {
        if (!previous_log_text) {
            return std::nullopt;
        }
        text = *previous_log_text;
    }
    text = trim_carried_tail(text);
    if (vorlinth_domain::trim_ws(text).empty()) {
        return std::nullopt;
    }
    std::string feed;
    feed.reserve(text.size() + text.size() / 16 + marker.size() + 8);
    // A terminal's line feed only moves down, so each one gets a carriage return to start the next
    // line at the left edge.
    for (const char c : text) {
        if (c == '\n') {
            feed.push_back('\r');
        }
        feed.push_back(c);
    }
    // Text already ending in the marker, as after a reconnect that printed nothing new, gets no
    // second one.
    if (text.ends_with(marker)) {
        feed.append("\r\n");
    } else {
        feed.append("\r\n\r\n");
        feed.append(marker);
        feed.append("\r\n");
    }
    return feed;
}

}  // namespace vorlinth_sessions
