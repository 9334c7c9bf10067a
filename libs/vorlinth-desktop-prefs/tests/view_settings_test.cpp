/*
 * Checks how saved view settings come out of JSON and go back into it. Tables of cases pair a text
 * with either a check on the value read or the exact message of the refusal, and a loop hands them
 * to the shared expect_reads helper. The default values are pinned first, since later cases
 * compare against them. The last test goes the whole way, from mixed id spellings through a read
 * to the written text.
 */
#include "vorlinth_desktop_prefs/view_settings.hpp"

#include "record_reading.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using prefs_tests::expect_reads;
using prefs_tests::ReadCase;

// The smallest snapshot that reads: "console" has to be present, while an empty query or
// presentation falls back to its defaults. Cases splice it in where the snapshot itself is not
// under test, so its length of 51 characters counts towards the columns in their messages.
constexpr const char* kSnapshot = R"({"console": false, "query": {}, "presentation": {}})";

// An object and an array are both accepted for the same record, and an empty one of either kind
// has to equal a default-built value.
TEST(ViewSettings, EmptyFormsGiveTheDefaults) {
    const ViewSettings defaults;
    // This has to be an ASSERT: the loop below indexes eight entries, and a shorter list would be
    // read past its end.
    ASSERT_EQ(defaults.presentation.columns.size(), 8u);
    const std::pair<Column, float> widths[] = {
        {Column::Host, 240},  {Column::Group, 110}, {Column::Status, 180},  {Column::Cpu, 90},
        {Column::Memory, 90}, {Column::Disk, 90},   {Column::Network, 160}, {Column::Updated, 110},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(defaults.presentation.columns[i].column, widths[i].first);
        EXPECT_EQ(defaults.presentation.columns[i].width, widths[i].second);
        // The Updated column is the one that starts hidden, although it still has a width of 110
        // for when it is shown.
        EXPECT_EQ(defaults.presentation.columns[i].visible, widths[i].first != Column::Updated);
    }
    EXPECT_EQ(defaults.presentation.layout, LayoutMode::Overview);
    EXPECT_EQ(defaults.presentation.detail_width, 320.0f);
    EXPECT_FALSE(defaults.presentation.grouped);
    EXPECT_TRUE(defaults.saved.empty() && defaults.working.empty() && !defaults.active);

    // An absent column list and an empty one differ: "columns": [] leaves the view with no
    // columns, whereas a missing key brings back the default eight.
    const ReadCase<ViewSettings> cases[] = {
        {"{}", [&](const ViewSettings& v) { EXPECT_EQ(v, defaults); }},
        {"[]", [&](const ViewSettings& v) { EXPECT_EQ(v, defaults); }},
        {R"({"presentation": {"columns": []}})",
         [](const ViewSettings& v) { EXPECT_TRUE(v.presentation.columns.empty()); }},
        {R"({"presentation": ["Detail", 400]})",
         [&](const ViewSettings& v) {
             // The positional form fills the fields in order, layout first and detail_width
             // second. The array stops after two values, so grouped and columns keep their
             // defaults instead of failing the read.
             EXPECT_EQ(v.presentation.layout, LayoutMode::Detail);
             EXPECT_EQ(v.presentation.detail_width, 400.0f);
             EXPECT_FALSE(v.presentation.grouped);
             EXPECT_EQ(v.presentation.columns, defaults.presentation.columns);
         }},
    };
    for (const auto& c : cases)
        expect_reads(c);

    // Query is read on its own here, because a failure inside a full ViewSettings would not show
    // which record's defaults had moved.
    for (const char* text : {"{}", "[]"}) {
        auto query = vorlinth_domain::json::read_document<Query>(text);
        ASSERT_TRUE(query);
        EXPECT_EQ(*query, Query{});
        EXPECT_EQ(query->sort, Sort::Attention);
        EXPECT_FALSE(query->descending || query->attention_only || query->group || query->status);
    }
}

// Columns in the messages follow a pattern. A missing key is reported at the closing brace of its
// object, a wrong value at its first character, and a repeated key where the second one starts.
// For the saved view without a name, 66 characters of prefix and the 51 of the snapshot put the
// closing brace at column 118.
TEST(ViewSettings, RequiredKeysLengthsNamesAndIdsAreChecked) {
    const std::string snapshot = kSnapshot;
    const ReadCase<ViewSettings> cases[] = {
        {R"({"presentation": {"columns": [{"column": "Cpu", "visible": true}]}})",
         {},
         "missing field `width` at line 1 column 64"},
        {R"({"presentation": {"columns": [["Cpu", true]]}})",
         {},
         "invalid length 2, expected struct ColumnPref with 3 elements at line 1 column 43"},
        {R"({"presentation": {"columns": [["Cpu", true, 1, 2]]}})",
         {},
         "trailing characters at line 1 column 48",
         "invalid length 4, expected fewer elements in array"},
        {R"({"saved": [{"id": "10000000000000000000000000000000", "snapshot": )" + snapshot + "}]}",
         {},
         "missing field `name` at line 1 column 118"},
        {R"({"working": [{"active": null}]})", {}, "missing field `snapshot` at line 1 column 29"},
        {R"({"working": [[null]]})",
         {},
         "invalid length 1, expected struct WorkingView with 2 elements at line 1 column 19"},
        {R"({"working": [{"snapshot": {"query": {}, "presentation": {}}}]})",
         {},
         "missing field `console` at line 1 column 59"},
        {R"({"working": [{"snapshot": )" + snapshot + "}]}",
         [](const ViewSettings& v) {
             // Leaving out "active" is allowed in a working view and reads as no id, unlike
             // "snapshot", whose absence fails the read.
             ASSERT_EQ(v.working.size(), 1u);
             EXPECT_FALSE(v.working[0].active) << "belongs to no saved view";
         }},
        {R"({"presentation": {"columns": [{"column": "host", "visible": true, "width": 1}]}})",
         {},
         "unknown variant `host`, expected one of `Host`, `Group`, `Status`, `Cpu`, `Memory`, `Disk`, `Network`, "
         "`Updated` at line 1 column 42"},
        {R"({"presentation": {"layout": {"Detail": null}}})",
         [](const ViewSettings& v) { EXPECT_EQ(v.presentation.layout, LayoutMode::Detail); }},
        {R"({"presentation": {"layout": {"Detail": 1}}})",
         {},
         "invalid type: integer `1`, expected unit at line 1 column 40"},
        {R"({"presentation": {"detail_width": null}})", {}, "invalid type: null, expected f32 at line 1 column 35"},
        {R"({"active": "x"})",
         {},
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 1 characters at line 1 column 12"},
        {R"({"saved": [], "saved": []})",
         {},
         "duplicate field `saved` at line 1 column 15",
         std::string(prefs_tests::kHeldOnce)},
        {R"({"presentation": {"grouped": true, "Grouped": 5, "extra": {"any": [1]}}})",
         [](const ViewSettings& v) { EXPECT_TRUE(v.presentation.grouped); }},
        {R"([{}, [], null, [], 1])",
         {},
         "trailing characters at line 1 column 20",
         "invalid length 5, expected fewer elements in array"},
        {"null", {}, "invalid type: null, expected struct ViewSettings at line 1 column 1"},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// One id is spelled three ways in the input: braced in upper case, with the urn prefix, and as 32
// bare digits. Writing has to bring them to the lower-case hyphenated form.
TEST(ViewSettings, IdsInAnyFormComeBackHyphenatedAndSavedViewsKeepEveryField) {
    auto read = vorlinth_domain::json::read_document<ViewSettings>(
        R"({"active": "{A0000000-0000-0000-0000-00000000000B}",
            "working": [{"active": "urn:uuid:a0000000-0000-0000-0000-00000000000b", "snapshot": )" +
        std::string(kSnapshot) + R"(}],
            "saved": [{"id": "a000000000000000000000000000000b", "name": "web",
                       "snapshot": {"console": true,
                                    "query": {"search": "s", "group": null, "tag": "t", "os": "linux",
                                              "status": {"Failed": null}, "attention_only": true,
                                              "sort": "Network", "descending": true},
                                    "presentation": {"layout": "Detail", "detail_width": 12.5,
                                                     "grouped": true, "columns": []}}}]})");
    ASSERT_TRUE(read) << read.error().message();
    // The helper returns the written text, so the searches below look at real output and not at
    // the input.
    const std::string text = prefs_tests::expect_round_trip(*read);
    EXPECT_NE(text.find("\"active\": \"a0000000-0000-0000-0000-00000000000b\""), std::string::npos);
    EXPECT_EQ(text.find("urn:uuid"), std::string::npos);
    EXPECT_NE(text.find("\"group\": null"), std::string::npos) << "a null stays a written null";
    // The input gave the status as {"Failed": null}. Both spellings name the same variant, and the
    // plain string is the one written.
    EXPECT_NE(text.find("\"status\": \"Failed\""), std::string::npos);
    EXPECT_NE(text.find("\"detail_width\": 12.5"), std::string::npos);
    EXPECT_EQ(read->saved.at(0).name, "web");
    EXPECT_EQ(read->saved.at(0).snapshot.query.sort, Sort::Network);

    // The default column list is written with whole widths kept as reals.
    const std::string defaults = prefs_tests::expect_round_trip(ViewSettings{});
    // The searched text includes line breaks and eight spaces of indent, so it also depends on the
    // indented layout of the output. A change to the indentation or to the key order breaks it
    // even when the values are right.
    EXPECT_NE(defaults.find("\"column\": \"Host\",\n        \"visible\": true,\n        \"width\": 240.0"),
              std::string::npos)
        << defaults;
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
