/*
 * Checks how the workspace settings record is read from JSON, repaired and written back. Two
 * builders make records dense with linked ids, all derived from one base number, so a later
 * expectation can name an id by arithmetic. The first two tests feed tables of JSON texts to a
 * shared checker, each row naming either a check on the result or the exact error text. The third
 * drives the reader past its depth limit in three places. The last builds a full record, repairs
 * it, writes it, reads it back and then inspects the written text, so its steps depend on that
 * order.
 */
#include "vorlinth_desktop_prefs/workspace/settings.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../record_reading.hpp"
#include "workspace_fixtures.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

namespace json = vorlinth_domain::json;
using prefs_tests::expect_reads;
using prefs_tests::keys_of;
using prefs_tests::kHeldOnce;
using workspace_tests::q;
using workspace_tests::test_id;
using SettingsCase = prefs_tests::ReadCase<Settings>;

// A space with a layout of two extra windows, each showing a tab.
Space space_with_windows(unsigned n) {
    // The remainder keeps the third value in 0..5 whatever base is used: 400 gives 4 and 800 gives
    // 2. The Korean name puts non-ASCII text through the write and read.
    Space space{test_id(n), "작업 공간 " + std::to_string(n), static_cast<std::uint8_t>(n % 6), {}, {}, {}};
    space.layout.arrangement = Arrangement::Columns3;
    space.layout.col_stops = {0.2f, 0.7f};
    // The host id is set both in the pane and in `hosts`. The last test expects no "hosts" key in
    // the written text, so there the id travels only through the pane.
    space.layout.panes[0] = Pane::host(test_id(n + 1));
    space.layout.hosts[0] = test_id(n + 1);
    space.tabs[0] = test_id(n + 10);
    // Base 800 gives windows 820 and 821. Only the second is fullscreen, so both values of the
    // flag are covered.
    for (unsigned w = 0; w < 2; ++w) {
        Window window{test_id(n + 20 + w), {}, "p", {800, 600}, w == 1};
        window.layout.arrangement = Arrangement::Rows;
        window.layout.y = 0.35f;
        window.layout.scenes[1] = SceneKind::Globe;
        space.layout.windows.push_back(window);
        // A window's tabs are kept apart from its layout and joined to it by id, so this must
        // reuse `window.id`. The tab ids n + 11 and n + 12 must match tabs that
        // `desktop_with_spaces` adds.
        SpaceWindow tabs{window.id, {}};
        tabs.tabs[1] = test_id(n + 11 + w);
        space.windows.push_back(tabs);
    }
    return space;
}

// Builds two spaces, at n and n + 100, with the tabs they show. One space uses ids from n to n +
// 21, so the two ranges stay apart; callers in turn space their bases 200 apart. Base 800 reaches
// 921, which still fits the two low bytes that `test_id` fills.
Desktop desktop_with_spaces(unsigned n) {
    Desktop desktop;
    desktop.spaces = {space_with_windows(n), space_with_windows(n + 100)};
    // Adds the ids the spaces refer to: base + 10 for the space itself, base + 11 and base + 12
    // for its two windows. Six tabs result, the first space's three in front, and each points at
    // host base + 1, the one in that space's pane.
    for (unsigned base : {n, n + 100})
        for (unsigned t = 10; t <= 12; ++t)
            desktop.tabs.push_back({test_id(base + t), {TerminalRef::Kind::Ssh, test_id(base + 1)}, test_id(base)});
    desktop.groups = {{test_id(n), "그룹", 3, false}, {test_id(n + 100), "Ops", 5, true}};
    desktop.monitors = {test_id(7)};
    // Links monitor 7, listed just above, to the first group. The monitor id does not depend on n,
    // so desktops built from different bases share it.
    desktop.control_groups = {{{Screen::Kind::Monitor, test_id(7)}, test_id(n)}};
    desktop.selected = {Screen::Kind::Workspace, test_id(n)};
    desktop.vault_page = "snippets";
    desktop.serial = true;
    return desktop;
}

// Reads whole settings records as objects and as arrays, with missing, null, unknown, repeated and
// malformed parts, then checks what the default record writes. Reading is lenient about absent
// keys, but null stands in only for the optional `active` and `desktop`, not for `current` or
// `saved`.
TEST(WorkspaceSettings, AnEmptyObjectReadsAsTheDefaultsAndWritesAllFiveKeys) {
    // A row holds the text, then a check for a successful read, or an empty check followed by the
    // expected message; some rows add a second message. Columns count from 1 and point at the
    // offending token: in the two "active" keys row, the repeated key's opening quote is character
    // 18. A missing field is reported at the object's closing brace.
    const SettingsCase cases[] = {
        {"{}", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {"[]", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {R"({"active": null, "desktop": null, "later": {}})", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        {R"({"active": )" + q(9) + "}", [](const Settings& s) { EXPECT_EQ(s.active, test_id(9)); }},
        {R"({"bindings": [{"command": {"Apply": )" + q(3) + R"(}, "chord": "Ctrl+Alt+1", "note": 1},
                          ["NextPane", "Alt+N"], {"command": {"Zoom": null}, "chord": ""}]})",
         [](const Settings& s) {
             // The same type is accepted as an object, with the unknown "note" skipped, and as a
             // two-element array. A command without a payload may be a bare name or an object
             // holding null, and an empty chord is kept.
             EXPECT_EQ(s.bindings, (std::vector<Binding>{
                                       {{WorkspaceCommand::Kind::Apply, test_id(3)}, "Ctrl+Alt+1"},
                                       {{WorkspaceCommand::Kind::NextPane, {}}, "Alt+N"},
                                       {{WorkspaceCommand::Kind::Zoom, {}}, ""},
                                   }));
         }},
        {R"({"saved": [{"id": )" + q(1) + R"(, "name": " any name ", "layout": {"x": 0.9}},
                       [)" +
             q(1) + R"(, "", [], null]]})",
         [](const Settings& s) {
             ASSERT_EQ(s.saved.size(), 2u);
             EXPECT_EQ(s.saved[0].name, " any name ");
             // The text says 0.9, yet the read succeeds with 0.8: an out-of-range position is
             // pulled back while reading instead of being refused.
             EXPECT_EQ(s.saved[0].layout.x, 0.8f);
             EXPECT_FALSE(s.saved[0].desktop);
             EXPECT_EQ(s.saved[1].id, test_id(1)) << "ids are not checked here";
         }},
        {R"({"bindings": [{"command": "Apply", "chord": "Ctrl+1"}]})",
         {},
         "invalid type: unit variant, expected newtype variant at line 1 column 27"},
        {R"({"bindings": [{"command": "Close", "chord": "Ctrl+1"}]})",
         {},
         "unknown variant `Close`, expected one of `Open`, `Settings`, `Pause`, `NextPane`, `Zoom`, `Apply` at line 1 "
         "column 27"},
        {R"({"bindings": [{"chord": "Ctrl+1"}]})", {}, "missing field `command` at line 1 column 33"},
        {R"({"saved": [{"id": )" + q(1) + R"(, "name": "n"}]})", {}, "missing field `layout` at line 1 column 70"},
        {R"({"saved": [[)" + q(2) + R"(, "three", {"arrangement": "Rows"}]]})",
         [](const Settings& s) {
             ASSERT_EQ(s.saved.size(), 1u);
             EXPECT_EQ(s.saved[0].id, test_id(2));
             EXPECT_EQ(s.saved[0].name, "three");
             EXPECT_EQ(s.saved[0].layout.arrangement, Arrangement::Rows);
             EXPECT_FALSE(s.saved[0].desktop) << "the fourth element may be left out";
         }},
        {R"({"saved": [[)" + q(1) + R"(, "n"]]})",
         {},
         "invalid length 2, expected struct SavedLayout with 4 elements at line 1 column 56"},
        {R"({"current": null})", {}, "invalid type: null, expected struct Wire at line 1 column 13"},
        {R"({"saved": null})", {}, "invalid type: null, expected a sequence at line 1 column 11"},
        {R"({"saved": [], "bindings": []})", [](const Settings& s) { EXPECT_EQ(s, Settings{}); }},
        // In an array the keys stand in their order; the desktop may be left out.
        {R"([{"arrangement": "Rows"}, [], )" + q(9) + R"(, [["Pause", "P"]]])",
         [](const Settings& s) {
             // Array elements are matched by position: current, saved, active, bindings. The text
             // stops after the fourth, which leaves the desktop unset.
             EXPECT_EQ(s.current.arrangement, Arrangement::Rows);
             EXPECT_EQ(s.active, test_id(9));
             EXPECT_EQ(s.bindings, (std::vector<Binding>{{{WorkspaceCommand::Kind::Pause, {}}, "P"}}));
             EXPECT_FALSE(s.desktop);
         }},
        {R"([{}, [], null, [], null, 1])",
         {},
         "trailing characters at line 1 column 26",
         "invalid length 6, expected fewer elements in array"},
        {R"({"bindings": {}})", {}, "invalid type: map, expected a sequence at line 1 column 14"},
        {R"({"bindings": [["Pause", "Ctrl+P"], ["Open", "Ctrl+O"], ["Pause", "Ctrl+P"]]})",
         [](const Settings& s) {
             const Binding pause{{WorkspaceCommand::Kind::Pause, {}}, "Ctrl+P"};
             EXPECT_EQ(s.bindings, (std::vector<Binding>{pause, {{WorkspaceCommand::Kind::Open, {}}, "Ctrl+O"}, pause}))
                 << "equal elements are kept, in order";
         }},
        {R"({"saved": [{"id": )" + q(1) + R"(, "name": "n", "layout": {}}, {"id": )" + q(1) +
             R"(, "name": "n", "layout": {}}]})",
         [](const Settings& s) {
             // Two entries with the same id are both kept, so code that looks up a saved layout by
             // id cannot assume a single match.
             ASSERT_EQ(s.saved.size(), 2u);
             EXPECT_EQ(s.saved[0], s.saved[1]);
         }},
        {R"({"bindings": [["Open", "Ctrl+O"], {"command": "Close", "chord": ""}]})",
         {},
         "unknown variant `Close`, expected one of `Open`, `Settings`, `Pause`, `NextPane`, `Zoom`, `Apply` at line 1 "
         "column 47"},
        {R"({"active": null, "active": )" + q(1) + "}",
         {},
         "duplicate field `active` at line 1 column 18",
         std::string(kHeldOnce)},
        {R"([{}, [], null, [], null, 1])",
         {},
         "trailing characters at line 1 column 26",
         "invalid length 6, expected fewer elements in array"},
    };
    for (const auto& c : cases)
        expect_reads(c);

    auto text = json::to_text(Settings{}, json::Layout::Compact);
    ASSERT_TRUE(text);
    // `ordered_json` keeps keys as they stand in the text. Plain `nlohmann::json` sorts them by
    // name, which would make the key order check below meaningless.
    const auto written = nlohmann::ordered_json::parse(*text);
    EXPECT_EQ(keys_of(written), (std::vector<std::string>{"current", "saved", "active", "bindings", "desktop"}));
    // Unset optionals are written as null and empty lists as `[]`, so the keys are present even in
    // a default record.
    EXPECT_TRUE(written["active"].is_null() && written["desktop"].is_null());
    EXPECT_EQ(written["saved"].dump(), "[]");
    EXPECT_EQ(written["bindings"].dump(), "[]");
    EXPECT_FALSE(written["current"].contains("hosts"));
}

TEST(WorkspaceSettings, ASavedLayoutAndABindingReadAloneInBothShapes) {
    // The closing brace is left off on purpose, so a row can end the object or append a "desktop"
    // key first. This prefix is 97 characters long and `, "desktop": ` adds 13, which puts the bad
    // value 5 at column 111.
    const std::string saved = R"({"id": )" + q(1) + R"(, "name": "Night", "layout": {"arrangement": "Grid"})";
    // Shared by four spellings that must mean the same: no desktop key, a null one, an array of
    // three elements and an array of four ending in null.
    const auto without_desktop = [](const SavedLayout& s) {
        EXPECT_EQ(s.id, test_id(1));
        EXPECT_EQ(s.name, "Night");
        EXPECT_EQ(s.layout.arrangement, Arrangement::Grid);
        EXPECT_FALSE(s.desktop);
    };
    const prefs_tests::ReadCase<SavedLayout> saved_cases[] = {
        {saved + "}", without_desktop},
        {saved + R"(, "desktop": null})", without_desktop},
        {"[" + q(1) + R"(, "Night", {"arrangement": "Grid"}])", without_desktop},
        {"[" + q(1) + R"(, "Night", {"arrangement": "Grid"}, null])", without_desktop},
        {saved + R"(, "desktop": {"serial": true}})",
         [](const SavedLayout& s) {
             // Stops here when the desktop is missing, since the next line dereferences it. The
             // text gives only "serial", so a desktop's other keys may be left out.
             ASSERT_TRUE(s.desktop);
             EXPECT_TRUE(s.desktop->serial);
         }},
        {saved + R"(, "desktop": 5})", {}, "invalid type: integer `5`, expected struct Desktop at line 1 column 111"},
        {"[" + q(1) + R"(, "Night"])",
         {},
         "invalid length 2, expected struct SavedLayout with 4 elements at line 1 column 49"},
        {"[" + q(1) + R"(, "Night", {}, null, 1])",
         {},
         "trailing characters at line 1 column 61",
         "invalid length 5, expected fewer elements in array"},
        {R"({"name": "Night", "layout": {}})", {}, "missing field `id` at line 1 column 31"},
    };
    for (const auto& c : saved_cases)
        expect_reads(c);

    const Binding next{{WorkspaceCommand::Kind::NextPane, {}}, "Alt+N"};
    // Unlike a saved layout, a binding has no optional last element, so `["Open"]` fails. Command
    // names are case-sensitive, while the chord is taken as plain text without being parsed.
    const prefs_tests::ReadCase<Binding> binding_cases[] = {
        {R"({"command": "NextPane", "chord": "Alt+N"})", [&](const Binding& b) { EXPECT_EQ(b, next); }},
        {R"(["NextPane", "Alt+N"])", [&](const Binding& b) { EXPECT_EQ(b, next); }},
        {R"({"chord": "no such ++ chord", "command": "Zoom", "note": [1]})",
         [](const Binding& b) { EXPECT_EQ(b.chord, "no such ++ chord") << "a chord is checked where it is edited"; }},
        {"[]", {}, "invalid length 0, expected struct Binding with 2 elements at line 1 column 2"},
        {R"(["Open"])", {}, "invalid length 1, expected struct Binding with 2 elements at line 1 column 8"},
        {R"({"command": "Open"})", {}, "missing field `chord` at line 1 column 19"},
        {R"({"command": "open", "chord": ""})",
         {},
         "unknown variant `open`, expected one of `Open`, `Settings`, `Pause`, `NextPane`, `Zoom`, `Apply` at line 1 "
         "column 13"},
        {R"({"command": null, "chord": ""})", {}, "invalid type: null, expected string or map at line 1 column 13"},
        {"true", {}, "invalid type: boolean `true`, expected struct Binding at line 1 column 1"},
    };
    for (const auto& c : binding_cases)
        expect_reads(c);
}

// Puts an overly deep layout in the current layout, in a saved layout and in a space of a saved
// desktop. The limit must hold on each path, because a layout can contain windows that contain
// layouts again.
TEST(WorkspaceSettings, LayoutsNestedPastTheReadersDepthAreRefusedWhereverTheyStand) {
    // Each window adds three levels, so 45 of them nest 135 deep before the innermost layout.
    const std::string deep = workspace_tests::nested_windows_layout(45);
    // Left open right after "layout": so that a layout can be put in. The ending `}]}}]}` then
    // closes the space, the spaces array, the desktop, the saved entry, the saved array and the
    // settings, in that order.
    const std::string saved_desktop = R"({"saved": [{"id": )" + q(1) + R"(, "name": "n", "layout": {},
        "desktop": {"spaces": [{"id": )" +
                                      q(2) + R"(, "name": "S", "color": 0, "tabs": [], "layout": )";
    const std::string texts[] = {
        R"({"current": )" + deep + "}",
        R"({"saved": [{"id": )" + q(1) + R"(, "name": "n", "layout": )" + deep + "}]}",
        saved_desktop + deep + "}]}}]}",
    };
    for (const std::string& text : texts) {
        auto read = json::read_document<Settings>(text);
        ASSERT_FALSE(read) << text.substr(0, 60);
        // Only the start is compared, since the rest of the message may differ between the three
        // texts.
        EXPECT_TRUE(read.error().message().starts_with("recursion limit exceeded")) << read.error().message();
    }
    // The same surrounding text with two nested windows must be accepted, which shows that depth,
    // and not the wrapping, caused the refusals. The outer layout lists one window; the second
    // sits inside it.
    auto shallow = json::read_document<Settings>(saved_desktop + workspace_tests::nested_windows_layout(2) + "}]}}]}");
    ASSERT_TRUE(shallow) << shallow.error().message();
    EXPECT_EQ(shallow->saved[0].desktop->spaces[0].layout.windows.size(), 1u);
}

// Takes one full record through text and through an in-memory JSON value, expecting equality each
// time, then checks the shape of the written text.
TEST(WorkspaceSettings, ARepairedRecordWithSavedDesktopsIsWrittenInKeyOrderAndReadsBackEqual) {
    Settings settings;
    // Base 1 gives this layout host 2 and windows 21 and 22, the ids that the rules below refer
    // to.
    settings.current = space_with_windows(1).layout;
    settings.saved = {{test_id(300), "Morning", space_with_windows(2).layout, desktop_with_spaces(400)},
                      {test_id(301), "Night", {}, desktop_with_spaces(600)}};
    // Points at the second saved entry, as the Apply binding points at the first, 300. Keep these
    // ids in step with the list above.
    settings.active = test_id(301);
    settings.bindings = {{{WorkspaceCommand::Kind::Apply, test_id(300)}, "Ctrl+Alt+M"},
                         {{WorkspaceCommand::Kind::Pause, {}}, "Ctrl+Alt+P"}};
    settings.desktop = desktop_with_spaces(800);
    settings.current.rules = {
        {test_id(310), true, WorkspaceEvent::Connected, test_id(2), std::nullopt, {}, 2},
        {test_id(311), false, WorkspaceEvent::Collection, std::nullopt, test_id(5), test_id(21), 1},
    };
    settings.saved[1].layout.rules = {{test_id(312), true, WorkspaceEvent::Collection, test_id(3), test_id(4), {}, 0}};
    settings.current.windows[1].layout.rules = {
        {test_id(313), true, WorkspaceEvent::Connected, std::nullopt, std::nullopt, test_id(22), 1}};
    // Repaired as a read would leave it.
    settings.current.sanitize();
    // Iterates by reference so that the repairs land in `settings`. Both entries were built with a
    // desktop, so dereferencing the optional is valid.
    for (SavedLayout& saved : settings.saved) {
        saved.layout.sanitize();
        saved.desktop->sanitize();
    }
    settings.desktop->sanitize();
    // Makes sure the repair kept the windows and rules. Had it dropped them, the comparisons below
    // could still pass while testing nothing about them.
    ASSERT_EQ(settings.saved[0].desktop->spaces[0].windows.size(), 2u);
    ASSERT_EQ(settings.current.rules.size(), 2u);
    ASSERT_EQ(settings.current.windows[1].layout.rules.size(), 1u);

    auto text = json::to_text(settings, json::Layout::Pretty);
    ASSERT_TRUE(text);
    auto back = json::read_document<Settings>(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, settings);
    for (std::size_t i = 0; i < settings.saved.size(); ++i) {
        EXPECT_TRUE(back->saved[i].layout.eq(settings.saved[i].layout));
        EXPECT_TRUE(back->saved[i].desktop->eq(*settings.saved[i].desktop));
    }
    // Writing the read record again must give the same text byte for byte. A failed write becomes
    // an empty string and so shows up as a mismatch.
    EXPECT_EQ(json::to_text(*back, json::Layout::Pretty).value_or(""), *text);

    // The second route converts to a JSON value and back without passing through text, so it is
    // checked separately.
    auto value = json::to_value(settings);
    ASSERT_TRUE(value);
    auto from_value = json::from_value<Settings>(*value);
    ASSERT_TRUE(from_value) << from_value.error().message();
    EXPECT_EQ(*from_value, settings);

    const auto written = nlohmann::ordered_json::parse(*text);
    EXPECT_EQ(keys_of(written["saved"][0]), (std::vector<std::string>{"id", "name", "layout", "desktop"}));
    EXPECT_EQ(keys_of(written["bindings"][0]), (std::vector<std::string>{"command", "chord"}));
    // A command with a payload is written as an object with one key, and one without as a bare
    // string.
    EXPECT_EQ(written["bindings"][0]["command"].dump(), R"({"Apply":")" + test_id(300).hyphenated() + R"("})");
    EXPECT_EQ(written["bindings"][1]["command"], "Pause");
    EXPECT_EQ(keys_of(written["desktop"]),
              (std::vector<std::string>{"spaces", "tabs", "groups", "monitors", "selected", "vault_page", "serial",
                                        "new_tab", "control_groups"}));
    EXPECT_EQ(written["desktop"]["selected"].dump(), R"({"Workspace":")" + test_id(800).hyphenated() + R"("})");
    // Each entry is a two-element array of screen and group id. The screen is itself an object, so
    // it could not serve as a JSON key.
    EXPECT_EQ(written["desktop"]["control_groups"].dump(),
              R"([[{"Monitor":")" + test_id(7).hyphenated() + R"("},")" + test_id(800).hyphenated() + R"("]])");
    // A space's window is written as an array with its id first: 800 + 20 for the first window.
    // The host in the next check is 800 + 1.
    EXPECT_EQ(written["desktop"]["spaces"][0]["windows"][0][0], test_id(820).hyphenated());
    EXPECT_EQ(written["desktop"]["tabs"][0]["content"].dump(), R"({"Ssh":")" + test_id(801).hyphenated() + R"("})");
    // Searches the whole text, so it covers layouts at any depth, including those where the
    // builder filled `hosts`.
    EXPECT_EQ(text->find("\"hosts\""), std::string::npos);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs::workspace
