/*
 * Drives Writer by hand and compares the text it appends to a string with literals, with
 * nlohmann's dump and with the values read back. Calls follow the document's order: open a
 * container, give a key before each value of an object, close it again. A refused text does not
 * interrupt the calls; the error stays in the writer and is asked for at the end.
 */
#include "vorlinth_domain/json/writer.hpp"

#include "vorlinth_domain/json/document.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace vorlinth_domain::json {
namespace {

// Writes {"name": <text>, "list": [1, {"a": true, "b": null}, []], "empty": []}.
std::string sample(Layout layout, std::string_view text) {
    std::string out;
    Writer w(out, layout);
    // Commas, line breaks and indentation come from the writer; the calls give only keys, values
    // and nesting.
    w.begin_object();
    w.key("name");
    w.string(text);
    w.key("list");
    w.begin_array();
    w.uint(1);
    w.begin_object();
    w.key("a");
    w.boolean(true);
    w.key("b");
    w.null();
    w.end_object();
    w.begin_array();
    w.end_array();
    w.end_array();
    w.key("empty");
    w.begin_array();
    w.end_array();
    w.end_object();
    return out;
}

TEST(JsonWriter, LayoutsMatchTheIndentedAndCompactForms) {
    EXPECT_EQ(sample(Layout::Compact, "x"), R"({"name":"x","list":[1,{"a":true,"b":null},[]],"empty":[]})");
    EXPECT_EQ(sample(Layout::Pretty, "x"),
              "{\n"
              "  \"name\": \"x\",\n"
              "  \"list\": [\n"
              "    1,\n"
              "    {\n"
              "      \"a\": true,\n"
              "      \"b\": null\n"
              "    },\n"
              "    []\n"
              "  ],\n"
              "  \"empty\": []\n"
              "}");
}

TEST(JsonWriter, EscapesExactlyTheQuoteBackslashAndControlCharacters) {
    struct Case {
        std::string text;
        std::string written;
    };
    // The explicit length keeps the zero byte in the text, where a plain literal would end before
    // it.
    const Case cases[] = {
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
        {std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")"},
        {"/ \x7f", "\"/ \x7f\""},
        {"é한😀", "\"é한😀\""},
        {"", R"("")"},
    };
    for (const auto& c : cases) {
        std::string out;
        Writer w(out, Layout::Compact);
        w.string(c.text);
        EXPECT_TRUE(w.ok());
        EXPECT_EQ(out, c.written);
        // The same bytes as nlohmann's dump, which serves as an independent oracle.
        EXPECT_EQ(out, nlohmann::ordered_json(c.text).dump());
    }
}

TEST(JsonWriter, MatchesNlohmannDumpInBothLayouts) {
    const std::string text = "line\nTab\t\x01/é\x7f";
    // nlohmann makes an object of a brace list whose elements are all pairs starting with a
    // string, and an array of other lists. The empty arrays are asked for by name because bare
    // braces would not give one.
    nlohmann::ordered_json oracle = {{"name", text},
                                     {"list", {1, {{"a", true}, {"b", nullptr}}, nlohmann::ordered_json::array()}},
                                     {"empty", nlohmann::ordered_json::array()}};
    EXPECT_EQ(sample(Layout::Pretty, text), oracle.dump(2));
    EXPECT_EQ(sample(Layout::Compact, text), oracle.dump());
}

TEST(JsonWriter, RefusesTextThatIsNotUtf8) {
    // In order: a byte that UTF-8 does not use, a character cut short, the surrogate U+D800, a
    // slash in two bytes instead of one, and U+110000, one past the last code point.
    const std::string bad[] = {"\xff", "a\xc3", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"};
    for (const auto& text : bad) {
        std::string out;
        Writer w(out, Layout::Compact);
        w.begin_object();
        w.key("name");
        w.string(text);
        // Closing the object after the refused text must not clear the error.
        w.end_object();
        ASSERT_FALSE(w.ok());
        EXPECT_EQ(w.error()->message(), "text in `name` is not valid UTF-8");
        EXPECT_EQ(out.find(text), std::string::npos);
    }
}

TEST(JsonWriter, WritesRealsInTheirShortestFormThatReadsBack) {
    struct Case {
        double value;
        bool single;  // written as a 32-bit value
        std::string_view written;
    };
    // Infinity and NaN have no JSON form and become null. Whole values keep `.0` until they are
    // large enough for an exponent: 200.0 but 1e+20.
    const Case cases[] = {
        {1.0, true, "1.0"},       {12.5, true, "12.5"},     {200.0, true, "200.0"},
        {0.1, true, "0.1"},  // not 0.10000000149011612, the 32-bit value's double digits
        {-0.0, true, "-0.0"},     {1e20, true, "1e+20"},    {0.1, false, "0.1"},
        {1e300, false, "1e+300"}, {INFINITY, true, "null"}, {NAN, false, "null"},
    };
    for (const auto& c : cases) {
        std::string out;
        Writer w(out, Layout::Compact);
        if (c.single)
            w.f32(static_cast<float>(c.value));
        else
            w.f64(c.value);
        EXPECT_EQ(out, c.written) << c.value;
        if (c.written != "null") {
            const double back = std::strtod(out.c_str(), nullptr);
            if (c.single)
                EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.value));
            else
                EXPECT_EQ(back, c.value);
        }
    }
    std::string out;
    Writer w(out, Layout::Compact);
    w.begin_array();
    w.integer(-5);
    // The magnitude of INT64_MIN does not fit an int64, so negating it before writing would
    // overflow.
    w.integer(INT64_MIN);
    w.end_array();
    EXPECT_EQ(out, "[-5,-9223372036854775808]");
}

// Readers narrow a double to float, so a float's shortest text can come back
// one step off after rounding twice (7.038531e-26 did). Every float written
// must read back as itself: a sweep over all exponents and many mantissas.
TEST(JsonWriter, EveryFloatWrittenReadsBackAsItself) {
    std::size_t checked = 0;
    // 0x7f800000 is the bit pattern of infinity, so the values stay finite. The step of 16383 is
    // odd, which keeps the low mantissa bits changing; it visits 130568 patterns, 261136 floats
    // with both signs.
    for (std::uint32_t bits = 0; bits < 0x7f800000u; bits += 0x3fffu) {
        float value = 0;
        std::memcpy(&value, &bits, sizeof value);
        for (const float v : {value, -value}) {
            std::string out;
            Writer w(out, Layout::Compact);
            w.f32(v);
            const auto back = read_document<float>(out);
            ASSERT_TRUE(back) << out;
            ASSERT_EQ(*back, v) << out;
            ++checked;
        }
    }
    std::string out;
    Writer w(out, Layout::Compact);
    // The sweep steps over most bit patterns, so the value known to come back wrong after two
    // roundings is checked by itself.
    w.f32(7.038531e-26f);
    EXPECT_EQ(read_document<float>(out).value(), 7.038531e-26f) << out;
    // Guards against a changed bound or step that would leave the sweep nearly empty and still
    // passing.
    EXPECT_GT(checked, 200000u);
}

}  // namespace
}  // namespace vorlinth_domain::json
