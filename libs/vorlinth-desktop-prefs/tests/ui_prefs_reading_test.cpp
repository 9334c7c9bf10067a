/*
 * Checks what UiPrefs accepts and refuses when it is read from JSON text (deserialize_json) and
 * from an already parsed nlohmann value (deserialize). Most tests are tables: a row holds the
 * input, a check on the record, the refusal expected of text and, where the parsed value answers
 * differently, a second refusal, and expect_reads runs the row. The two paths differ because text
 * is met in written order, with line and column, while a parsed value has no places, holds a
 * repeated key once and visits keys in byte order. Direct calls after the tables cover results
 * that a shared row cannot express.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "record_reading.hpp"
#include "workspace/workspace_fixtures.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using prefs_tests::expect_reads;
using prefs_tests::kHeldOnce;
using prefs_tests::reads_default;
using prefs_tests::without_place;
using Case = prefs_tests::ReadCase<UiPrefs>;
using Check = std::function<void(const UiPrefs&)>;

// A record may arrive as an object or as an array of its values in field order. Neither has to be
// complete: whatever is absent keeps the value of a default UiPrefs, so an empty object and an
// empty array read alike.
TEST(UiPrefsReading, MissingAndUnknownKeysAndShortArraysTakeTheDefaults) {
    // Key matching is case-sensitive. "Zoom" is therefore an unknown key, and giving it twice,
    // once with text, raises neither the duplicate-field nor the type refusal that "zoom" would.
    const Case cases[] = {
        {"{}", reads_default<UiPrefs>()},
        {"[]", reads_default<UiPrefs>()},
        {" \n{ } ", reads_default<UiPrefs>()},
        {R"({"Zoom": 3, "Zoom": "x", "unknown": {"deep": [[[{"a": null}]]]}})", reads_default<UiPrefs>()},
        {R"({"zoom": 2})", [](const UiPrefs& p) { EXPECT_EQ(p.zoom, 2.0f); }},
        {R"([{}, {}, {}, "scene", 3, null, null, "1", true, true])",
         [](const UiPrefs& p) {
             // In the array form the position alone picks the field: counting from 0, "scene" is
             // at index 3, the minutes at 4 and "1" at 7. Inserting a field anywhere but at the
             // end of the record would shift these values onto other fields.
             EXPECT_EQ(p.os_saver_scene, "scene");
             EXPECT_EQ(p.os_saver_minutes, 3u);
             EXPECT_EQ(p.os_saver_previous_active, "1");
             EXPECT_TRUE(p.sftp_tab_visible);
             // The array stops after ten values and zoom is at index 17, so zoom and the sync path
             // after it show the defaults that a short array leaves in place.
             EXPECT_EQ(p.zoom, 1.0f);
             EXPECT_EQ(p.sync_sftp_path, ".vorlinth/sync.json");
         }},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// Pins the exact refusal texts. The column points at the start of the offending value or key: in
// {"term_scrollback": -1} the minus sign is character 21, and for a repeated "zoom" the column is
// 13, where the second key opens. Malformed JSON has no parsed form, so those rows carry kNoValue
// for the second path.
TEST(UiPrefsReading, ThePlainValueFormsRefuseWhatTheyDoNotHold) {
    // Levels that are read count towards the reader's limit on both paths
    // (126 read, 129 do not): the record, its settings, then three for each
    // window of the chain and one for the innermost layout. An unknown key
    // is skipped unexamined at any depth.
    const auto nested_windows = [](int windows) {
        // The two closing braces end terminal_layouts and the record. With 41 windows the depth is
        // 2 + 3 * 41 + 1 = 126, and one window more adds three levels and gives 129, which is the
        // closest pair this layout can put around the limit.
        return R"({"terminal_layouts": {"current": )" + workspace_tests::nested_windows_layout(windows) + "}}";
    };
    // 500 open brackets would be far past the depth refused for nested windows. Reading this as
    // plain defaults shows that skipping a value does not use up the depth allowance.
    const std::string deep_unknown = R"({"unknown": )" + std::string(500, '[') + std::string(500, ']') + "}";
    // The u32 rows sit on the edges of the type: 4294967295 (2^32 - 1) reads, and one more is
    // refused as a value. How a number is written matters too: 5e3 is whole, but the exponent
    // makes it floating point, so it is refused as a type and shown as `5000.0`. Quoted numbers
    // are never converted here, neither for u32 nor for f32.
    const Case cases[] = {
        {R"({"zoom": 1,})", {}, "trailing comma at line 1 column 12", std::string(prefs_tests::kNoValue)},
        {R"({"window": [1, 2,]})", {}, "trailing comma at line 1 column 18", std::string(prefs_tests::kNoValue)},
        {"[{}, {},]", {}, "trailing comma at line 1 column 9", std::string(prefs_tests::kNoValue)},
        {R"({"zoom": 1 "aux_w": 2})", {}, "expected `,` or `}` at line 1 column 12", std::string(prefs_tests::kNoValue)},
        {nested_windows(41),
         [](const UiPrefs& p) { EXPECT_EQ(p.terminal_layouts.current.windows.size(), 1u); }},
        {nested_windows(42), {}, "recursion limit exceeded at line 1 column 4967"},
        {deep_unknown, reads_default<UiPrefs>()},
        {R"({"zoom": 1, "zoom": 2})", {}, "duplicate field `zoom` at line 1 column 13", std::string(kHeldOnce)},
        {R"({"sftp_split": 1, "sftp_split": 2})",
         {},
         "duplicate field `sftp_split` at line 1 column 19",
         std::string(kHeldOnce)},
        {R"({"term_scrollback": -1})", {}, "invalid value: integer `-1`, expected u32 at line 1 column 21"},
        {R"({"term_scrollback": 1.5})", {}, "invalid type: floating point `1.5`, expected u32 at line 1 column 21"},
        {R"({"term_scrollback": 5e3})", {}, "invalid type: floating point `5000.0`, expected u32 at line 1 column 21"},
        {R"({"term_scrollback": 4294967296})",
         {},
         "invalid value: integer `4294967296`, expected u32 at line 1 column 21"},
        {R"({"term_scrollback": 4294967295})", [](const UiPrefs& p) { EXPECT_EQ(p.term_scrollback, 4294967295u); }},
        {R"({"term_scrollback": 5000})", [](const UiPrefs& p) { EXPECT_EQ(p.term_scrollback, 5000u); }},
        {R"({"os_saver_minutes": "10"})", {}, "invalid type: string \"10\", expected u32 at line 1 column 22"},
        {R"({"zoom": "1.5"})", {}, "invalid type: string \"1.5\", expected f32 at line 1 column 10"},
        {R"({"zoom": null})", {}, "invalid type: null, expected f32 at line 1 column 10"},
        // Text meets "zoom" first; a parsed value visits its keys in byte order.
        {R"({"zoom": "z", "aux_w": "a"})",
         {},
         "invalid type: string \"z\", expected f32 at line 1 column 10",
         "invalid type: string \"a\", expected f32"},
        {R"({"zoom": 0, "sidebar_w": -5})",
         [](const UiPrefs& p) {
             // Whole numbers are accepted for float fields, and the reader keeps zero and negative
             // sizes as they stand. Code that uses these fields cannot count on a positive value
             // just because the record was read.
             EXPECT_EQ(p.zoom, 0.0f);
             EXPECT_EQ(p.sidebar_w, -5.0f);
         }},
        {R"({"drawer_open": 1})", {}, "invalid type: integer `1`, expected a boolean at line 1 column 17"},
        {R"({"monitor_console": {}})", {}, "invalid type: map, expected a boolean at line 1 column 21"},
        {R"({"os_saver_scene": null})", {}, "invalid type: null, expected a string at line 1 column 20"},
        {R"({"os_saver_previous": null, "term_font_family": "Mono", "sync_sftp_host": null})",
         [](const UiPrefs& p) {
             // Null is an answer only for fields that can be empty, such as this one and
             // sync_sftp_host. For the others, such as os_saver_scene, hosts_order or zoom, null
             // is a type error and does not stand for "use the default".
             EXPECT_EQ(p.os_saver_previous, std::nullopt);
             EXPECT_EQ(p.term_font_family, "Mono");
         }},
        {R"({"hosts_order": null})", {}, "invalid type: null, expected a sequence at line 1 column 17"},
        {R"({"monitor_views": null})", {}, "invalid type: null, expected struct ViewSettings at line 1 column 19"},
        {R"({"desktop_tabs": null})", {}, "invalid type: null, expected struct Desktop at line 1 column 18"},
        {R"({"terminal_layouts": 5})", {}, "invalid type: integer `5`, expected struct Settings at line 1 column 22"},
        {R"({"terminal_layouts": {}, "zoom": 2})",
         [](const UiPrefs& p) {
             // The default rule holds one level down as well: an empty settings object equals
             // workspace::Settings{}, and reading goes on with the next key.
             EXPECT_EQ(p.terminal_layouts, workspace::Settings{});
             EXPECT_EQ(p.zoom, 2.0f);
         }},
        {R"({"sync_sftp_host": null})", [](const UiPrefs& p) { EXPECT_EQ(p.sync_sftp_host, std::nullopt); }},
        {"5", {}, "invalid type: integer `5`, expected struct UiPrefs at line 1 column 1"},
        {R"("x")", {}, "invalid type: string \"x\", expected struct UiPrefs at line 1 column 1"},
        {"null", {}, "invalid type: null, expected struct UiPrefs at line 1 column 1"},
        {"true", {}, "invalid type: boolean `true`, expected struct UiPrefs at line 1 column 1"},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// Covers the fields with a reading rule of their own. A bad id refuses the whole record, wherever
// it stands: as a map key, a list element or a single value. An unknown language code does not; it
// reads as no language chosen.
TEST(UiPrefsReading, IdsMapsWindowAndLanguageFollowTheirOwnRules) {
    // For a missing member the column is that of the closing brace, since only there is it certain
    // that no `size` follows: column 79 in the fonts row. A window needs exactly two numbers. With
    // three, text stops at the third element, column 19, while a parsed array already knows its
    // length and reports 3. Language codes are trimmed (" en " reads as English) but not
    // lower-cased ("EN" reads as none).
    const Case cases[] = {
        {R"({"host_os": {"{A0000000-0000-0000-0000-00000000000B}": "linux",
                         "urn:uuid:c0000000-0000-0000-0000-00000000000c": "bsd",
                         "10000000000000000000000000000000": "win",
                         "{A0000000-0000-0000-0000-00000000000B}": "hurd"}})",
         [](const UiPrefs& p) {
             // Four members give three entries, because the braced id occurs twice. An ASSERT here
             // leaves only this lambda, which is enough to keep the lookups below from running on
             // a map of the wrong size.
             ASSERT_EQ(p.host_os.size(), 3u);
             // Ids are compared as parsed values, not as spellings. The order is therefore 1...,
             // a..., c..., though the input begins with the braced id, and the bare 32-digit key
             // comes back in hyphenated form.
             EXPECT_EQ(p.host_os.begin()->first.hyphenated(), "10000000-0000-0000-0000-000000000000");
             EXPECT_EQ(p.host_os.at(*Uuid::parse("a0000000-0000-0000-0000-00000000000b")), "hurd")
                 << "an id given twice keeps its last value";
             EXPECT_EQ(p.host_os.rbegin()->second, "bsd");
         }},
        // Ids differing only in letter case are one id: the text keeps its
        // later member, a parsed value its lower-case key (visited last).
        {R"({"host_os": {"A0000000000000000000000000000000": "upper", "a0000000000000000000000000000000": "lower"}})",
         [](const UiPrefs& p) {
             // Both paths agree on "lower" here for different reasons: it is the later member in
             // the text, and 'a' (0x61) sorts after 'A' (0x41) among the parsed keys. The swapped
             // order after the table tells the two rules apart.
             ASSERT_EQ(p.host_os.size(), 1u);
             EXPECT_EQ(p.host_os.begin()->second, "lower");
         }},
        {R"({"host_os": {"host-1": "linux"}})",
         {},
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 6 characters at line 1 column 14"},
        {R"({"host_os": {"abc": "linux"}})",
         {},
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 3 characters at line 1 column 14"},
        {R"({"host_os": []})", {}, "invalid type: sequence, expected a map at line 1 column 13"},
        {R"({"host_os": {"10000000000000000000000000000000": null}})",
         {},
         "invalid type: null, expected a string at line 1 column 50"},
        {R"({"hosts_order": ["10000000000000000000000000000000", "x"]})",
         {},
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 1 characters at line 1 column 54"},
        {R"({"sync_sftp_host": "nope"})",
         {},
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 4 characters at line 1 column 20"},
        {R"({"host_terminal_fonts": {"10000000000000000000000000000000": {"family": "Mono"}}})",
         {},
         "missing field `size` at line 1 column 79"},
        {R"({"window": [1000.0, 700]})",
         [](const UiPrefs& p) {
             // The window is optional, so it has to be present before it is dereferenced. The
             // second number, written as the integer 700, shows that the elements follow the same
             // number rule as zoom.
             ASSERT_TRUE(p.window);
             EXPECT_EQ((*p.window)[0], 1000.0f);
             EXPECT_EQ((*p.window)[1], 700.0f);
         }},
        {R"({"window": null})", [](const UiPrefs& p) { EXPECT_FALSE(p.window); }},
        {R"({"window": [1000.0]})", {}, "invalid length 1, expected an array of length 2 at line 1 column 19"},
        {R"({"window": [1, 2, 3]})",
         {},
         "trailing characters at line 1 column 19",
         "invalid length 3, expected fewer elements in array"},
        {R"({"window": [1, "2"]})", {}, "invalid type: string \"2\", expected f32 at line 1 column 16"},
        {R"({"window": {}})", {}, "invalid type: map, expected an array of length 2 at line 1 column 12"},
        {R"({"lang": "en"})", [](const UiPrefs& p) { EXPECT_EQ(p.lang, vorlinth_i18n::UiLanguage::En); }},
        {R"({"lang": " en "})", [](const UiPrefs& p) { EXPECT_EQ(p.lang, vorlinth_i18n::UiLanguage::En); }},
        {R"({"lang": "xx"})", [](const UiPrefs& p) { EXPECT_EQ(p.lang, std::nullopt); }},
        {R"({"lang": "auto"})", [](const UiPrefs& p) { EXPECT_EQ(p.lang, std::nullopt); }},
        {R"({"lang": "EN"})", [](const UiPrefs& p) { EXPECT_EQ(p.lang, std::nullopt); }},
        {R"({"lang": null})", {}, "invalid type: null, expected a string at line 1 column 10"},
        {R"({"snippet_expanded": ["b", "a", "b"]})",
         [](const UiPrefs& p) {
             // The field is a set: the repeated "b" collapses without a refusal, unlike a repeated
             // field name, and the written order is not kept.
             EXPECT_EQ(p.snippet_expanded, (std::set<std::string>{"a", "b"}));
         }},
        {R"({"snippet_expanded": [1]})", {}, "invalid type: integer `1`, expected a string at line 1 column 23"},
    };
    for (const auto& c : cases)
        expect_reads(c);

    // A braced and a bare spelling of one id meet in the same entry even though the JSON keys
    // differ, so the map cannot be filled by comparing key text. The later member, "new", wins.
    auto two_forms = UiPrefs::deserialize_json(
        R"({"host_os": {"a0000000000000000000000000000000": "old", "{A0000000-0000-0000-0000-000000000000}": "new"}})");
    ASSERT_TRUE(two_forms);
    ASSERT_EQ(two_forms->host_os.size(), 1u);
    EXPECT_EQ(two_forms->host_os.begin()->second, "new");

    // The same two keys as in the table row, now with the upper-case one last. The paths give
    // different values for this input, so it is read through each of them directly.
    const std::string upper_last =
        R"({"host_os": {"a0000000000000000000000000000000": "lower", "A0000000000000000000000000000000": "upper"}})";
    auto upper_from_text = UiPrefs::deserialize_json(upper_last);
    auto upper_from_value = UiPrefs::deserialize(nlohmann::json::parse(upper_last));
    // Both results are checked before use, since the lines below dereference them and call begin()
    // on their maps.
    ASSERT_TRUE(upper_from_text && upper_from_value);
    ASSERT_EQ(upper_from_text->host_os.size(), 1u);
    ASSERT_EQ(upper_from_value->host_os.size(), 1u);
    EXPECT_EQ(upper_from_text->host_os.begin()->second, "upper");
    EXPECT_EQ(upper_from_value->host_os.begin()->second, "lower");

    // The unknown code is lost on reading, so a load followed by a save writes "auto" in place of
    // "xx".
    auto unknown_code = UiPrefs::deserialize_json(R"({"lang": "xx"})");
    ASSERT_TRUE(unknown_code);
    EXPECT_NE(unknown_code->serialize()->find("\"lang\": \"auto\""), std::string::npos);
}

// The array form may be shorter than the record but not longer. The array is built from what
// serialize writes, so its length and order follow the record, while the index of zoom and the
// length 68 below have to be adjusted when fields are added.
TEST(UiPrefsReading, TheArrayFormHoldsAtMostEveryField) {
    // The 67 values in field order, taken from the document form.
    const auto document = nlohmann::ordered_json::parse(*UiPrefs{}.serialize());
    // ordered_json keeps members in written order. A plain nlohmann::json object sorts its keys,
    // which would put the values at the wrong positions.
    nlohmann::ordered_json full = nlohmann::ordered_json::array();
    for (const auto& [key, value] : document.items())
        full.push_back(value);
    // The changed value proves that the full array is really read by position; with the default
    // 1.0 left in place, an ignored array would look the same.
    full[17] = 3.5;  // zoom
    auto read = UiPrefs::deserialize_json(full.dump());
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->zoom, 3.5f);

    // This is the 68th value. It is refused for its position alone, so text reports what follows
    // the last field as trailing characters.
    full.push_back(true);
    auto too_long = UiPrefs::deserialize_json(full.dump());
    ASSERT_FALSE(too_long);
    EXPECT_EQ(without_place(too_long.error().message()), "trailing characters");
    // The parsed array knows its length before the fields are read, so this path can name 68,
    // where text only notices that something is left over.
    auto too_long_value = UiPrefs::deserialize(nlohmann::json::parse(full.dump()));
    ASSERT_FALSE(too_long_value);
    EXPECT_EQ(too_long_value.error().message(), "invalid length 68, expected fewer elements in array");
}

// The spellings every enumeration of the record reads, and the refusals that
// list what it accepts.
TEST(UiPrefsReading, EnumerationsReadTheirTextsAliasesAndTheOneKeyForm) {
    // Spellings are matched exactly, with no trimming or case folding, and a refusal lists the
    // aliases along with the main names. The object form takes one key whose value must be null. A
    // second key fails in text at the comma, column 33, where the closing brace was due. For a
    // value of the wrong kind, text says only "expected value", while the parsed path names the
    // kind it found.
    const Case cases[] = {
        {R"({"theme": "system"})", [](const UiPrefs& p) { EXPECT_EQ(p.theme, ThemeMode::Auto); }},
        {R"({"theme": "highcontrastdark"})", [](const UiPrefs& p) { EXPECT_EQ(p.theme, ThemeMode::HighContrastDark); }},
        {R"({"theme": "System"})",
         {},
         "unknown variant `System`, expected one of `auto`, `system`, `light`, `dark`, `modernlight`, `moderndark`, "
         "`midnight`, `highcontrastdark` at line 1 column 11"},
        {R"({"theme": " auto"})",
         {},
         "unknown variant ` auto`, expected one of `auto`, `system`, `light`, `dark`, `modernlight`, `moderndark`, "
         "`midnight`, `highcontrastdark` at line 1 column 11"},
        {R"({"term_cursor": "underline"})",
         [](const UiPrefs& p) { EXPECT_EQ(p.term_cursor, TermCursorPref::Underline); }},
        {R"({"term_cursor": "bar"})", [](const UiPrefs& p) { EXPECT_EQ(p.term_cursor, TermCursorPref::Bar); }},
        {R"({"term_cursor": "UNDERLINE"})",
         {},
         "unknown variant `UNDERLINE`, expected one of `Block`, `block`, `Bar`, `bar`, `Underline`, `underline` at "
         "line 1 column 17"},
        {R"({"term_theme": {"midnight": null}})",
         [](const UiPrefs& p) { EXPECT_EQ(p.term_theme, TermThemePref::Midnight); }},
        {R"({"term_theme": {"midnight": 1}})", {}, "invalid type: integer `1`, expected unit at line 1 column 29"},
        {R"({"term_theme": {"midnight": null, "light": null}})",
         {},
         "expected value at line 1 column 33",
         "invalid value: map, expected map with a single key"},
        {R"({"term_theme": {}})",
         {},
         "expected value at line 1 column 17",
         "invalid value: map, expected map with a single key"},
        {R"({"hosts_sort": "addressAZ"})",
         {},
         "unknown variant `addressAZ`, expected one of `az`, `za`, `newest`, `oldest`, `addressaz`, `addressza`, "
         "`manual` at line 1 column 16"},
        {R"({"hosts_sort": "addressaz", "density": "compact", "term_effect": "glow", "lock_work": "disconnect"})",
         [](const UiPrefs& p) {
             // Four enumerations in one record show that reading one leaves the reader in the
             // right place for the next.
             EXPECT_EQ(p.hosts_sort, HostSort::AddressAz);
             EXPECT_EQ(p.density, Density::Compact);
             EXPECT_EQ(p.term_effect, TermEffectPref::Glow);
             EXPECT_EQ(p.lock_work, LockWorkPref::Disconnect);
         }},
        {R"({"density": "Compact"})",
         {},
         "unknown variant `Compact`, expected one of `comfortable`, `default`, `compact` at line 1 column 13"},
        {R"({"density": "compact "})",
         {},
         "unknown variant `compact `, expected one of `comfortable`, `default`, `compact` at line 1 column 13"},
        {R"({"density": 2})",
         {},
         "expected value at line 1 column 13",
         "invalid type: integer `2`, expected string or map"},
        {R"({"lock_work": ["continue"]})",
         {},
         "expected value at line 1 column 15",
         "invalid type: sequence, expected string or map"},
        {R"({"density": 1})",
         {},
         "expected value at line 1 column 13",
         "invalid type: integer `1`, expected string or map"},
        {R"({"lock_work": null})",
         {},
         "expected value at line 1 column 15",
         "invalid type: null, expected string or map"},
        {R"({"term_effect": true})",
         {},
         "expected value at line 1 column 17",
         "invalid type: boolean `true`, expected string or map"},
    };
    for (const auto& c : cases)
        expect_reads(c);

    // Every main name reads as text and as a one-member object, on both paths,
    // and is written back as it was given.
    const std::pair<std::string, std::vector<std::string>> names[] = {
        {"theme", {"auto", "light", "dark", "modernlight", "moderndark", "midnight", "highcontrastdark"}},
        {"hosts_sort", {"az", "za", "newest", "oldest", "addressaz", "addressza", "manual"}},
        {"density", {"comfortable", "default", "compact"}},
        {"term_theme", {"dark", "midnight", "light", "contrast", "system"}},
        {"term_effect", {"off", "glow", "crt"}},
        {"term_cursor", {"Block", "Bar", "Underline"}},
        {"lock_work", {"continue", "disconnect"}},
    };
    // This table holds main names only. An alias such as "system" for the theme would read but be
    // written back as "auto", and so fail the check for the written text.
    for (const auto& [key, spellings] : names) {
        for (const auto& name : spellings) {
            // Has to match the output of serialize to the character, including the single space
            // after the colon, because it serves both as input and as the text searched for.
            const std::string written = "\"" + key + "\": \"" + name + "\"";
            // Captures the text by value, so the stored check does not depend on the loop's local
            // variable.
            const Check writes_back = [written](const UiPrefs& p) {
                // A failed serialize becomes an empty text, in which nothing is found; the check
                // then fails with the spelling shown and does not dereference a missing result.
                EXPECT_NE(p.serialize().value_or("").find(written), std::string::npos) << written;
            };
            // For density and compact the two inputs are {"density": "compact"} and {"density":
            // {"compact": null}}. Both have to be written back in the plain text form.
            expect_reads(Case{"{" + written + "}", writes_back});
            expect_reads(Case{"{\"" + key + "\": {\"" + name + "\": null}}", writes_back});
        }
    }

    // An alias is not remembered: only the enumerator is stored, so the next save replaces the
    // user's spelling with the main name.
    UiPrefs aliased = *UiPrefs::deserialize_json(R"({"theme": "system", "term_cursor": "bar"})");
    const std::string text = *aliased.serialize();
    EXPECT_NE(text.find("\"theme\": \"auto\","), std::string::npos);
    EXPECT_NE(text.find("\"term_cursor\": \"Bar\","), std::string::npos);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
