/*
 * Checks the text that a reconnected terminal is fed first: the old screen, or the log when the
 * screen is blank, followed by a marker line.
 */
#include "vorlinth_sessions/reconnect_history.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

TEST(ReconnectHistory, MarkerShape) {
    EXPECT_EQ(reconnect_marker("다시 연결"), "── 다시 연결 ──");
}

TEST(ReconnectHistory, CarriesTextWithOneMarker) {
    const std::string marker = reconnect_marker("reconnect");
    // Trailing spaces and blank lines go, line breaks become CR LF, and a blank line comes before
    // the marker, so "a" gives "a", an empty line and the marker. With no text in either source
    // there is no feed at all. A marker that is already the last text is not repeated, but one
    // with output after it, even a bare "$", is followed by a new one.
    const struct {
        const char* name;
        std::string screen;
        std::optional<std::string_view> log;
        std::optional<std::string> feed;
    } cases[] = {
        {"screen text", "a\nb \n\n", std::nullopt, "a\r\nb\r\n\r\n" + marker + "\r\n"},
        {"screen wins over log", "a", "old log", "a\r\n\r\n" + marker + "\r\n"},
        {"blank screen uses log", " \n \n", "from log\n", "from log\r\n\r\n" + marker + "\r\n"},
        {"blank screen no log", "  \n", std::nullopt, std::nullopt},
        {"blank screen blank log", "", "\r\n \n", std::nullopt},
        {"already ends with marker", "a\n\n" + marker + "\n$ \n", std::nullopt,
         "a\r\n\r\n" + marker + "\r\n$\r\n\r\n" + marker + "\r\n"},
        {"marker last", "a\n\n" + marker + "\n\n", std::nullopt, "a\r\n\r\n" + marker + "\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(reconnect_carry_over(c.screen, c.log, marker), c.feed) << c.name;
    }
}

TEST(ReconnectHistory, ThreeReconnectsWithoutOutputShowTheMarkerOnce) {
    const std::string marker = reconnect_marker("reconnect");
    std::string screen = "$ ls\nfile\n";
    // Each round uses the previous feed as its screen. The first adds the marker, and the next two
    // find it at the end and leave it alone.
    for (int i = 0; i < 3; ++i) {
        const auto feed = reconnect_carry_over(screen, std::nullopt, marker);
        ASSERT_TRUE(feed.has_value());
        // What the new screen would read back: line breaks without CR.
        screen.clear();
        for (const char c : *feed) {
            if (c != '\r') {
                screen.push_back(c);
            }
        }
    }
    std::size_t count = 0;
    for (auto at = screen.find(marker); at != std::string::npos; at = screen.find(marker, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1U);
}

}  // namespace
}  // namespace vorlinth_sessions
