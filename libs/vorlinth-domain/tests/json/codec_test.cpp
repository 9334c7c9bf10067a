/*
 * Pins how a table of fields turns a record into JSON and back, on a small sample record that
 * holds a list of smaller ones. Each record type gets a RecordFields table and the enum a
 * WireNames list; to_text writes from them, read_document reads JSON text and from_value reads a
 * tree that nlohmann parsed. The tests compare the writer with nlohmann's own output, read that
 * output back by both routes, then fix what may be left out of the object form and of the array
 * form. The last two fix the error messages, which carry a line and column when text is read, and
 * the reading of 32-bit floats.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_domain/json/document.hpp"

// A small record with every kind of key the tables know, to pin the table
// machinery apart from the data file's own records.
namespace codec_sample {

// The order ties each enumerator to its place in the WireNames list: Dim comes third and is
// written as "dim", the third name. Reorder both together.
enum class Shade { Light, Dark, Dim };

struct Inner {
    std::string name;
    std::optional<std::string> note;
    bool operator==(const Inner&) const = default;
};

// The tests fill this record by position, so moving a member breaks full() and the braced Samples.
// The JSON order comes from the field table instead.
struct Sample {
    std::string id;
    std::optional<std::uint16_t> port;
    std::vector<std::string> tags;
    Shade shade = Shade::Light;
    // Three states that the JSON keeps apart: no list is left out when written, an empty list is
    // written as [], and a filled one as its records.
    std::optional<std::vector<Inner>> extras;
    std::uint64_t epoch = 0;
    // The default is true, not the false of a value-initialized bool, so the table entry brings a
    // function of its own that sets it.
    bool flag = true;
    bool operator==(const Sample&) const = default;
};

}  // namespace codec_sample

template <>
struct vorlinth_domain::WireNames<codec_sample::Shade> {
    static constexpr std::string_view type_name = "Shade";
    static constexpr std::array<std::string_view, 3> names{"light", "dark", "dim"};
};

namespace vorlinth_domain::json {

using codec_sample::Inner;
using codec_sample::Sample;
using codec_sample::Shade;

// In an array the note has to be present even when it is null: `["n", null]` reads, while `["n"]`
// fails with length 1 of 2.
template <>
struct RecordFields<Inner> {
    static constexpr std::string_view expecting = "struct Inner";
    static std::span<const Field<Inner>> fields() {
        // Static storage keeps the table alive after the call, since the returned span merely
        // points at it.
        static constexpr Field<Inner> table[] = {
            required<&Inner::name>("name"),
            optional<&Inner::note>("note", Absent::Null, InArray::Required),
        };
        return table;
    }
};

// The order of the entries sets the order of the written keys, the positions of the array form,
// and which missing key is named first: `{"port": 1}` lacks both `id` and `tags` and reports `id`.
template <>
struct RecordFields<Sample> {
    static constexpr std::string_view expecting = "struct Sample";
    static std::span<const Field<Sample>> fields() {
        static constexpr Field<Sample> table[] = {
            required<&Sample::id>("id"),
            optional<&Sample::port>("port", Absent::Null, InArray::Required),
            required<&Sample::tags>("tags"),
            defaulted<&Sample::shade>("shade"),
            optional<&Sample::extras>("extras", Absent::Omit, InArray::Optional),
            defaulted<&Sample::epoch>("epoch"),
            defaulted<&Sample::flag>(
                "flag", +[](Sample& s) { s.flag = true; }),
        };
        return table;
    }
};

namespace {

// An empty string stands for a successful read, so a case expects success by expecting an empty
// message.
std::string text_error(std::string_view text) {
    auto r = read_document<Sample>(text);
    return r ? "" : r.error().message();
}

// The parse throws on malformed text, so what comes here has to be well-formed JSON. Its tree
// holds one value per key, so a repeated key is gone before the record is read.
std::string value_error(std::string_view text) {
    auto r = from_value<Sample>(nlohmann::json::parse(text));
    return r ? "" : r.error().message();
}

// Each field differs from its default, so a field lost on the way shows up as a mismatch. The
// newline needs escaping, the epoch is the largest 64-bit unsigned value, and the two inner
// records cover a note that is set and one that is null.
Sample full() {
    return Sample{"a\nb",
                  22,
                  {"web", "db"},
                  Shade::Dim,
                  std::vector<Inner>{{"x", "y"}, {"z", std::nullopt}},
                  18446744073709551615u,
                  false};
}

TEST(JsonFieldTables, WriteKeysInTableOrderWithNullOrOmittedAbsentValues) {
    // The ordered variant keeps keys as inserted; plain nlohmann::json would sort them and could
    // not check table order. A braced list becomes an object when each element is a pair that
    // starts with a string, so {"web", "db"} stays an array.
    nlohmann::ordered_json oracle = {{"id", "a\nb"},
                                     {"port", 22},
                                     {"tags", {"web", "db"}},
                                     {"shade", "dim"},
                                     {"extras", {{{"name", "x"}, {"note", "y"}}, {{"name", "z"}, {"note", nullptr}}}},
                                     {"epoch", 18446744073709551615u},
                                     {"flag", false}};
    EXPECT_EQ(*to_text(full(), Layout::Pretty), oracle.dump(2));
    EXPECT_EQ(*to_text(full(), Layout::Compact), oracle.dump());

    // The two optional fields part here: the absent port is written as null, the absent extras not
    // at all. Shade, epoch and flag are written even at their defaults.
    Sample sparse{"i", std::nullopt, {}, Shade::Light, std::nullopt, 0, true};
    EXPECT_EQ(*to_text(sparse, Layout::Compact),
              R"({"id":"i","port":null,"tags":[],"shade":"light","epoch":0,"flag":true})");
    Sample empty_list = sparse;
    empty_list.extras.emplace();
    EXPECT_EQ(*to_text(empty_list, Layout::Compact),
              R"({"id":"i","port":null,"tags":[],"shade":"light","extras":[],"epoch":0,"flag":true})");
}

TEST(JsonFieldTables, ReadBackWhatWasWrittenInBothLayoutsAndFromValues) {
    for (Layout layout : {Layout::Pretty, Layout::Compact}) {
        std::string text = *to_text(full(), layout);
        EXPECT_EQ(read_document<Sample>(text), full());
        EXPECT_EQ(from_value<Sample>(nlohmann::json::parse(text)), full());
    }
}

TEST(JsonFieldTables, ObjectFormTakesAnyOrderSkipsUnknownKeysAndFillsDefaults) {
    // Keys match by exact case, so "Port" is skipped like "junk" and its 5 does not reach the
    // port. An enum name may also be the single key of an object whose value is null.
    auto r = read_document<Sample>(
        R"({"junk": {"deep": [[[1, "x", null]]]}, "tags": ["t"], "Port": 5, "id": "i", "port": null, "shade": {"dark": null}})");
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(*r, (Sample{"i", std::nullopt, {"t"}, Shade::Dark, std::nullopt, 0, true}));

    auto lists = read_document<Sample>(R"({"id": "i", "tags": [], "extras": [], "flag": false})");
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->extras, std::vector<Inner>{});
    EXPECT_FALSE(lists->flag);
    // Null reads as no list, although the writer leaves the key out in that case.
    auto null_list = read_document<Sample>(R"({"id": "i", "tags": [], "extras": null})");
    ASSERT_TRUE(null_list);
    EXPECT_EQ(null_list->extras, std::nullopt);
}

TEST(JsonFieldTables, ArrayFormRequiresItsPositionsAndDefaultsTheRest) {
    // Three values are the least: the port may be missing from an object but must hold its
    // position here, as null if need be. The four positions after the tags fall back to defaults.
    auto shortest = read_document<Sample>(R"(["i", null, ["t"]])");
    ASSERT_TRUE(shortest) << shortest.error().message();
    EXPECT_EQ(*shortest, (Sample{"i", std::nullopt, {"t"}, Shade::Light, std::nullopt, 0, true}));
    auto longest = read_document<Sample>(R"(["i", 1, [], "dim", [["n", null]], 7, false])");
    ASSERT_TRUE(longest) << longest.error().message();
    EXPECT_EQ(longest->extras, (std::vector<Inner>{{"n", std::nullopt}}));
    EXPECT_EQ(longest->epoch, 7u);
}

// The messages that JSON text and a parsed value share, and where they part.
TEST(JsonFieldTables, ErrorsOfTextAndOfParsedValues) {
    struct Case {
        const char* text;
        const char* from_text;   // message and place when reading JSON text
        const char* from_value;  // message when reading a parsed value; nullptr: the same without the place
    };
    // A value of the wrong type or range is placed at its first character, a repeated key at the
    // start of the second one, and a missing key at the closing brace: in `{"port": 1}` that brace
    // is column 11.
    const Case cases[] = {
        {R"({"port": 1})", "missing field `id` at line 1 column 11", nullptr},
        {R"({"id": "i", "port": 1})", "missing field `tags` at line 1 column 22", nullptr},
        {R"({"id": "i", "tags": [], "id": "j"})", "duplicate field `id` at line 1 column 25",
         "" /* one key in a tree */},
        {R"({"id": "i", "tags": [], "flag": true, "flag": true})", "duplicate field `flag` at line 1 column 39", ""},
        {R"({"id": "i", "tags": [], "port": 65536})",
         "invalid value: integer `65536`, expected u16 at line 1 column 33", nullptr},
        {R"({"id": "i", "tags": [], "port": -1})", "invalid value: integer `-1`, expected u16 at line 1 column 33",
         nullptr},
        {R"({"id": "i", "tags": [], "port": 22.0})",
         "invalid type: floating point `22.0`, expected u16 at line 1 column 33", nullptr},
        {R"({"id": "i", "tags": [], "port": 1e3})",
         "invalid type: floating point `1000.0`, expected u16 at line 1 column 33", nullptr},
        {R"({"id": "i", "tags": [], "port": "22"})", "invalid type: string \"22\", expected u16 at line 1 column 33",
         nullptr},
        {R"({"id": "i", "tags": [], "epoch": -1})", "invalid value: integer `-1`, expected u64 at line 1 column 34",
         nullptr},
        {R"({"id": "i", "tags": [], "epoch": null})", "invalid type: null, expected u64 at line 1 column 34", nullptr},
        {R"({"id": "i", "tags": null})", "invalid type: null, expected a sequence at line 1 column 21", nullptr},
        {R"({"id": 5, "tags": []})", "invalid type: integer `5`, expected a string at line 1 column 8", nullptr},
        {R"({"id": "i", "tags": [], "flag": 1})", "invalid type: integer `1`, expected a boolean at line 1 column 33",
         nullptr},
        {R"({"id": "i", "tags": [], "shade": "Dark"})",
         "unknown variant `Dark`, expected one of `light`, `dark`, `dim` at line 1 column 34", nullptr},
        {R"({"id": "i", "tags": [], "shade": {"dark": 1}})",
         "invalid type: integer `1`, expected unit at line 1 column 43", nullptr},
        {R"({"id": "i", "tags": [], "shade": {"dusk": null}})",
         "unknown variant `dusk`, expected one of `light`, `dark`, `dim` at line 1 column 35", nullptr},
        {R"({"id": "i", "tags": [], "shade": null})", "expected value at line 1 column 34",
         "invalid type: null, expected string or map"},
        {R"({"id": "i", "tags": [], "shade": 3})", "expected value at line 1 column 34",
         "invalid type: integer `3`, expected string or map"},
        {R"({"id": "i", "tags": [], "shade": {}})", "expected value at line 1 column 35",
         "invalid value: map, expected map with a single key"},
        {R"({"id": "i", "tags": [], "shade": {"dark": null, "dim": null}})", "expected value at line 1 column 47",
         "invalid value: map, expected map with a single key"},
        {R"({"id": "i", "tags": [], "extras": [{"name": "n", "note": 5}]})",
         "invalid type: integer `5`, expected a string at line 1 column 58", nullptr},
        {R"(5)", "invalid type: integer `5`, expected struct Sample at line 1 column 1", nullptr},
        {R"("x")", "invalid type: string \"x\", expected struct Sample at line 1 column 1", nullptr},
        {R"([])", "invalid length 0, expected struct Sample with 7 elements at line 1 column 2", nullptr},
        {R"(["i"])", "invalid length 1, expected struct Sample with 7 elements at line 1 column 5", nullptr},
        {R"(["i", null])", "invalid length 2, expected struct Sample with 7 elements at line 1 column 11", nullptr},
        {R"(["i", null, [], "dim", [["n"]]])",
         "invalid length 1, expected struct Inner with 2 elements at line 1 column 29", nullptr},
        {R"(["i", null, [], "dim", null, 0, true, 8])", "trailing characters at line 1 column 39",
         "invalid length 8, expected fewer elements in array"},
        // A tree visits its keys in byte order, so another fault comes first.
        {R"({"port": "x", "id": 5, "tags": []})", "invalid type: string \"x\", expected u16 at line 1 column 10",
         "invalid type: integer `5`, expected a string"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_error(c.text), c.from_text) << c.text;
        std::string expected_value = c.from_value ? c.from_value : std::string(c.from_text);
        if (!c.from_value) expected_value = expected_value.substr(0, expected_value.find(" at line "));
        EXPECT_EQ(value_error(c.text), expected_value) << c.text;
    }
}

TEST(JsonReals, ReadAnyNumberNarrowedTo32BitsAndNothingElse) {
    // Whole numbers are accepted too. 0.1 has to equal 0.1f, the nearest float, and 1e39 lies
    // above the largest float, about 3.4e38, so it becomes infinity instead of an error.
    const std::pair<const char*, float> read[] = {
        {"12.5", 12.5f}, {"200", 200.0f}, {"-3", -3.0f}, {"1e3", 1000.0f}, {"0.1", 0.1f}, {"1e39", INFINITY},
    };
    for (const auto& [text, value] : read) {
        auto from_text = read_document<float>(text);
        ASSERT_TRUE(from_text) << text;
        EXPECT_EQ(*from_text, value) << text;
        auto from_tree = from_value<float>(nlohmann::json::parse(text));
        ASSERT_TRUE(from_tree) << text;
        EXPECT_EQ(*from_tree, value) << text;
    }
    EXPECT_EQ(read_document<float>("\"1\"").error().message(),
              "invalid type: string \"1\", expected f32 at line 1 column 1");
    EXPECT_EQ(from_value<float>(nullptr).error().message(), "invalid type: null, expected f32");
}

}  // namespace
}  // namespace vorlinth_domain::json
