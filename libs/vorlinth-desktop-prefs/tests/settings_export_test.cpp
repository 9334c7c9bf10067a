/*
 * Exercises the settings export as text and the way back through parsing and applying. Most tests
 * build a `UiPrefs`, write it through `export_of`, read it through `import_of` and check what
 * arrives; the others feed hand-written JSON to the parser. Parsing and applying are separate
 * steps: parsing picks keys by name and keeps their raw JSON, and only applying decides whether a
 * value fits its field. Preferences, update switches and error reporting are applied by three
 * separate functions, so each has its own checks.
 */
#include "vorlinth_desktop_prefs/settings_export.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using vorlinth_diagnostics::default_report_endpoint;
using vorlinth_diagnostics::TelemetrySettings;

// Month and day have one digit here, so the expected "2024-03-09" also proves that the date is
// padded with zeros.
constexpr std::chrono::year_month_day kDate{std::chrono::year{2024}, std::chrono::month{3}, std::chrono::day{9}};

// Must stay in sorted order, because the export test compares it as a list with the keys as they
// stand in the file. A preference that starts or stops travelling has to be added or removed here
// too.
const std::vector<std::string> kExportedKeys = {
    "density",
    "hosts_always_new_session",
    "hosts_list_view",
    "hosts_sort",
    "lang",
    "sync_auto_check",
    "sync_remote_path",
    "sync_sftp_path",
    "sync_use_sftp",
    "term_auto_reconnect",
    "term_bright_bold",
    "term_command_copy",
    "term_confirm_disconnect",
    "term_confirm_multiline_paste",
    "term_copy_on_select",
    "term_cursor",
    "term_font_family",
    "term_font_size",
    "term_keyword_highlight",
    "term_reconnect_history",
    "term_scroll_buttons",
    "term_scrollback",
    "term_theme",
    "term_theme_catalog_id",
    "theme",
    "zoom",
};

// The two fixed flags are the update switches: true comes out as "auto" and false as
// "announcements", so swapping them would show in the text. A failed export is recorded without
// stopping the test, and the caller goes on with an empty string.
std::string export_of(const UiPrefs& prefs, const TelemetrySettings& reporting = {}) {
    auto text = build_settings_export(prefs, true, false, reporting, kDate);
    EXPECT_TRUE(text) << text.error().message();
    return text.value_or("");
}

// A refused text fails the test but still returns an empty import, so later checks run against
// defaults. Texts that are meant to be refused go to `parse_settings_export_text` directly.
SettingsImport import_of(std::string_view text) {
    auto read = parse_settings_export_text(text);
    EXPECT_TRUE(read) << read.error().message();
    return read.value_or(SettingsImport{});
}

TEST(SettingsExport, CarriesExactlyTheTravellingKeysSortedWithItsVersion) {
    UiPrefs prefs;
    // Both sync fields are set to non-default values although they must not travel; if either
    // leaked into the file, the key comparison below would fail.
    prefs.sync_sftp_host = *Uuid::parse("10000000-0000-0000-0000-000000000000");
    prefs.sync_remember_passphrase = true;
    prefs.zoom = 1.5f;
    const std::string text = export_of(prefs);
    // The start and the end are compared as exact text, which fixes the indentation, the
    // alphabetical order of the outer keys and the missing line break after the last brace.
    EXPECT_TRUE(
        text.starts_with("{\n  \"app_version\": \"0.3.15\",\n  \"created\": \"2024-03-09\",\n"
                         "  \"error_reporting\": {\n    \"automatic\": false,\n    \"enabled\": false,\n"
                         "    \"endpoint\": \"\"\n  },\n  \"format\": \"kestrune-ssh-settings\",\n"
                         "  \"product\": \"VORLINTH\",\n  \"settings\": {\n    \"density\": \"default\",\n"))
        << text;
    EXPECT_TRUE(
        text.ends_with("    \"zoom\": 1.5\n  },\n  \"update\": {\n    \"announcements\": false,\n"
                       "    \"auto\": true\n  },\n  \"version\": 1\n}"))
        << text;
    // `ordered_json` keeps the order of the file. Plain `nlohmann::json` sorts its keys while
    // parsing and would hide a wrong order.
    const auto file = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : file["settings"].items())
        keys.push_back(key);
    EXPECT_EQ(keys, kExportedKeys);
    for (const auto& key : kExportedKeys)
        EXPECT_TRUE(is_exported_setting_key(key)) << key;
    // Names are matched exactly, case included: "zoom" travels and "Zoom" does not.
    for (const char* key : {"sync_sftp_host", "sync_remember_passphrase", "window", "host_terminal_fonts", "Zoom"})
        EXPECT_FALSE(is_exported_setting_key(key)) << key;
}

// The built-in address is written as an empty string, and an empty string is read as the built-in
// address of the importing program. An address of the user's own is written out, trimmed.
TEST(SettingsExport, TheBuiltInReportAddressTravelsAsNone) {
    struct Case {
        std::optional<std::string> endpoint;
        std::string written;
        std::string imported;
    };
    const Case cases[] = {
        {std::nullopt, "", std::string(default_report_endpoint())},
        {"", "", std::string(default_report_endpoint())},
        {std::string(default_report_endpoint()), "", std::string(default_report_endpoint())},
        // The address field's text as typed: blank, or padded around either address.
        {" \t ", "", std::string(default_report_endpoint())},
        {" " + std::string(default_report_endpoint()) + "\n", "", std::string(default_report_endpoint())},
        {"  https://reports.example.org/api/telemetry/v2/reports ", "https://reports.example.org/api/telemetry/v2/reports",
         "https://reports.example.org/api/telemetry/v2/reports"},
        {"https://reports.example.org/api/telemetry/v2/reports", "https://reports.example.org/api/telemetry/v2/reports",
         "https://reports.example.org/api/telemetry/v2/reports"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // Both switches are on because "automatic" is only kept while reporting is enabled; with
        // reporting off the comparison below could not hold.
        const std::string text = export_of(UiPrefs{}, TelemetrySettings{true, true, c.endpoint});
        EXPECT_EQ(nlohmann::json::parse(text)["error_reporting"]["endpoint"], c.written);
        const auto settings = imported_telemetry_settings(import_of(text));
        ASSERT_TRUE(settings);
        EXPECT_EQ(*settings, (TelemetrySettings{true, true, c.imported}));
    }
}

TEST(SettingsExport, MovesTheValuesToAnotherMachine) {
    UiPrefs source;
    source.lang = vorlinth_i18n::UiLanguage::Fr;
    source.theme = ThemeMode::Midnight;
    source.term_cursor = TermCursorPref::Bar;
    source.term_font_family = "Mono";
    source.term_scrollback = 123;
    source.sync_remote_path = "/share/sync.json";
    // Window size and sidebar width belong to the machine. Both sides get different values, so the
    // test shows that the target keeps its own.
    source.window = std::array<float, 2>{1, 2};
    UiPrefs other;
    other.window = std::array<float, 2>{3, 4};
    other.sidebar_w = 99;
    const UiPrefs merged = apply_settings_import(import_of(export_of(source)), other);
    // Built from the source with the two local fields put back, so any other field that is lost or
    // altered on the way breaks the equality.
    UiPrefs expected = source;
    expected.window = other.window;
    expected.sidebar_w = other.sidebar_w;
    EXPECT_EQ(merged, expected);
}

TEST(SettingsImport, ReadsTheFileAndDropsWhatDoesNotTravel) {
    const SettingsImport import = import_of(R"({
        "format": "kestrune-ssh-settings", "version": 1, "product": "Other", "created": 7,
        "settings": {"lang": "en", "zoom": "big", "window": [1, 2], "host_terminal_fonts": {}, "sync_use_sftp": true},
        "update": {"auto": false, "announcements": "yes"},
        "error_reporting": {"enabled": true, "automatic": 1, "endpoint": "  https://r.example/api/telemetry/v2/reports "}
    })");
    // "window" and "host_terminal_fonts" are dropped by name, but "zoom": "big" stays, since
    // parsing does not check whether a value suits its key.
    EXPECT_EQ(import.settings, nlohmann::json::parse(R"({"lang": "en", "zoom": "big", "sync_use_sftp": true})"));
    EXPECT_EQ(import.update_auto, false);
    // A switch that is not a boolean counts as absent and not as false, so "yes" will not turn
    // announcements off.
    EXPECT_EQ(import.update_announcements, std::nullopt);
    ASSERT_TRUE(import.error_reporting);
    EXPECT_TRUE(import.error_reporting->enabled);
    // Here the number 1 is not taken as true: "automatic" needs a real boolean and otherwise falls
    // back to false.
    EXPECT_FALSE(import.error_reporting->automatic);
    EXPECT_EQ(import.error_reporting->endpoint, "https://r.example/api/telemetry/v2/reports");
    EXPECT_EQ(import.product, "Other") << "not compared in the program's own format";
    EXPECT_EQ(import.created, "");
    // The two are "lang" and "zoom". Sync keys are left out of this count and reported by
    // `has_sync_settings`, and "zoom" counts although its value will not read.
    EXPECT_EQ(count_importable_settings(import), 2u);
    EXPECT_TRUE(has_sync_settings(import));

    UiPrefs current;
    current.zoom = 1.75f;
    current.window = std::array<float, 2>{800, 600};
    const UiPrefs merged = apply_settings_import(import, current);
    EXPECT_EQ(merged.lang, vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(merged.zoom, 1.75f) << "a value its key does not read changes nothing";
    EXPECT_TRUE(merged.sync_use_sftp);
    EXPECT_EQ(merged.window, current.window);

    // Holds nothing but sync keys, four of them, so the count is 0 while `has_sync_settings` is
    // still true.
    const SettingsImport sync_only = import_of(R"({"format": "kestrune-ssh-settings", "version": 1,
        "settings": {"sync_remote_path": null, "sync_use_sftp": false, "sync_sftp_path": "a", "sync_auto_check": true},
        "error_reporting": {"enabled": "yes"}})");
    EXPECT_EQ(count_importable_settings(sync_only), 0u);
    EXPECT_TRUE(has_sync_settings(sync_only));
    EXPECT_FALSE(sync_only.error_reporting) << "absent unless \"enabled\" is a boolean";
    EXPECT_FALSE(imported_telemetry_settings(sync_only));
    // Without a "product" key the import takes the program's own name.
    EXPECT_EQ(sync_only.product, "VORLINTH");
    EXPECT_FALSE(has_sync_settings(import_of(R"({"format": "kestrune-ssh-settings", "version": 1, "settings": {}})")));
}

TEST(SettingsImport, UpdateSwitchesChangeOnlyWhatTheFileCarries) {
    SettingsImport import = import_of(R"({"format": "kestrune-ssh-settings", "version": 1, "settings": {},
                                          "update": {"auto": false}})");
    UpdateSettings on;
    // The result tells the caller whether anything changed and needs saving. Only "auto" is in the
    // file, so the announcements switch keeps its default of true.
    EXPECT_TRUE(apply_update_import(import, on));
    EXPECT_FALSE(on.auto_check);
    EXPECT_TRUE(on.announcements);
    // Already has the value the file carries, so applying it reports no change.
    UpdateSettings off;
    off.auto_check = false;
    EXPECT_FALSE(apply_update_import(import, off)) << "nothing to write";

    const auto disabled = imported_telemetry_settings(import_of(R"({"format": "kestrune-ssh-settings", "version": 1,
        "settings": {}, "error_reporting": {"enabled": false, "automatic": true}})"));
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->automatic) << "automatic sending only with reporting on";
}

TEST(SettingsImport, RefusesDamagedForeignAndOversizedFiles) {
    struct Case {
        std::string text;
        PrefsError::Kind kind;
        std::string product = {};
    };
    // The version must be the integer 1: 1.0, "1", 2 and a missing version are all refused, and
    // "settings" must be an object. A foreign format is reported with a product name in capitals,
    // taken from "product" after trimming or else from the format, as "kestrune-café" gives
    // "VORLICAFÉ". Formats that begin like the program's own, such as "kestrune-ssh-settings-2",
    // are damaged and not foreign, even with a product given.
    const Case cases[] = {
        {R"({"format": "kestrune-ssh-settings", "version": 2, "settings": {}})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings", "version": 1.0, "settings": {}})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings", "version": "1", "settings": {}})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings", "settings": {}})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings", "version": 1, "settings": []})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings", "version": 1})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-sample-settings"})", PrefsError::Kind::OtherProduct, "VORLISAMPLE"},
        {R"({"format": "other", "product": " Other Tool "})", PrefsError::Kind::OtherProduct, "OTHER TOOL"},
        {R"({"format": "kestrune-ssh-settings-2"})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings-2", "product": "VorLinth"})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-", "product": "  "})", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-x", "product": " vorlinth"})", PrefsError::Kind::OtherProduct, "VORLINTH"},
        {R"({"format": "kestrune-café"})", PrefsError::Kind::OtherProduct, "VORLICAFÉ"},
        {R"({"format": 5})", PrefsError::Kind::Damaged},
        {R"([1, 2])", PrefsError::Kind::Damaged},
        {R"({"format": "kestrune-ssh-settings", "version": 1, "settings": {}} x)", PrefsError::Kind::Damaged},
        {"", PrefsError::Kind::Damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = parse_settings_export_text(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().kind(), c.kind);
        // Null for the damaged cases, so the product is compared only where the error carries one.
        if (const auto* other = read.error().get_if<PrefsError::OtherProduct>()) {
            EXPECT_EQ(other->product, c.product);
        }
    }
    EXPECT_EQ(PrefsError(PrefsError::OtherProduct{"OTHER TOOL"}).message(),
              "the settings file was made by another product (OTHER TOOL)");

    test_support::TempDir dir;
    std::string largest = R"({"format": "kestrune-ssh-settings", "version": 1, "settings": {}})";
    // Pads a valid file with spaces to exactly the limit; JSON allows blanks at the end, so it
    // still parses. One more blank then goes over, which shows that the limit itself is allowed.
    // The subtraction is unsigned and needs the limit to be larger than the bare text.
    largest.append(kSettingsExportSizeLimit - largest.size(), ' ');
    test_support::write_file(dir / "largest.json", largest);
    EXPECT_TRUE(parse_settings_export(dir / "largest.json"));
    test_support::write_file(dir / "too-large.json", largest + " ");
    EXPECT_EQ(parse_settings_export(dir / "too-large.json").error().kind(), PrefsError::Kind::TooLarge);
    // A missing file and a directory are both reported as damaged; there is no separate kind for a
    // path that cannot be read.
    EXPECT_EQ(parse_settings_export(dir / "missing.json").error().kind(), PrefsError::Kind::Damaged);
    EXPECT_EQ(parse_settings_export(dir.path()).error().kind(), PrefsError::Kind::Damaged);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
