/*
 * Checks the small records held inside the preferences, first alone and then as part of a whole
 * file. Alone, a record is strict: a missing required field, a wrong type or a repeated key is an
 * error with an exact position. Inside a preferences file the same error costs only the top-level
 * key that contains it. The last test covers the sort labels, which depend on the current
 * interface language.
 */
#include "vorlinth_desktop_prefs/nested_records.hpp"

#include "record_reading.hpp"
#include "vorlinth_desktop_prefs/pref_enums.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using prefs_tests::expect_reads;
using prefs_tests::ReadCase;

TEST(NestedRecords, HostTerminalFontNeedsItsSize) {
    // The family may be absent or null, but the size may not be left out. For an absent field the
    // error points at the end of the record: {"family": "Mono"} closes at column 18, and ["Mono"]
    // at column 8.
    const ReadCase<HostTerminalFont> cases[] = {
        {R"({"size": 14})",
         [](const HostTerminalFont& f) {
             EXPECT_EQ(f, (HostTerminalFont{std::nullopt, 14}));
         }},
        {R"({"family": null, "size": 13})",
         [](const HostTerminalFont& f) {
             EXPECT_EQ(f, (HostTerminalFont{std::nullopt, 13}));
         }},
        {R"(["Mono", 14])",
         [](const HostTerminalFont& f) {
             EXPECT_EQ(f, (HostTerminalFont{"Mono", 14}));
         }},
        {R"([null, 14])",
         [](const HostTerminalFont& f) {
             // An array has no keys, so null holds the place of the family and keeps 14 in the
             // position of the size.
             EXPECT_EQ(f, (HostTerminalFont{std::nullopt, 14}));
         }},
        {R"({"family": "Mono"})", {}, "missing field `size` at line 1 column 18"},
        {R"(["Mono"])", {}, "invalid length 1, expected struct HostTerminalFont with 2 elements at line 1 column 8"},
        {R"(["Mono", 14, 1])",
         {},
         "trailing characters at line 1 column 14",
         "invalid length 3, expected fewer elements in array"},
        {R"({"family": 1, "size": 1})", {}, "invalid type: integer `1`, expected a string at line 1 column 12"},
        {R"({"size": "14"})", {}, "invalid type: string \"14\", expected f32 at line 1 column 10"},
    };
    for (const auto& c : cases)
        expect_reads(c);
    // The size is a float, so 14 is written as 14.0, and the absent family is written out as null.
    EXPECT_EQ(prefs_tests::expect_round_trip(HostTerminalFont{std::nullopt, 14}),
              "{\n  \"family\": null,\n  \"size\": 14.0\n}");
}

TEST(NestedRecords, SftpColumnPrefNeedsBothFieldsOnce) {
    // Neither field has a default here: each row that lacks one is refused with the name of the
    // absent field.
    const ReadCase<SftpColumnPref> cases[] = {
        {R"({"shown": true, "width": 120, "sort": {"x": [1]}})",
         [](const SftpColumnPref& c) {
             // The unknown "sort" is skipped together with the object and array nested in it.
             EXPECT_EQ(c, (SftpColumnPref{true, 120}));
         }},
        {R"([false, 0.5])",
         [](const SftpColumnPref& c) {
             // Half a unit is accepted as a width; 0.5 has an exact float form, so plain equality
             // works.
             EXPECT_EQ(c, (SftpColumnPref{false, 0.5f}));
         }},
        {R"({"shown": true})", {}, "missing field `width` at line 1 column 15"},
        {R"({"width": 1})", {}, "missing field `shown` at line 1 column 12"},
        {R"([false, 80.5])",
         [](const SftpColumnPref& c) {
             EXPECT_EQ(c, (SftpColumnPref{false, 80.5f}));
         }},
        {R"([false, 80, 1])",
         {},
         "trailing characters at line 1 column 13",
         "invalid length 3, expected fewer elements in array"},
        {R"([true])", {}, "invalid length 1, expected struct SftpColumnPref with 2 elements at line 1 column 6"},
        {R"({"shown": null, "width": 1})", {}, "invalid type: null, expected a boolean at line 1 column 11"},
    };
    for (const auto& c : cases)
        expect_reads(c);
    auto twice = vorlinth_domain::json::read_document<SftpColumnPref>(R"({"shown": true, "shown": false, "width": 1})");
    ASSERT_FALSE(twice);
    // Column 17 is where the second "shown" starts. The strict reader takes neither the first nor
    // the last value.
    EXPECT_EQ(twice.error().message(), "duplicate field `shown` at line 1 column 17");
}

TEST(NestedRecords, UpdateSettingsFillWhatIsMissing) {
    const ReadCase<UpdateSettings> cases[] = {
        {"{}", [](const UpdateSettings& u) { EXPECT_EQ(u, UpdateSettings{}); }},
        {"[false]",
         [](const UpdateSettings& u) {
             // The single element belongs to the first field, auto_check; the rest keep their
             // defaults.
             UpdateSettings expected;
             expected.auto_check = false;
             EXPECT_EQ(u, expected);
         }},
        {R"({"read_announcements": ["a", "b"], "announcements": false})",
         [](const UpdateSettings& u) {
             EXPECT_TRUE(u.auto_check);
             EXPECT_FALSE(u.announcements);
             // The keys may come in another order than they are written in, and the order inside
             // the list is preserved.
             EXPECT_EQ(u.read_announcements, (std::vector<std::string>{"a", "b"}));
         }},
        {R"({"auto_check": null})", {}, "invalid type: null, expected a boolean at line 1 column 16"},
        {R"({"dismissed_announcements": [1]})", {}, "invalid type: integer `1`, expected a string at line 1 column 30"},
        {R"([true, [], true, [], [], 6])",
         {},
         "trailing characters at line 1 column 26",
         "invalid length 6, expected fewer elements in array"},
    };
    for (const auto& c : cases)
        expect_reads(c);
    const UpdateSettings defaults;
    EXPECT_TRUE(defaults.auto_check && defaults.announcements);
    // Empty and filled lists are mixed on purpose: an empty one is written as [] on one line, a
    // filled one with an element per line.
    auto text = write_update_settings(UpdateSettings{false, {"d"}, true, {}, {"s"}});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              "{\n  \"auto_check\": false,\n  \"dismissed_announcements\": [\n    \"d\"\n  ],\n"
              "  \"announcements\": true,\n  \"read_announcements\": [],\n  \"snoozed_announcements\": [\n"
              "    \"s\"\n  ]\n}");
    EXPECT_EQ(read_update_settings(*text).value(), (UpdateSettings{false, {"d"}, true, {}, {"s"}}));
}

TEST(NestedRecords, OneBadEntryDropsOnlyItsKeyFromTheFile) {
    // Most keys here hold one bad entry: a host key that is no Uuid, a column without its width,
    // or a null where a value is needed. They stand between good keys to show that reading goes on
    // after each failure.
    auto prefs = parse_ui_prefs(R"({"zoom": 2,
        "host_terminal_fonts": {"10000000000000000000000000000000": {"size": 12},
                                "not-a-host": {"size": 12}},
        "sftp_local_columns": [{"shown": true, "width": 1}, {"shown": true}],
        "sftp_remote_columns": [{"shown": false, "width": 80}],
        "host_os": {"10000000000000000000000000000000": "linux", "host-1": "bsd"},
        "host_terminal_theme_catalogs": {"10000000000000000000000000000000": null},
        "term_scrollback": 5000})");
    ASSERT_TRUE(prefs) << prefs.error().message();
    EXPECT_EQ(prefs->zoom, 2.0f);
    // The first host was valid, yet the whole map is dropped, because a key is the smallest unit
    // that can be rescued.
    EXPECT_TRUE(prefs->host_terminal_fonts.empty());
    // The same holds for lists: the complete first column is not kept on its own.
    EXPECT_TRUE(prefs->sftp_local_columns.empty());
    // The remote list is a key of its own, so the damage in the local list does not reach it.
    EXPECT_EQ(prefs->sftp_remote_columns, (std::vector<SftpColumnPref>{{false, 80}}));
    EXPECT_TRUE(prefs->host_os.empty());
    EXPECT_TRUE(prefs->host_terminal_theme_catalogs.empty());
    EXPECT_EQ(prefs->term_scrollback, 5000u);
}

TEST(NestedRecords, HostSortLabelsFollowTheUiLanguage) {
    const std::pair<HostSort, std::pair<std::string_view, std::string_view>> labels[] = {
        {HostSort::Az, {"이름 A-z", "Name A-z"}},
        {HostSort::Za, {"이름 Z-a", "Name Z-a"}},
        {HostSort::Newest, {"최신순", "Newest first"}},
        {HostSort::Oldest, {"오래된순", "Oldest first"}},
        {HostSort::AddressAz, {"주소 오름차순", "Address ascending"}},
        {HostSort::AddressZa, {"주소 내림차순", "Address descending"}},
        {HostSort::Manual, {"사용자 지정 순서", "Custom order"}},
    };
    for (const auto& [sort, texts] : labels) {
        // host_sort_label takes no language argument, so the language has to be set before each
        // call.
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
        EXPECT_EQ(host_sort_label(sort), texts.first);
        vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::En);
        EXPECT_EQ(host_sort_label(sort), texts.second);
    }
    // The loop ends with English set; Korean is selected again for the tests that run later in
    // this process.
    vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
