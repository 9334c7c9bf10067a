/*
 * Runs parse_baud_text over a table of typed texts: blanks around the number, one leading plus and
 * leading zeros are accepted, and what remains must be decimal digits for a value from 1 to
 * 4294967295.
 */
#include "vorlinth_sessions/serial_baud.hpp"

#include <gtest/gtest.h>

namespace vorlinth_sessions {
namespace {

// The upper rows sit on the 32-bit edge: 4294967295 parses, while 4294967296 gives nullopt rather
// than wrapping to 0.
TEST(SerialBaudText, AcceptsDecimalWithOptionalPlusAndPadding) {
    const struct {
        const char* text;
        std::optional<std::uint32_t> baud;
    } cases[] = {
        {"9600", 9600},
        {"  +9600 \t", 9600},
        {"0115200", 115200},
        {"4294967295", 4294967295U},
        // Above the port's limit still parses: the settings check reports it.
        {"20000000", 20000000},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-9600", std::nullopt},
        {"++9600", std::nullopt},
        {"+-9600", std::nullopt},
        {"0", std::nullopt},
        {"+0", std::nullopt},
        {"96a0", std::nullopt},
        {"9600 baud", std::nullopt},
        {"96 00", std::nullopt},
        {"4294967296", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"0x2580", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_baud_text(c.text), c.baud) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace vorlinth_sessions
