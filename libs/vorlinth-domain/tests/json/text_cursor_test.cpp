/*
 * Feeds short and very long texts to TextCursor and checks what it reads, where it stops and how
 * it words its errors. Syntax checks go through parse_error, which reads a full value tree and
 * then asks whether something is left. Other tests drive the cursor by hand, in the order a reader
 * would: open the array or object, ask for the next element or key, then read or skip its value.
 * Lines and columns in messages count from 1 and are compared exactly.
 */
#include "vorlinth_domain/json/text_cursor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorlinth_domain/json/node_cursor.hpp"

namespace vorlinth_domain::json {
namespace {

// Reads one whole document into a tree; the message of the error, if any.
std::string parse_error(std::string_view text) {
    TextCursor cursor(text);
    auto node = buffer_value(cursor);
    if (!node) return node.error().message();
    // buffer_value stops after the first value, so it takes finish to notice a second one, as in
    // `{} {}`.
    auto end = cursor.finish();
    if (!end) return end.error().message();
    return "";
}

TEST(JsonTextCursor, SyntaxErrorsNameTheFaultAndItsPlace) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "EOF while parsing a value at line 1 column 1"},
        {"  \n ", "EOF while parsing a value at line 2 column 2"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"{}\n\n  x", "trailing characters at line 3 column 3"},
        {"{\n  \"a\": x}", "expected value at line 2 column 8"},
        {"{\n  \"a\": 1,\n}", "trailing comma at line 3 column 1"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {R"({"a" 1})", "expected `:` at line 1 column 6"},
        {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"\"abc", "EOF while parsing a string at line 1 column 5"},
        {"[", "EOF while parsing a list at line 1 column 2"},
        {R"({"a":1)", "EOF while parsing an object at line 1 column 7"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {R"("\q")", "invalid escape at line 1 column 3"},
        {R"("\u12G4")", "invalid escape at line 1 column 6"},
        {R"("\ud800")", "unexpected end of hex escape at line 1 column 8"},
        {R"("\ud800\u0041")", "lone leading surrogate in hex escape at line 1 column 14"},
        {R"("\udc00")", "lone leading surrogate in hex escape at line 1 column 8"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xc3\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 3"},
        {"1.e3", "invalid number at line 1 column 3"},
        {"-x", "invalid number at line 1 column 2"},
        {"1e999", "number out of range at line 1 column 1"},
        {"nul", "EOF while parsing a value at line 1 column 4"},
        {"nulL", "expected ident at line 1 column 4"},
        {"/* c */ 1", "expected value at line 1 column 1"},
        {"'a'", "expected value at line 1 column 1"},
        {"[1, [2, {\"k\": [true, false, null, -0.5e-3, \"\\u00e9\"]}]]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_error(c.text), c.message) << c.text;
}

TEST(JsonTextCursor, NumbersKeepIntegersApartFromFloats) {
    struct Case {
        const char* text;
        Number::Kind kind;
        double value;
    };
    // The widest integers kept are 2^64-1 and -2^63; one step beyond gives a Float instead of an
    // error. `-0` is a Float because an integer zero has no sign, and 1E-400 becomes 0.0 although
    // 1e999 is refused.
    const Case cases[] = {
        {"22", Number::Kind::Unsigned, 22},
        {"0", Number::Kind::Unsigned, 0},
        {"18446744073709551615", Number::Kind::Unsigned, 18446744073709551615.0},
        {"-1", Number::Kind::Negative, -1},
        {"-9223372036854775808", Number::Kind::Negative, -9223372036854775808.0},
        {"22.0", Number::Kind::Float, 22.0},
        {"1e3", Number::Kind::Float, 1000.0},
        {"-0", Number::Kind::Float, -0.0},
        {"18446744073709551616", Number::Kind::Float, 18446744073709551616.0},
        {"-9223372036854775809", Number::Kind::Float, -9223372036854775809.0},
        {"1E-400", Number::Kind::Float, 0.0},
    };
    for (const auto& c : cases) {
        TextCursor cursor(c.text);
        auto n = cursor.read_number();
        ASSERT_TRUE(n) << c.text << ": " << n.error().message();
        EXPECT_EQ(n->kind, c.kind) << c.text;
        switch (n->kind) {
            case Number::Kind::Unsigned:
                EXPECT_EQ(static_cast<double>(n->unsigned_value), c.value) << c.text;
                break;
            case Number::Kind::Negative:
                EXPECT_EQ(static_cast<double>(n->negative_value), c.value) << c.text;
                break;
            case Number::Kind::Float:
                EXPECT_EQ(n->float_value, c.value) << c.text;
                break;
        }
    }
    // As doubles, 2^64-1 and 2^64 are the same number, so the table cannot tell them apart; here
    // the integer itself is compared.
    TextCursor max("18446744073709551615");
    EXPECT_EQ(max.read_number()->unsigned_value, 18446744073709551615u);
    // 0.0 and -0.0 compare equal, so the sign needs its own check.
    TextCursor negative_zero("-0");
    EXPECT_TRUE(std::signbit(negative_zero.read_number()->float_value));
}

TEST(JsonTextCursor, StringsResolveEscapesAndSurrogatePairs) {
    TextCursor cursor(R"("a\"\\\/\b\f\n\r\t\u00e9\uD83D\uDE00\u0000z")");
    std::string text;
    ASSERT_TRUE(cursor.read_string(text));
    // The length is given because the zero byte would end a plain literal. The 17 bytes are nine
    // up to the tab, two for é, four for the emoji joined from two surrogates, the zero and z.
    EXPECT_EQ(text, std::string("a\"\\/\b\f\n\r\té😀\0z", 17));

    // Long texts are measured first: quotes after an odd number of
    // backslashes do not end them, after an even number they do.
    const std::string body(100, 'x');
    // The middle quote follows one backslash and belongs to the text; the last follows two, an
    // escaped backslash, and ends it.
    const std::string json = "\"" + body + "\\\"" + body + "\\\\\" , 1";
    TextCursor long_text(json);
    ASSERT_TRUE(long_text.read_string(text));
    EXPECT_EQ(text, body + "\"" + body + "\\");
}

TEST(JsonTextCursor, WordAtATimeScansStopAtTheRightByte) {
    // Texts, indentation and keys are scanned eight bytes at a time: the byte
    // that ends a run may stand at any place of a word.
    for (std::size_t n = 0; n < 20; ++n) {
        SCOPED_TRACE(n);
        const std::string run(n, 'a');
        std::string text;
        // Nine bytes follow the closing quote, so a whole word can be loaded even where the run
        // ends.
        const std::string json = "\"" + run + "\"" + std::string(8, ' ') + "1";
        TextCursor quoted(json);
        ASSERT_TRUE(quoted.read_string(text));
        EXPECT_EQ(text, run);
        // The opening quote is column 1 and the run takes the next n, so for n = 3 the bad byte
        // stands at column 5.
        const auto column = std::to_string(n + 2);
        EXPECT_EQ(parse_error("\"" + run + "\x01" + run + "\""),
                  "control character (\\u0000-\\u001F) found while parsing a string at line 1 column " + column);
        EXPECT_EQ(parse_error("\"" + run + "\xff" + run + "\""),
                  "invalid unicode code point at line 1 column " + column);
        // 0xc3 opens a two-byte character but 0x28 cannot continue it; the error is placed at
        // 0xc3, not at the byte after it.
        EXPECT_EQ(parse_error("\"" + run + "\xc3\x28\""), "invalid unicode code point at line 1 column " + column);
        EXPECT_EQ(parse_error("[\n" + std::string(n, ' ') + "x]"),
                  "expected value at line 2 column " + std::to_string(n + 1));
        EXPECT_EQ(parse_error("[1,\n" + std::string(n, ' ') + "x]"),
                  "expected value at line 2 column " + std::to_string(n + 1));
        // The n spaces form a line of their own, so the place is the same for every n: both line
        // breaks must be counted and the column restarted.
        EXPECT_EQ(parse_error("{\"a\": 1,\n" + std::string(n, ' ') + "\n x}"),
                  "key must be a string at line 3 column 2");
        EXPECT_EQ(parse_error("[1,\n" + std::string(n, ' ') + "]"),
                  "trailing comma at line 2 column " + std::to_string(n + 1));
        // `{"` takes 2 columns, the three runs 3n, and the quote, colon, 1 and space 4 more, so x
        // stands at 3n + 7.
        EXPECT_EQ(parse_error("{\"" + run + "\"" + std::string(n, ' ') + ":" + std::string(n, ' ') + "1 x}"),
                  "expected `,` or `}` at line 1 column " + std::to_string(3 * n + 7));
    }
    // Text without escapes is taken whole, whatever its characters; an escape
    // anywhere after them still resolves.
    std::string text;
    TextCursor utf8("\"d\xc3\xa9j\xc3\xa0 vu \xe2\x86\x92 \xf0\x9f\x98\x80\"");
    ASSERT_TRUE(utf8.read_string(text));
    EXPECT_EQ(text, "d\xc3\xa9j\xc3\xa0 vu \xe2\x86\x92 \xf0\x9f\x98\x80");
    TextCursor escaped(R"("d\u00e9j\u00e0 \u2192")");
    ASSERT_TRUE(escaped.read_string(text));
    EXPECT_EQ(text, "d\xc3\xa9j\xc3\xa0 \xe2\x86\x92");
    TextCursor keys("{\"cl\xc3\xa9\":1,\"\\u00e9\":2}");
    ASSERT_TRUE(keys.begin_object());
    std::string_view key;
    // value_or(false) turns an error into the answer for no further key, so one check covers both.
    ASSERT_TRUE(keys.next_key(key).value_or(false));
    EXPECT_EQ(key, "cl\xc3\xa9");
    ASSERT_TRUE(keys.skip_value());
    ASSERT_TRUE(keys.next_key(key).value_or(false));
    EXPECT_EQ(key, "\xc3\xa9");
    // Literals cut short or misspelt at their last letter.
    EXPECT_EQ(parse_error("[tru"), "EOF while parsing a value at line 1 column 5");
    EXPECT_EQ(parse_error("[trux]"), "expected ident at line 1 column 5");
    EXPECT_EQ(parse_error("[falsE]"), "expected ident at line 1 column 6");
    EXPECT_EQ(parse_error("[true,false,null]"), "");
}

TEST(JsonTextCursor, LongTextsAreDecodedInTheRoomTheirRawLengthGives) {
    // Past 64 bytes a text with escapes is decoded straight into room of its
    // raw length; faults anywhere in it keep their messages and places.
    const std::string pad(100, 'x');
    struct Case {
        std::string raw;
        std::string text;     // when it reads
        std::string message;  // when it fails
    };
    const Case cases[] = {
        {pad + R"(\r\n\u001b[0m\t\/\\\"\uD83D\uDE00)" + "\xC3\xA9", pad + "\r\n\x1b[0m\t/\\\"\xF0\x9F\x98\x80\xC3\xA9",
         ""},
        {R"(\\)" + pad + R"(\\\\)", "\\" + pad + "\\\\", ""},
        {pad + R"(\q)", "", "invalid escape at line 1 column 104"},
        {pad + R"(\u12"x)", "", "invalid escape at line 1 column 107"},
        {pad + R"(\ud800x)", "", "unexpected end of hex escape at line 1 column 109"},
        {pad + "\\n\x01", "", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 105"},
        {pad + "\\t\xff", "", "invalid unicode code point at line 1 column 105"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const std::string json = "[\"" + c.raw + "\", \"tail\"]";
        TextCursor cursor(json);
        ASSERT_TRUE(cursor.begin_array());
        ASSERT_TRUE(cursor.next_element().value_or(false));
        // The old content shows that reading replaces the string instead of adding to it.
        std::string text = "previous";
        auto read = cursor.read_string(text);
        if (c.message.empty()) {
            ASSERT_TRUE(read) << read.error().message();
            EXPECT_EQ(text, c.text);
            // The next element reads as `tail` only if the cursor stopped right behind the closing
            // quote.
            ASSERT_TRUE(cursor.next_element().value_or(false));
            ASSERT_TRUE(cursor.read_string(text));
            EXPECT_EQ(text, "tail");
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().message(), c.message);
        }
    }
    // The last quote is escaped, so the text runs to the end of the input, which has 105 bytes.
    EXPECT_EQ(parse_error("[\"" + pad + "\\\"]"), "EOF while parsing a string at line 1 column 106");
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonTextCursor, NestingFailsAtLevel128) {
    EXPECT_EQ(parse_error(nested(127)), "");
    // The 128th bracket is refused as it is met, so the text below fails there too, long before
    // its missing closing brackets could matter.
    EXPECT_EQ(parse_error(nested(128)), "recursion limit exceeded at line 1 column 128");
    EXPECT_EQ(parse_error(std::string(100000, '[')), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonTextCursor, SkippingAnyDepthNeedsNoRecursion) {
    // Building a tree fails at level 128, but skip_value has no such limit; one call per level
    // would risk running out of stack at this depth.
    const std::size_t depth = 1'000'000;
    const std::string arrays = nested(depth);
    TextCursor deep(arrays);
    EXPECT_TRUE(deep.skip_value());
    EXPECT_TRUE(deep.finish());

    std::string objects;
    for (std::size_t i = 0; i < depth; ++i)
        objects += R"({"k":)";
    objects += "1";
    objects += std::string(depth, '}');
    TextCursor deep_objects(objects);
    EXPECT_TRUE(deep_objects.skip_value());

    const std::string open(depth, '[');
    TextCursor unterminated(open);
    auto skipped = unterminated.skip_value();
    ASSERT_FALSE(skipped);
    // The description is the text without its place, which message() includes.
    EXPECT_EQ(skipped.error().description, "EOF while parsing a list");
}

TEST(JsonTextCursor, SkippedValuesMustStillBeWellFormed) {
    // Skipped values are held to the rules for commas, missing values, UTF-8, surrogates, numbers,
    // literals and colons. Only the refusal is checked here, not its wording.
    const char* bad[] = {R"([1,])", R"({"a":})", "[\"\xff\"]", R"(["\ud800"])", "[01]", "[tru]", R"({"a" 1})"};
    for (const char* text : bad) {
        TextCursor cursor(text);
        EXPECT_FALSE(cursor.skip_value()) << text;
    }
}

}  // namespace
}  // namespace vorlinth_domain::json
