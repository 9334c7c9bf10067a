#include "vorlinth_domain/text.hpp"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <clocale>
#include <string>

#include "vorlinth_domain/endpoint_text.hpp"

namespace vorlinth_domain {
namespace {

std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

TEST(TextTrim, RemovesExactlyTheWhiteSpaceCharacters) {
    const char32_t white[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                              0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                              0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    std::string all;
    for (char32_t c : white) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(trim_ws(utf8(c) + "a b" + utf8(c)), "a b");
        EXPECT_TRUE(is_white_space(c));
        all += utf8(c);
    }
    EXPECT_EQ(trim_ws(all), "");
    EXPECT_EQ(trim_ws(all + "x" + all), "x");

    // Look-alikes without the property stay: zero-width space, word joiner,
    // BOM, Mongolian vowel separator, and the control characters around tab.
    for (char32_t c : {0x200B, 0x2060, 0xFEFF, 0x180E, 0x08, 0x1C, 0x1F}) {
        SCOPED_TRACE(static_cast<unsigned>(c));
        EXPECT_EQ(trim_ws(utf8(c) + "a"), utf8(c) + "a");
        EXPECT_FALSE(is_white_space(c));
    }
}

TEST(TextTrim, StopsAtIllFormedBytesAndKeepsInnerSpace) {
    EXPECT_EQ(trim_ws(" \xFF "), "\xFF");
    // A lone continuation byte of U+3000 must not be taken for white space.
    EXPECT_EQ(trim_ws("a\x80\x80"), "a\x80\x80");
    EXPECT_EQ(trim_ws("a\xE3\x80"), "a\xE3\x80");
    EXPECT_EQ(trim_ws("\t a \u3000 b\u00A0"), "a \u3000 b");
}

TEST(TextCount, CountsScalarValuesNotBytes) {
    EXPECT_EQ(char_count(""), 0u);
    EXPECT_EQ(char_count("abc"), 3u);
    EXPECT_EQ(char_count("\uD55C\uAE00"), 2u);  // two Hangul syllables, 6 bytes
    EXPECT_EQ(char_count("\U0001F600x"), 2u);   // a 4-byte emoji and x
    EXPECT_EQ(char_count("e\u0301"), 2u);       // e + combining acute: two scalars
}

TEST(TextControl, CoversC0DelAndC1Only) {
    for (char32_t c : {0x00, 0x09, 0x1F, 0x7F, 0x85, 0x9F})
        EXPECT_TRUE(is_control(c)) << static_cast<unsigned>(c);
    for (char32_t c : {0x20, 0x7E, 0xA0, 0x2028, 0xFEFF})
        EXPECT_FALSE(is_control(c)) << static_cast<unsigned>(c);
    EXPECT_TRUE(has_control("a\u0085b"));
    EXPECT_TRUE(has_control(std::string("a\0b", 3)));
    EXPECT_FALSE(has_control("a\u2028b"));
    // The bytes 0xC2 0x85 form U+0085; a lone 0x85 byte is not a character.
    EXPECT_FALSE(has_control("a\x85"));
}

TEST(TextCase, AsciiFoldingLeavesOtherLettersAlone) {
    EXPECT_EQ(ascii_lower("ABC xyz \u00C4\u0130"), "abc xyz \u00C4\u0130");
    EXPECT_TRUE(ascii_iequal("Web-DB", "wEB-db"));
    EXPECT_FALSE(ascii_iequal("\u00C4", "\u00E4"));
    EXPECT_FALSE(ascii_iequal("ab", "abc"));
}

TEST(TextCase, UnicodeLowerUsesFullMappingWithFinalSigma) {
    EXPECT_EQ(unicode_lower("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");  // ΟΔΟΣ -> οδος
    EXPECT_EQ(unicode_lower("\u03A3"), "\u03C3");                                      // lone Σ -> σ
    EXPECT_EQ(unicode_lower("\u0130"), "i\u0307");                                     // İ -> i + dot above
    EXPECT_EQ(unicode_lower("\u00C4BC"), "\u00E4bc");
    EXPECT_EQ(unicode_lower(""), "");
    EXPECT_EQ(unicode_lower("A\xFF"), "a\uFFFD");
}

TEST(TextCase, UnicodeUpperUsesTheFullMappingOfTheRootLocale) {
    EXPECT_EQ(unicode_upper("Other Tool"), "OTHER TOOL");
    EXPECT_EQ(unicode_upper("stra\u00DFe caf\u00E9"), "STRASSE CAF\u00C9");  // ß -> SS, é -> É
    EXPECT_EQ(unicode_upper("i"), "I");                                      // no dotted İ whatever the locale
    EXPECT_EQ(unicode_upper("a\xFF"), "A\uFFFD");
}

TEST(TextCase, UnicodeLowerIgnoresATurkishProcessLocale) {
    // The C library may lack a Turkish locale; ICU's default locale is what a
    // locale-sensitive mapping would read, so set both.
    // Both are the process's: they come back as they were, also when an
    // ASSERT ends the test.
    struct Locales {
        std::string c;
        std::string icu;
        ~Locales() {
            UErrorCode ignored = U_ZERO_ERROR;
            uloc_setDefault(icu.c_str(), &ignored);
            std::setlocale(LC_ALL, c.c_str());
        }
    } const previous{std::setlocale(LC_ALL, nullptr), uloc_getDefault()};
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("tr_TR", &status);
    ASSERT_TRUE(U_SUCCESS(status));

    EXPECT_EQ(unicode_lower("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");
    EXPECT_EQ(unicode_lower("I"), "i");  // a Turkish mapping would give dotless ı
}

TEST(TextUtf8, LossyDecodingReplacesEachMaximalSubpart) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const std::string fffd = "\uFFFD";
    const Case cases[] = {
        {"plain \u00E9\U0001F600", "plain \u00E9\U0001F600"},
        {"\xF0\x9F\x98", fffd},                           // truncated 4-byte sequence: one
        {"\xC0\xAF", fffd + fffd},                        // overlong lead byte: each byte
        {"\xED\xA0\x80", fffd + fffd + fffd},             // encoded surrogate: each byte
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
        {"a\xE2\x82z", "a" + fffd + "z"},
        {"\x80\xBF", fffd + fffd},
        {"\xFF", fffd},
        {"\xE0\x80\x80", fffd + fffd + fffd},  // overlong 3-byte form
        {"ascii \xFF then ascii", "ascii " + fffd + " then ascii"},
        {"ascii ending mid-sequence \xE2\x82", "ascii ending mid-sequence " + fffd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(lossy_utf8(c.input), c.expected);
        EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected);
    }
}

// A cut inside a character moves back to where it starts, so what is kept
// never ends in half a character; text within the bound is left alone.
TEST(TextUtf8, ACutToBytesNeverSplitsACharacter) {
    struct Case {
        std::string input;
        std::size_t bound;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},
        {"abcd", 2, "ab"},
        {"a\xF0\x9F\x98\x80", 4, "a"},  // inside a four-byte emoji
        {"a\xF0\x9F\x98\x80", 5, "a\xF0\x9F\x98\x80"},
        {"\u00E9\u00E9", 3, "\u00E9"},  // inside the second two-byte letter
        {"\u00E9", 1, ""},
        {"abc", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string text = c.input;
        cut_utf8_to_bytes(text, c.bound);
        EXPECT_EQ(text, c.expected);
    }
}

// An IPv6 address is bracketed before its port, so the port cannot be
// taken for a part of it; every other address stands as it is.
TEST(EndpointText, AnIpv6AddressIsBracketedBeforeItsPort) {
    const struct {
        std::string_view address;
        std::uint16_t port;
        std::string_view shown;
    } cases[] = {
        {"web.lan", 22, "web.lan:22"}, {"10.0.0.5", 2222, "10.0.0.5:2222"},
        {"::1", 43101, "[::1]:43101"}, {"fe80::1%eth0", 22, "[fe80::1%eth0]:22"},
        {"[::1]", 22, "[::1]:22"},     {"", 22, ":22"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(address_with_port(c.address, c.port), c.shown) << c.address;
        EXPECT_EQ(ssh_target_text("deploy", c.address, c.port), "deploy@" + std::string(c.shown)) << c.address;
    }
    EXPECT_EQ(ssh_target_text("", "::1", 22), "@[::1]:22");
}

}  // namespace
}  // namespace vorlinth_domain
