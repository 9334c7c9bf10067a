/*
 * Pins down the written form of the preferences: key order, number format, indentation and
 * defaults, in the text and in the parsed value. `kKeyOrder` is the reference for both the order
 * of the document and the field numbers. `everything_changed` supplies a record without defaults,
 * which the round trip and the comparison of the two forms share; a field that a reader or writer
 * forgets then shows up as a difference. The last tests cover numbers and text that JSON cannot
 * hold, and names that are no keys.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "record_reading.hpp"
#include "vorlinth_desktop_prefs/ui_prefs.hpp"

namespace vorlinth_desktop_prefs {
namespace {

// The order is part of the format: the default document must list exactly these keys in this
// sequence, and a key's position plus one is its field number. Inserting a key in the middle
// therefore renumbers the ones after it.
const std::vector<std::string> kKeyOrder = {
    "host_terminal_fonts",
    "host_terminal_theme_catalogs",
    "host_os",
    "os_saver_scene",
    "os_saver_minutes",
    "os_saver_previous",
    "os_saver_previous_timeout",
    "os_saver_previous_active",
    "os_saver_enabled",
    "sftp_tab_visible",
    "lang",
    "theme",
    "density",
    "drawer_open",
    "window",
    "maximized",
    "window_place",
    "zoom",
    "term_font_size",
    "term_scrollback",
    "term_copy_on_select",
    "term_command_copy",
    "term_scroll_buttons",
    "term_bright_bold",
    "term_keyword_highlight",
    "term_effect",
    "saver_on_idle",
    "lock_work",
    "lock_os_screen",
    "lock_saver",
    "scene_palette",
    "lock_workspace",
    "effect_sound",
    "lock_shortcut",
    "hosts_list_view",
    "hosts_sort",
    "hosts_always_new_session",
    "hosts_order",
    "groups_order",
    "term_theme",
    "term_theme_catalog_id",
    "term_font_family",
    "term_auto_reconnect",
    "snippet_expanded",
    "term_reconnect_history",
    "term_confirm_disconnect",
    "term_confirm_multiline_paste",
    "monitor_console",
    "monitor_fleet",
    "monitor_views",
    "trigger_columns",
    "terminal_layouts",
    "workspace_tool_panel_closed",
    "desktop_tabs",
    "term_cursor",
    "sync_remote_path",
    "sync_use_sftp",
    "sync_sftp_host",
    "sync_sftp_path",
    "sync_remember_passphrase",
    "sync_auto_check",
    "sftp_local_columns",
    "sftp_remote_columns",
    "sidebar_collapsed",
    "sidebar_w",
    "aux_w",
    "sftp_split",
};

// The text must be a valid UUID; the result is dereferenced without a check.
Uuid id(std::string_view text) {
    return *Uuid::parse(text);
}

// Every field away from its default, maps and sets given out of order.
UiPrefs everything_changed() {
    // A new preference needs a line here with a value other than its default, or the round trip
    // could not tell that it was lost.
    UiPrefs p;
    // The higher id goes in first, so the sorted output cannot come from the order of insertion.
    p.host_terminal_fonts[id("ffffffff-0000-0000-0000-000000000000")] = {std::nullopt, 15.5f};
    p.host_terminal_fonts[id("00000000-0000-0000-0000-00000000000a")] = {"JetBrains Mono", 11};
    p.host_terminal_theme_catalogs[id("20000000-0000-0000-0000-000000000000")] = "nord";
    p.host_os[id("b0000000-0000-0000-0000-000000000000")] = "linux";
    p.host_os[id("a0000000-0000-0000-0000-000000000000")] = "windows";
    p.os_saver_scene = "rain";
    // The largest 32-bit unsigned number; it would come back changed if it passed through a signed
    // 32-bit integer or a float.
    p.os_saver_minutes = 4294967295u;
    p.os_saver_previous = "C:\\Windows\\scrnsave.scr";
    p.os_saver_previous_timeout = "";
    p.os_saver_previous_active = "1";
    p.os_saver_enabled = true;
    p.sftp_tab_visible = true;
    p.lang = vorlinth_i18n::UiLanguage::ZhHant;
    p.theme = ThemeMode::HighContrastDark;
    p.density = Density::Compact;
    p.drawer_open = false;
    // 0.1 has no exact float form. It must be written as 0.1 and not with the digits that appear
    // when the float is widened to double, such as 0.10000000149.
    p.window = std::array<float, 2>{1280.5f, 0.1f};
    p.maximized = true;
    p.window_place = "0,0,1280,800";
    p.zoom = 1.25f;
    p.term_font_size = 0.1f;
    p.term_scrollback = 0;
    p.term_copy_on_select = p.term_command_copy = p.term_scroll_buttons = false;
    p.term_bright_bold = p.term_keyword_highlight = false;
    p.term_effect = TermEffectPref::Crt;
    p.saver_on_idle = true;
    p.lock_work = LockWorkPref::Disconnect;
    p.lock_os_screen = true;
    p.lock_saver = false;
    // Quotes and a line break have to be escaped in the text and restored on reading; the next
    // field does the same for letters outside ASCII.
    p.scene_palette = "custom:\"quoted\"\n";
    p.lock_workspace = "작업 공간";
    p.effect_sound = true;
    p.lock_shortcut = "Ctrl+Shift+L";
    p.hosts_list_view = true;
    p.hosts_sort = HostSort::Manual;
    p.hosts_always_new_session = false;
    p.hosts_order = {id("30000000-0000-0000-0000-000000000000"), id("10000000-0000-0000-0000-000000000000")};
    p.groups_order = {id("40000000-0000-0000-0000-000000000000")};
    p.term_theme = TermThemePref::System;
    p.term_theme_catalog_id = "dracula";
    p.term_font_family = "Noto Sans Mono";
    p.term_auto_reconnect = true;
    p.snippet_expanded = {"zeta", "Alpha", "beta"};
    p.term_reconnect_history = true;
    p.term_confirm_disconnect = p.term_confirm_multiline_paste = false;
    p.monitor_console = true;
    p.monitor_fleet.search = "web";
    p.monitor_fleet.status = Status::Delayed;
    p.monitor_fleet.policy = {1, 255, 0};
    p.monitor_views.active = id("50000000-0000-0000-0000-000000000000");
    // Has the same id as the active view set above, so the record is consistent in itself.
    p.monitor_views.saved.push_back({id("50000000-0000-0000-0000-000000000000"), "mine", {true, {}, {}}});
    p.trigger_columns = {120, 80.5f};
    p.terminal_layouts.current.arrangement = workspace::Arrangement::Columns;
    p.terminal_layouts.active = id("70000000-0000-0000-0000-000000000000");
    p.workspace_tool_panel_closed = true;
    p.desktop_tabs.vault_page = "logs";
    p.desktop_tabs.monitors = {id("80000000-0000-0000-0000-000000000000")};
    p.term_cursor = TermCursorPref::Underline;
    p.sync_remote_path = "/mnt/share/sync.json";
    p.sync_use_sftp = true;
    p.sync_sftp_host = id("60000000-0000-0000-0000-000000000000");
    p.sync_sftp_path = "/srv/sync.json";
    p.sync_remember_passphrase = p.sync_auto_check = true;
    p.sftp_local_columns = {{true, 200}, {false, 0.5f}};
    p.sftp_remote_columns = {{false, 1}};
    p.sidebar_collapsed = true;
    // Large enough to be written with an exponent, as 1e+20.
    p.sidebar_w = 1e20f;
    // Negative zero equals zero in a comparison, so the equality checks cannot see a lost sign;
    // only the search for "-0.0" in the text does.
    p.aux_w = -0.0f;
    p.sftp_split = 0.333f;
    return p;
}

TEST(UiPrefsDocument, TheDefaultDocumentListsEveryKeyInOrderWithTheDefaults) {
    auto text = UiPrefs{}.serialize();
    ASSERT_TRUE(text) << text.error().message();
    // Comparing the complete list catches a missing, extra or misplaced key at once.
    EXPECT_EQ(prefs_tests::keys_of(nlohmann::ordered_json::parse(*text)), kKeyOrder);
    EXPECT_TRUE(text->starts_with("{\n  \"host_terminal_fonts\": {},\n"));
    EXPECT_TRUE(text->ends_with("\n  \"sftp_split\": 0.5\n}")) << "no line break after the last brace";
    // Each fragment starts with a line break and its exact indentation, so it matches only at that
    // depth and not a key of the same name nested elsewhere. Whole floats keep a decimal, as in
    // 1.0 and 200.0, while integers such as 10 and 5000 have none. Enum values are spelled by
    // their own type: "dark" in small letters but "Block" with a capital.
    for (const char* line : {
             "\n  \"os_saver_minutes\": 10,\n",
             "\n  \"os_saver_previous\": null,\n",
             "\n  \"lang\": \"auto\",\n",
             "\n  \"theme\": \"auto\",\n",
             "\n  \"density\": \"default\",\n",
             "\n  \"window\": null,\n",
             "\n  \"window_place\": \"\",\n",
             "\n  \"zoom\": 1.0,\n",
             "\n  \"term_font_size\": 12.5,\n",
             "\n  \"term_scrollback\": 5000,\n",
             "\n  \"term_effect\": \"off\",\n",
             "\n  \"lock_work\": \"continue\",\n",
             "\n  \"scene_palette\": \"builtin:green\",\n",
             "\n  \"lock_shortcut\": \"Ctrl+Alt+L\",\n",
             "\n  \"hosts_sort\": \"newest\",\n",
             "\n  \"hosts_order\": [],\n",
             "\n  \"term_theme\": \"dark\",\n",
             "\n  \"term_cursor\": \"Block\",\n",
             "\n  \"sync_sftp_host\": null,\n",
             "\n  \"sync_sftp_path\": \".vorlinth/sync.json\",\n",
             "\n  \"sidebar_w\": 200.0,\n",
             "\n  \"aux_w\": 360.0,\n",
             "\n  \"monitor_fleet\": {\n    \"search\": \"\",\n    \"group\": null,\n    \"tag\": \"\",\n    \"os\": "
             "\"\",\n"
             "    \"status\": null,\n    \"attention_only\": false,\n    \"sort\": \"Attention\",\n"
             "    \"descending\": false,\n    \"policy\": {\n      \"cpu\": 90,\n      \"memory\": 90,\n"
             "      \"disk\": 90\n    },\n    \"history\": true\n  },\n",
             "\n  \"terminal_layouts\": {\n    \"current\": {\n      \"arrangement\": \"Single\",\n      \"x\": 0.5,\n",
             "\n      \"size\": [\n        1000.0,\n        700.0\n      ]\n    },\n"
             "    \"saved\": [],\n    \"active\": null,\n    \"bindings\": [],\n    \"desktop\": null\n  },\n",
             "\n  \"desktop_tabs\": {\n    \"spaces\": [],\n    \"tabs\": [],\n    \"groups\": [],\n"
             "    \"monitors\": [],\n    \"selected\": \"Vault\",\n    \"vault_page\": null,\n    \"serial\": false,\n"
             "    \"new_tab\": false,\n    \"control_groups\": []\n  },\n",
         }) {
        EXPECT_NE(text->find(line), std::string::npos) << line;
    }
    // Looks at the character before each line break. The text was just shown to begin with a
    // brace, so `at - 1` cannot run below zero.
    for (std::size_t at = text->find('\n'); at != std::string::npos; at = text->find('\n', at + 1))
        EXPECT_NE((*text)[at - 1], ' ') << "a line ends with a blank at " << at;
}

TEST(UiPrefsDocument, EveryFieldSurvivesBothFormsAndMapsAndSetsComeOutSorted) {
    const UiPrefs original = everything_changed();
    auto text = original.serialize();
    ASSERT_TRUE(text) << text.error().message();
    auto from_text = UiPrefs::deserialize_json(*text);
    ASSERT_TRUE(from_text) << from_text.error().message();
    EXPECT_EQ(*from_text, original);
    auto again = from_text->serialize();
    ASSERT_TRUE(again);
    // Writing what was read must give the identical text, so saving unchanged preferences leaves
    // the document as it was.
    EXPECT_EQ(*again, *text);

    auto value = original.to_value();
    ASSERT_TRUE(value);
    auto from_value = UiPrefs::deserialize(*value);
    ASSERT_TRUE(from_value) << from_value.error().message();
    EXPECT_EQ(*from_value, original);

    // Needs the ordered type: a plain `nlohmann::json` would sort the keys itself, and the checks
    // on sorted output would pass whatever was written.
    const auto document = nlohmann::ordered_json::parse(*text);
    std::vector<std::string> host_os_keys;
    for (const auto& [key, v] : document["host_os"].items())
        host_os_keys.push_back(key);
    EXPECT_EQ(host_os_keys, (std::vector<std::string>{"a0000000-0000-0000-0000-000000000000",
                                                      "b0000000-0000-0000-0000-000000000000"}));
    EXPECT_EQ(document["host_terminal_fonts"].begin().key(), "00000000-0000-0000-0000-00000000000a");
    // The set was filled as "zeta", "Alpha", "beta" and is written as a sorted array.
    EXPECT_EQ(document["snippet_expanded"], nlohmann::ordered_json::parse(R"(["Alpha", "beta", "zeta"])"));
    EXPECT_EQ(document["lang"], "zh-hant");
    for (const char* line : {"\n  \"sftp_split\": 0.333\n", "\n  \"sidebar_w\": 1e+20,\n", "\n  \"aux_w\": -0.0,\n",
                             "\n  \"window\": [\n    1280.5,\n    0.1\n  ],\n",
                             "\n  \"terminal_layouts\": {\n    \"current\": {\n      \"arrangement\": \"Columns\",\n",
                             "\n    \"active\": \"70000000-0000-0000-0000-000000000000\",\n"})
        EXPECT_NE(text->find(line), std::string::npos) << line;
}

TEST(UiPrefsDocument, TheValueFormListsItsKeysAlphabeticallyWithTheDocumentsValues) {
    const UiPrefs prefs = everything_changed();
    auto value = prefs.to_value();
    ASSERT_TRUE(value);
    ASSERT_TRUE(value->is_object());
    // Together with the first and last key this guards the value form against missing or extra
    // entries, since it has one entry for each field.
    EXPECT_EQ(value->size(), kUiPrefsFieldCount);
    EXPECT_EQ(value->begin().key(), "aux_w");
    EXPECT_EQ((--value->end()).key(), "zoom");
    const auto document = nlohmann::json::parse(*prefs.serialize());
    // Equality ignores how the objects were written but not the numbers. The text gives the double
    // 0.1 for the window height, so the value must hold that too and not the widened float
    // 0.10000000149.
    EXPECT_EQ(*value, document);
    // Nested records sort their keys as well.
    EXPECT_EQ(value->at("monitor_fleet").begin().key(), "attention_only");
}

TEST(UiPrefsDocument, SizesThatAreNotFiniteAreWrittenAsNull) {
    UiPrefs prefs;
    prefs.zoom = NAN;
    // Inside a list the null keeps its place, so the list still has one entry and does not become
    // empty.
    prefs.trigger_columns = {INFINITY};
    auto text = prefs.serialize();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\n  \"zoom\": null,\n"), std::string::npos);
    EXPECT_NE(text->find("\n  \"trigger_columns\": [\n    null\n  ],\n"), std::string::npos);
    EXPECT_EQ(prefs.to_value()->at("zoom"), nullptr);
}

TEST(UiPrefsDocument, TextThatIsNotUtf8CannotBeWritten) {
    UiPrefs prefs;
    // The byte 0xFF cannot occur in valid UTF-8. The write fails as a whole, with an error that
    // names the field, and yields no document with the text altered or left out.
    prefs.window_place = "\xff";
    auto text = prefs.serialize();
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message(), "text in `window_place` is not valid UTF-8");
    EXPECT_FALSE(prefs.to_value());
}

TEST(UiPrefsDocument, FieldNumbersFollowTheKeyOrderExactly) {
    // Numbers start at 1: the first key, "host_terminal_fonts", is 1 and not 0.
    for (std::size_t i = 0; i < kKeyOrder.size(); ++i)
        EXPECT_EQ(ui_prefs_field(kKeyOrder[i]), i + 1) << kKeyOrder[i];
    // The lookup takes exact names only. Other case, blanks around the name, an empty name and a
    // path into a nested record all give no number.
    for (const char* other : {"Zoom", " zoom", "zoom ", "", "monitor_fleet.search"})
        EXPECT_EQ(ui_prefs_field(other), std::nullopt) << other;
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
