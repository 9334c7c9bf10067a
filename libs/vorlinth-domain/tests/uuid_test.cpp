/*
 * Covers the life of an identifier: random creation, parsing from text, printing, ordering and
 * hashing. Most tests go through text, parsing a form and comparing what the value prints, so
 * parser and printer are checked against each other and against fixed strings. The parser returns
 * either a value or an error message, and tests assert which one they hold before reading it.
 */
#include "vorlinth_domain/uuid.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_domain {
namespace {

TEST(Uuid, NewV4IsRandomVersion4WithTheRfcVariant) {
    std::set<Uuid> seen;
    for (int i = 0; i < 64; ++i) {
        const Uuid id = Uuid::new_v4();
        EXPECT_EQ(id.version(), 4u);
        // The variant is the top two bits of byte 8, which must be 10: 0x9A & 0xC0 gives 0x80,
        // while 0xDA would give 0xC0.
        EXPECT_EQ(id.bytes[8] & 0xC0, 0x80);
        const std::string text = id.hyphenated();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 is the first digit of the third group: eight digits, a hyphen, four digits and
        // a hyphen come before it.
        EXPECT_EQ(text[14], '4');
        for (char c : text)
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-') << text;
        seen.insert(id);
    }
    // With 122 random bits in each identifier, a repeat among 64 points to a broken generator
    // rather than to chance.
    EXPECT_EQ(seen.size(), 64u);
}

TEST(Uuid, TheFourTextFormsParseToTheSameValue) {
    const std::string canonical = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    const char* forms[] = {
        "67e5504410b1426f9247bb680e5fe0c8",       "67E55044-10B1-426F-9247-BB680E5FE0C8",
        "{67e55044-10b1-426f-9247-bb680e5fe0c8}", "urn:uuid:67e55044-10b1-426F-9247-bb680e5fe0c8",
        "67e55044-10b1-426f-9247-bb680e5fe0c8",
    };
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        const auto parsed = Uuid::parse(form);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->hyphenated(), canonical);
        EXPECT_EQ(parsed->simple(), "67e5504410b1426f9247bb680e5fe0c8");
        EXPECT_EQ(parsed->debug(), canonical);
    }
}

TEST(Uuid, RejectsMalformedTexts) {
    const char* bad[] = {
        "",
        "67e5504410b1426f9247bb680e5fe0c",        // 31 digits
        "67e5504410b1426f9247bb680e5fe0c8a",      // 33 digits
        "67e55044-10b1-426f-9247-bb680e5fe0cg",   // not hex
        "67e5504-410b1-426f-9247-bb680e5fe0c8",   // hyphens in the wrong places
        "67e55044-10b1-426f-9247bb680e5fe0c8-",   // four groups and a trailing hyphen
        "{67e5504410b1426f9247bb680e5fe0c8}",     // braces need the hyphenated form
        "{67e55044-10b1-426f-9247-bb680e5fe0c8",  // unclosed brace
        "URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8",
        "urn:uuid:67e5504410b1426f9247bb680e5fe0c8",
        " 67e55044-10b1-426f-9247-bb680e5fe0c8",  // never trimmed
        "67e55044-10b1-426f-9247-bb680e5fe0c\xC3\xA9",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        const auto parsed = Uuid::parse(text);
        ASSERT_FALSE(parsed.has_value()) << parsed->hyphenated();
        EXPECT_FALSE(parsed.error().empty());
    }
    // Positions in the message count from one: the `g` is the last of 36 characters.
    EXPECT_EQ(Uuid::parse("67e55044-10b1-426f-9247-bb680e5fe0cg").error(),
              "invalid character: expected a hex digit or `-`, found `g` at 36");
}

TEST(Uuid, EveryDigitOfTheHyphenatedFormIsChecked) {
    // The hyphenated form is decoded in one pass with a single check at the
    // end: a bad character anywhere must still fail, with its own place.
    const std::string good = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    for (std::size_t at = 0; at < good.size(); ++at) {
        // A hyphen is also among the characters tried, and putting it here would leave the text
        // valid.
        if (good[at] == '-') continue;
        // Most of these sit just outside the digit ranges: '/' and ':' around 0 to 9, '@' and 'G'
        // around A to F, '`' and 'g' around a to f. 0xB0 and 0xE1 are '0' and 'a' with the high
        // bit set, which a decoder that masks bytes would accept.
        for (const char bad : {'g', 'G', '/', ':', '@', '`', '-', ' ', '\0', '\xA0', '\xB0', '\xE1'}) {
            std::string text = good;
            text[at] = bad;
            const auto parsed = Uuid::parse(text);
            ASSERT_FALSE(parsed.has_value()) << text;
            if (bad == 'g') {
                EXPECT_EQ(parsed.error(),
                          "invalid character: expected a hex digit or `-`, found `g` at " + std::to_string(at + 1));
            }
        }
    }
    EXPECT_EQ(Uuid::parse("67E55044-10B1-426F-9247-BB680E5FE0C8")->hyphenated(), good);
    // Every digit in every place decodes to its own value.
    for (const char* digits : {"0123456789abcdef", "0123456789ABCDEF"}) {
        // Sixteen rotations bring each digit to each of the 32 places. Shift 3, for example, gives
        // 3456789a-bcde-f012-3456-789abcdef012.
        for (std::size_t shift = 0; shift < 16; ++shift) {
            std::string text;
            for (std::size_t i = 0; i < 32; ++i) {
                if (i == 8 || i == 12 || i == 16 || i == 20) text += '-';
                text += digits[(i + shift) % 16];
            }
            const auto parsed = Uuid::parse(text);
            ASSERT_TRUE(parsed.has_value()) << text;
            // Printing is in lower case, so the text built from upper-case digits is folded before
            // comparing.
            EXPECT_EQ(parsed->hyphenated(), ascii_lower(text));
        }
    }
}

TEST(Uuid, NilOrderingAndHashing) {
    const Uuid nil{};
    EXPECT_TRUE(nil.is_nil());
    EXPECT_EQ(nil.hyphenated(), "00000000-0000-0000-0000-000000000000");
    const Uuid a = *Uuid::parse("00000000-0000-0000-0000-0000000000ff");
    const Uuid b = *Uuid::parse("01000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(a.is_nil());
    // Byte order is the order of the identifiers read as big-endian numbers.
    EXPECT_LT(nil, a);
    // The first byte decides, 0x00 against 0x01, although a has the larger last byte.
    EXPECT_LT(a, b);
    // The repeated a must collapse, which needs equal values to hash alike.
    std::unordered_set<Uuid> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace vorlinth_domain
