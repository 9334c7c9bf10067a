/*
 * Checks that the workspace records inside the preferences, "terminal_layouts" and "desktop_tabs",
 * survive reading, writing and importing. Two ways of reading are played against each other:
 * `parse_ui_prefs` gives up only the key that fails, while `UiPrefs::deserialize_json` and
 * `UiPrefs::deserialize` must read the whole document. The tests use the first to show how far a
 * bad record's damage reaches, and the strict ones to prove that nothing was silently replaced by
 * a default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "previous_build_ui_json.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_desktop_prefs/settings_export.hpp"
#include "workspace/workspace_fixtures.hpp"

namespace vorlinth_desktop_prefs {
namespace {

using workspace_tests::q;
using workspace_tests::test_id;
namespace ws = workspace;

// The kept records of the build before held whatever the file gave them;
// a file of the original program carries full workspace records there.
std::string file_with_records(const std::string& terminal_layouts, const std::string& desktop_tabs) {
    // Both arguments are spliced in as raw JSON, so they must be complete values. Ordinary keys
    // stand before, between and after the two records, which lets a test see whether a bad record
    // harms its neighbours.
    return R"({"zoom": 1.5, "lang": "en", "terminal_layouts": )" + terminal_layouts +
           R"(, "workspace_tool_panel_closed": true, "desktop_tabs": )" + desktop_tabs + R"(, "sidebar_w": 240})";
}

TEST(UiJsonWorkspace, TheDocumentOfTheBuildBeforeReadsIntoTheTypedRecords) {
    auto read = parse_ui_prefs(prefs_tests::kPreviousBuildUiJson);
    ASSERT_TRUE(read) << read.error().message();
    // Equality alone proves little here: a dropped key would leave its default, and defaults are
    // what is expected. The strict read below closes that gap.
    EXPECT_EQ(*read, UiPrefs{});
    // Strictly, not key by key: nothing was dropped.
    EXPECT_TRUE(UiPrefs::deserialize_json(prefs_tests::kPreviousBuildUiJson));
    const std::string written = *read->serialize();
    EXPECT_NE(written.find("\n  \"terminal_layouts\": {\n    \"current\": {\n"), std::string::npos);
}

TEST(UiJsonWorkspace, RecordsKeptAsReadByTheBuildBeforeReadTyped) {
    // `q(n)` is the quoted JSON form of `test_id(n)`. The ids tie the records together:
    // configuration 2 is saved, active and the target of the binding, and host 1 appears in the
    // current layout and in a saved monitor pane. The current layout lists its panes under "hosts"
    // and the saved one under "panes"; both end up in `panes`.
    const std::string layouts = R"({"current": {"arrangement": "Columns", "x": 0.4, "hosts": [)" + q(1) +
                                R"(, null], "scenes": ["rain"], "size": [1200, 800]},
        "saved": [{"id": )" + q(2) +
                                R"(, "name": "Two", "layout": {"panes": ["Local", {"Monitor": )" + q(1) +
                                R"(}]}, "desktop": null}],
        "active": )" + q(2) + R"(, "bindings": [{"command": {"Apply": )" +
                                q(2) + R"(}, "chord": "Ctrl+Alt+2"}], "desktop": null})";
    // Space 3 holds tab 4 and is also the selected screen, so the id must come through the same in
    // each place.
    const std::string tabs = R"({"spaces": [{"id": )" + q(3) + R"(, "name": "Workspace 1", "color": 1,
        "layout": {"arrangement": "Grid"}, "tabs": [)" +
                             q(4) + R"(]}], "tabs": [{"id": )" + q(4) + R"(, "content": {"Ssh": )" + q(1) +
                             R"(}, "group": null}],
        "selected": {"Workspace": )" +
                             q(3) + R"(}, "vault_page": "snippets"})";
    auto read = parse_ui_prefs(file_with_records(layouts, tabs));
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(read->zoom, 1.5f);
    const ws::Settings& settings = read->terminal_layouts;
    EXPECT_EQ(settings.current.arrangement, ws::Arrangement::Columns);
    EXPECT_EQ(settings.current.panes[0], ws::Pane::host(test_id(1)));
    EXPECT_EQ(settings.current.scenes[0], ws::SceneKind::Rain);
    // An assertion and not an expectation, because the next line indexes the first element and
    // would read past an empty list.
    ASSERT_EQ(settings.saved.size(), 1u);
    EXPECT_EQ(settings.saved[0].layout.panes[1], ws::Pane::monitor(test_id(1)));
    EXPECT_EQ(settings.active, test_id(2));
    ASSERT_EQ(settings.bindings.size(), 1u);
    EXPECT_EQ(settings.bindings[0].command, (ws::WorkspaceCommand{ws::WorkspaceCommand::Kind::Apply, test_id(2)}));
    const ws::Desktop& desktop = read->desktop_tabs;
    ASSERT_EQ(desktop.spaces.size(), 1u);
    EXPECT_EQ(desktop.spaces[0].layout.arrangement, ws::Arrangement::Grid);
    EXPECT_EQ(desktop.spaces[0].tabs[0], test_id(4));
    EXPECT_EQ(desktop.selected, (ws::Screen{ws::Screen::Kind::Workspace, test_id(3)}));
    EXPECT_EQ(desktop.vault_page, "snippets");

    auto again = parse_ui_prefs(*read->serialize());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *read);
    // The fallbacks differ on purpose: if both writes failed, "" and "x" would still not compare
    // equal.
    EXPECT_EQ(again->serialize().value_or(""), read->serialize().value_or("x"));

    // The settings import and the key-by-key pass read the parsed file into
    // the same records.
    auto from_value = UiPrefs::deserialize(nlohmann::json::parse(file_with_records(layouts, tabs)));
    ASSERT_TRUE(from_value) << from_value.error().message();
    EXPECT_EQ(*from_value, *read);
}

TEST(UiJsonWorkspace, ARecordThatDoesNotReadCostsOnlyItsOwnKey) {
    // The binding's command is a bare "Apply" without the id it applies to, so it does not read.
    // The saved configuration beside it is well formed, yet it is lost too, because the key is the
    // smallest unit that is given up.
    const std::string bad_binding =
        R"({"saved": [{"id": )" + q(2) +
        R"(, "name": "Two", "layout": {}}], "bindings": [{"command": "Apply", "chord": "x"}]})";
    const std::string good_layouts = R"({"current": {"arrangement": "Rows"}})";
    const std::string good_tabs = R"({"monitors": [)" + q(5) + "]}";
    // The same list of monitors as in the good value, spoilt only by "selected"; the monitors must
    // therefore vanish with it.
    const std::string bad_tabs = R"({"monitors": [)" + q(5) + R"(], "selected": "Terminal"})";
    struct Case {
        std::string terminal_layouts;
        std::string desktop_tabs;
        bool layouts_kept;
        bool tabs_kept;
    };
    // Each record fails once alone and once together with the other, so neither failure can depend
    // on or hide the other.
    const Case cases[] = {
        {bad_binding, good_tabs, false, true},
        {good_layouts, bad_tabs, true, false},
        {bad_binding, bad_tabs, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal_layouts + " / " + c.desktop_tabs);
        auto read = parse_ui_prefs(file_with_records(c.terminal_layouts, c.desktop_tabs));
        ASSERT_TRUE(read) << read.error().message();
        // "Rows" is not the default, so it shows that the value was really read; a dropped key
        // leaves "Single".
        EXPECT_EQ(read->terminal_layouts.current.arrangement,
                  c.layouts_kept ? ws::Arrangement::Rows : ws::Arrangement::Single);
        if (!c.layouts_kept) {
            EXPECT_EQ(read->terminal_layouts, ws::Settings{});
        }
        if (c.tabs_kept) {
            EXPECT_EQ(read->desktop_tabs.monitors, std::vector<ws::Uuid>{test_id(5)});
        } else {
            EXPECT_EQ(read->desktop_tabs, ws::Desktop{});
        }
        // These four come from the keys around the records and must hold in each case, whichever
        // record failed.
        EXPECT_EQ(read->zoom, 1.5f);
        EXPECT_EQ(read->lang, vorlinth_i18n::UiLanguage::En);
        EXPECT_TRUE(read->workspace_tool_panel_closed);
        EXPECT_EQ(read->sidebar_w, 240.0f);
    }
}

// The workspace does not travel with exported settings: an import that
// carries it anyway, with a binding that does not read, changes neither the
// workspace nor anything but the keys that read.
TEST(UiJsonWorkspace, AnImportCarryingABadWorkspaceValueSkipsOnlyThatKey) {
    const std::string bad_binding = R"({"bindings": [{"command": "Apply", "chord": "x"}]})";
    // Has a saved configuration and a binding of its own, so an import that reset the workspace to
    // its default would be noticed.
    UiPrefs current;
    current.term_font_size = 15.0f;
    current.terminal_layouts.saved = {{test_id(2), "Two", {}, std::nullopt}};
    current.terminal_layouts.bindings = {{{ws::WorkspaceCommand::Kind::Apply, test_id(2)}, "Ctrl+2"}};

    auto from_file = parse_settings_export_text(
        R"({"format": "kestrune-ssh-settings", "version": 1, "settings": {"terminal_layouts": )" + bad_binding +
        R"(, "lang": "en", "term_font_size": "big", "zoom": 1.25}})");
    ASSERT_TRUE(from_file) << from_file.error().message();
    EXPECT_FALSE(from_file->settings.contains("terminal_layouts"));
    // Filled directly, without the parser that removes "terminal_layouts" by name. The key
    // therefore reaches `apply_settings_import`, which has to leave the workspace alone by itself.
    SettingsImport by_hand;
    by_hand.settings = nlohmann::json::parse(R"({"terminal_layouts": )" + bad_binding + R"(, "zoom": 1.25})");

    for (const SettingsImport& import : {*from_file, by_hand}) {
        const UiPrefs merged = apply_settings_import(import, current);
        EXPECT_EQ(merged.terminal_layouts, current.terminal_layouts);
        EXPECT_EQ(merged.zoom, 1.25f);
        // The file carries "big" here and the hand-made import has no such key; in both cases the
        // current size stays.
        EXPECT_EQ(merged.term_font_size, 15.0f);
    }
    // Checked outside the loop because only the import from the file carries "lang".
    EXPECT_EQ(apply_settings_import(*from_file, current).lang, vorlinth_i18n::UiLanguage::En);
}

// One size that was not a number, written as null, once made
// "terminal_layouts" unreadable: every saved configuration and binding was
// lost at the next start.
TEST(UiJsonWorkspace, ASizeThatIsNotANumberComesBackAs900AndLosesNothing) {
    UiPrefs prefs;
    ws::SavedLayout saved{test_id(2), "Two", {}, std::nullopt};
    // Only the width is NaN. It is written as null and reads back as 900, while the height of 640
    // next to it is kept.
    saved.layout.size = {std::numeric_limits<float>::quiet_NaN(), 640};
    saved.layout.windows = {ws::Window{test_id(3), {}, "", {std::numeric_limits<float>::infinity(), 500}, false}};
    prefs.terminal_layouts.saved = {saved};
    prefs.terminal_layouts.bindings = {{{ws::WorkspaceCommand::Kind::Apply, test_id(2)}, "Ctrl+2"}};
    // A list of stops is treated differently from a size: one bad entry empties the whole list, so
    // the valid 0.5 is gone as well.
    prefs.terminal_layouts.current.row_stops = {0.5f, std::nanf("")};

    auto text = prefs.serialize();
    ASSERT_TRUE(text);
    // The strict reader is needed here, since a key-by-key read would succeed even if the whole
    // record had been dropped.
    auto strict = UiPrefs::deserialize_json(*text);
    ASSERT_TRUE(strict) << strict.error().message();
    const ws::Settings& back = strict->terminal_layouts;
    ASSERT_EQ(back.saved.size(), 1u);
    EXPECT_EQ(back.saved[0].layout.size, (std::array<float, 2>{900, 640}));
    EXPECT_EQ(back.saved[0].layout.windows[0].size, (std::array<float, 2>{900, 500}));
    // Parts are compared one by one because `prefs` still holds NaN, which is not equal even to
    // itself. `back` holds finite numbers only, so the value form below can be compared with it as
    // a whole.
    EXPECT_EQ(back.bindings, prefs.terminal_layouts.bindings);
    EXPECT_TRUE(back.current.row_stops.empty());

    auto value = prefs.to_value();
    ASSERT_TRUE(value);
    auto from_value = UiPrefs::deserialize(*value);
    ASSERT_TRUE(from_value) << from_value.error().message();
    EXPECT_EQ(from_value->terminal_layouts, back);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs
