/*
 * Checks how a workspace layout is read from JSON, where some input is forgiven and some is
 * refused. Missing keys take defaults, out-of-range numbers are clamped, and surplus area entries
 * are dropped, but a wrong type or a repeated key fails the whole layout. The cases pair a text
 * with a check or with the expected message and go through expect_reads. Placement rules and extra
 * windows are also read alone, which separates their own parsing from the repair that the
 * surrounding layout applies afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../record_reading.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "workspace_fixtures.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

using prefs_tests::expect_reads;
using prefs_tests::kHeldOnce;
using prefs_tests::reads_default;
using workspace_tests::q;
using workspace_tests::test_id;
using LayoutCase = prefs_tests::ReadCase<WorkspaceLayout>;

// A default-built pane equals one read from "Empty", so it can stand for an unused area in the
// expected arrays.
constexpr Pane kEmpty{};

// Areas can be described by "panes" or by the older "hosts", and the two fields of the result have
// to agree whichever one the text used.
TEST(WorkspaceLayoutReading, MissingKeysTakeTheDefaultsAndTheAreaSlotsComeFromPanesOrLegacyHosts) {
    const WorkspaceLayout defaults;
    EXPECT_EQ(defaults.arrangement, Arrangement::Single);
    EXPECT_EQ(defaults.size, (std::array<float, 2>{1000, 700}));
    // Index 8 is the last of the nine areas, so this also shows that the default scene reaches the
    // end of the array.
    EXPECT_EQ(defaults.scenes[8], SceneKind::Deck);
    EXPECT_EQ(defaults.x, 0.5f);
    EXPECT_EQ(defaults.y, 0.5f);
    EXPECT_TRUE(defaults.enabled);

    const LayoutCase cases[] = {
        {"{}", reads_default<WorkspaceLayout>()},
        {"[]", reads_default<WorkspaceLayout>()},
        {R"({"later": {"field": [[{"x": 1}]]}, "x": 0.25})", [](const WorkspaceLayout& l) { EXPECT_EQ(l.x, 0.25f); }},
        {R"({"panes": ["Local", "Fleet", "Hacker", "Empty", "Local", "Local", "Local", "Local", "Fleet",
                       "Hacker", "Hacker", {"Host": )" +
             q(1) + "}]}",
         [](const WorkspaceLayout& l) {
             // Twelve panes are given for nine areas. The one Host pane is the twelfth and is
             // dropped, which is why the host list comes out empty.
             EXPECT_EQ(l.panes[0].kind, Pane::Kind::Local);
             EXPECT_EQ(l.panes[8].kind, Pane::Kind::Fleet);
             EXPECT_EQ(l.hosts, AreaHosts{});
         }},
        {R"({"panes": [], "hosts": [)" + q(1) + "]}",
         [](const WorkspaceLayout& l) {
             // A "panes" list that is present wins even when it is empty, so the host given beside
             // it is ignored.
             EXPECT_EQ(l.panes, AreaPanes{});
             EXPECT_EQ(l.hosts, AreaHosts{});
         }},
        {R"({"hosts": [)" + q(1) + ", null, " + q(2) + "]}",
         [](const WorkspaceLayout& l) {
             // Without "panes", the hosts build the panes: an id becomes a host pane and a null an
             // empty one, each in its own position.
             EXPECT_EQ(l.panes, (AreaPanes{Pane::host(test_id(1)), kEmpty, Pane::host(test_id(2))}));
             EXPECT_EQ(l.hosts, (AreaHosts{test_id(1), std::nullopt, test_id(2)}));
         }},
        {R"({"panes": null, "hosts": [null, )" + q(1) + ", null, null, null, null, null, null, null, " + q(2) + "]}",
         [](const WorkspaceLayout& l) {
             // A null for "panes" counts as absent, so the hosts are used again. The second id is
             // the tenth entry and has no area to go to.
             EXPECT_EQ(l.panes, (AreaPanes{kEmpty, Pane::host(test_id(1))}));
             EXPECT_EQ(l.hosts, (AreaHosts{std::nullopt, test_id(1)}));
         }},
        {R"({"panes": [{"Empty": null}, {"Host": )" + q(3) + R"(}, {"Monitor": )" + q(4) + "}]}",
         [](const WorkspaceLayout& l) {
             // The host list mirrors the panes and holds nothing but host ids. The monitor pane in
             // the third area therefore leaves no id there.
             EXPECT_EQ(l.panes, (AreaPanes{kEmpty, Pane::host(test_id(3)), Pane::monitor(test_id(4))}));
             EXPECT_EQ(l.hosts, (AreaHosts{std::nullopt, test_id(3)}));
         }},
        {R"({"x": null, "y": null, "enabled": null, "size": null, "row_x": null, "monitor": null})",
         reads_default<WorkspaceLayout>()},
        {R"({"x": 1.5, "y": 0, "enabled": false, "fullscreen": true, "place": "p", "monitor": [1920, -1080]})",
         [](const WorkspaceLayout& l) {
             // Splits are held between 0.2 and 0.8, so that 1.5 comes down to 0.8 and 0 goes up to
             // 0.2. The following case swaps the two inputs to show that both axes have both
             // bounds.
             EXPECT_EQ(l.x, 0.8f);
             EXPECT_EQ(l.y, 0.2f);
             EXPECT_FALSE(l.enabled);
             EXPECT_TRUE(l.fullscreen);
             EXPECT_EQ(l.place, "p");
             EXPECT_EQ(l.monitor, (std::array<std::int32_t, 2>{1920, -1080}));
         }},
        {R"({"x": 0, "y": 1.5})",
         [](const WorkspaceLayout& l) {
             EXPECT_EQ(l.x, 0.2f);
             EXPECT_EQ(l.y, 0.8f);
         }},
        {R"({"size": [100, 20000], "row_x": [0.1, 0.5], "column_y": [1, 0.9]})",
         [](const WorkspaceLayout& l) {
             // Both ends of the size range are hit at once: 100 is raised to 320 and 20000 lowered
             // to 8192. The pairs of row and column splits follow the same bounds as x and y.
             EXPECT_EQ(l.size, (std::array<float, 2>{320, 8192}));
             EXPECT_EQ(l.row_x, (std::array<float, 2>{0.2f, 0.5f}));
             EXPECT_EQ(l.column_y, (std::array<float, 2>{0.8f, 0.8f}));
         }},
        {R"({"scenes": ["rain", 5, "nope", "math-square-wheel", "Rain", {"deep": ["rain"]}, null, "space-myth",
                        "hex", "code"]})",
         [](const WorkspaceLayout& l) {
             // Scenes are more lenient than the other lists. An entry that is not a known name,
             // whatever its type, becomes Deck in its own place, so the later areas keep their
             // scenes. Names are case-sensitive, which makes "Rain" a Deck, and the tenth entry is
             // dropped.
             EXPECT_EQ(l.scenes, (AreaScenes{SceneKind::Rain, SceneKind::Deck, SceneKind::Deck,
                                             SceneKind::MathSquareWheel, SceneKind::Deck, SceneKind::Deck,
                                             SceneKind::Deck, SceneKind::SpaceMyth, SceneKind::Hex}));
         }},
        {R"({"col_stops": [0.3, 0.3]})", [](const WorkspaceLayout& l) { EXPECT_TRUE(l.col_stops.empty()); }},
        {R"({"col_stops": [0.5, 0.3], "row_stops": [0.25, 0.75]})",
         [](const WorkspaceLayout& l) {
             // Stops have to rise along the axis. A list that repeats or falls is emptied as a
             // whole, and the row list beside it is not affected.
             EXPECT_TRUE(l.col_stops.empty());
             EXPECT_EQ(l.row_stops, (std::vector<float>{0.25f, 0.75f}));
         }},
        {R"({"arrangement": {"Grid33": null}, "grid_adjust": "PerColumn"})",
         [](const WorkspaceLayout& l) {
             EXPECT_EQ(l.arrangement, Arrangement::Grid33);
             EXPECT_EQ(l.grid_adjust, GridAdjust::PerColumn);
         }},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// A slot outside the nine areas costs one rule, but a rule that cannot be parsed costs the layout.
// The first is a matter for the repair after reading, the second for the reading itself.
TEST(WorkspaceLayoutReading, RulesAreReadWholeAndThoseForMissingSlotsDropped) {
    // The object is left open on purpose; each case adds its slot and the closing brace.
    const std::string rule = R"({"id": )" + q(1) + R"(, "enabled": true, "event": "Collection", "window": )" + q(2);
    const LayoutCase cases[] = {
        {R"({"rules": [)" + rule + R"(, "slot": 8, "group": )" + q(3) + R"(}, )" + rule + R"(, "slot": 9}]})",
         [](const WorkspaceLayout& l) {
             // Slot 8 is the last area and stays, while slot 9 is the first one past it.
             ASSERT_EQ(l.rules.size(), 1u);
             EXPECT_EQ(l.rules[0], (PlacementRule{test_id(1), true, WorkspaceEvent::Collection, std::nullopt,
                                                  test_id(3), test_id(2), 8}));
         }},
        {R"({"rules": [[)" + q(1) + R"(, false, "Connected", )" + q(4) + ", null, " + q(2) + ", 0]]}",
         [](const WorkspaceLayout& l) {
             // The positional order is id, enabled, event, host, group, window, slot. All seven
             // places must be filled, so an absent group is written as null, whereas the object
             // form may omit it.
             ASSERT_EQ(l.rules.size(), 1u);
             EXPECT_EQ(l.rules[0].host, test_id(4));
             EXPECT_FALSE(l.rules[0].group);
             EXPECT_FALSE(l.rules[0].enabled);
         }},
        {R"({"rules": [)" + rule + R"(, "slot": -1}]})",
         {},
         "invalid value: integer `-1`, expected usize at line 1 column 157"},
        {R"({"rules": [)" + rule + R"(, "slot": 1.5}]})",
         {},
         "invalid type: floating point `1.5`, expected usize at line 1 column 157"},
        {R"({"rules": [{"id": )" + q(1) + R"(, "enabled": true, "event": "Connected", "slot": 0}]})",
         {},
         "missing field `window` at line 1 column 107"},
        // One bad rule costs the list, not just itself.
        {R"({"rules": [)" + rule + R"(, "slot": 0}, {"id": )" + q(5) + R"(, "enabled": true, "event": "Connected",
                      "slot": 1}, )" +
             rule + R"(, "slot": 2}]})",
         {},
         "missing field `window` at line 2 column 32"},
        {R"({"rules": []})", [](const WorkspaceLayout& l) { EXPECT_TRUE(l.rules.empty()); }},
        {R"({"rules": {}})", {}, "invalid type: map, expected a sequence at line 1 column 11"},
        {R"({"rules": [[)" + q(1) + R"(, true, "Connected", null, null, )" + q(2) + "]]}",
         {},
         "invalid length 6, expected struct PlacementRule with 7 elements at line 1 column 122"},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// A rule and a window read alone: what the layout's repair does to them
// afterwards is not theirs, so a slot past the last area and a size out of
// range come back as given.
TEST(WorkspaceLayoutReading, ARuleAndAWindowTakeTheirKeysAsReadAndClampNothing) {
    // Also left open for the cases to finish. Compared with the test above, the wrong slot is
    // reported at column 145 instead of 157: the wrapper {"rules": [ adds 11 characters and
    // "Collection" is one longer than "Connected".
    const std::string rule = R"({"id": )" + q(1) + R"(, "enabled": true, "event": "Connected", "window": )" + q(2);
    // The expected rule for both the object and the positional case, which have to give the same
    // value.
    const PlacementRule plain{test_id(1), true, WorkspaceEvent::Connected, std::nullopt, std::nullopt, test_id(2), 3};
    const prefs_tests::ReadCase<PlacementRule> rules[] = {
        {rule + R"(, "slot": 3})", [&](const PlacementRule& r) { EXPECT_EQ(r, plain); }},
        {rule + R"(, "slot": 12})", [](const PlacementRule& r) { EXPECT_EQ(r.slot, 12u); }},
        {rule + R"(, "slot": 0, "host": null, "group": )" + q(4) + "}",
         [](const PlacementRule& r) {
             EXPECT_FALSE(r.host);
             EXPECT_EQ(r.group, test_id(4));
         }},
        {"[" + q(1) + R"(, true, "Connected", null, null, )" + q(2) + ", 3]",
         [&](const PlacementRule& r) { EXPECT_EQ(r, plain); }},
        {rule + R"(, "slot": -1})", {}, "invalid value: integer `-1`, expected usize at line 1 column 145"},
        {R"({"id": )" + q(1) + R"(, "enabled": true, "event": "Connected", "window": null, "slot": 0})",
         {},
         "invalid type: null, expected a formatted UUID string at line 1 column 97"},
        {"[" + q(1) + R"(, true, "Connected", null, null])",
         {},
         "invalid length 5, expected struct PlacementRule with 7 elements at line 1 column 71"},
        {R"({"slot": 0, "window": )" + q(2) + R"(, "enabled": true})", {}, "missing field `id` at line 1 column 78"},
        {"{}", {}, "missing field `id` at line 1 column 2"},
        {R"({"ID": )" + q(1) + R"(, "enabled": true, "event": "Connected", "window": )" + q(2) + R"(, "slot": 0})",
         {},
         "missing field `id` at line 1 column 146"},
    };
    for (const auto& c : rules)
        expect_reads(c);

    const std::string window = R"({"id": )" + q(1) + R"(, "layout": {"arrangement": "Rows"}, "place": "right")";
    // Shared by three spellings of the same window: the plain object, the object with an unknown
    // "monitor" key, and the array.
    const auto is_plain = [](const Window& w) {
        EXPECT_EQ(w.id, test_id(1));
        EXPECT_EQ(w.layout.arrangement, Arrangement::Rows);
        EXPECT_EQ(w.place, "right");
        EXPECT_EQ(w.size, (std::array<float, 2>{800, 600}));
        EXPECT_FALSE(w.fullscreen);
    };
    const prefs_tests::ReadCase<Window> windows[] = {
        {window + R"(, "size": [800, 600], "fullscreen": false})", is_plain},
        {window + R"(, "size": [800, 600], "fullscreen": false, "monitor": [1, 2]})", is_plain},
        {"[" + q(1) + R"(, {"arrangement": "Rows"}, "right", [800, 600], false])", is_plain},
        {window + R"(, "size": [1, 99999], "fullscreen": true})",
         [](const Window& w) {
             // The same numbers inside a layout's own size would be brought into the range from
             // 320 to 8192. Read alone, the window keeps them.
             EXPECT_EQ(w.size, (std::array<float, 2>{1, 99999}));
         }},
        {window + R"(, "size": [800], "fullscreen": false})",
         {},
         "invalid length 1, expected an array of length 2 at line 1 column 113"},
        {window + R"(, "size": {}, "fullscreen": false})",
         {},
         "invalid type: map, expected an array of length 2 at line 1 column 109"},
        {window + R"(, "size": [800, 600]})", {}, "missing field `fullscreen` at line 1 column 119"},
        {R"({"id": )" + q(1) + R"(, "layout": null, "place": "", "size": [1, 2], "fullscreen": false})",
         {},
         "invalid type: null, expected struct Wire at line 1 column 58"},
        {"[" + q(1) + R"(, {}, "right", [800, 600]])",
         {},
         "invalid length 4, expected struct Window with 5 elements at line 1 column 65"},
        {R"("window")", {}, "invalid type: string \"window\", expected struct Window at line 1 column 1"},
    };
    for (const auto& c : windows)
        expect_reads(c);
}

// In the array form a value is known by its place alone, so the order of the fields is part of the
// stored format. Moving or inserting one would give old arrays a different meaning.
TEST(WorkspaceLayoutReading, ThePositionalFormHoldsEighteenValuesWithTheLegacyHostsTenth) {
    const std::string values = R"("Grid", 0.3, "PerRow", [0.3, 0.7], null, false, [], [100, 200], 0.6, [)" + q(1) +
                               R"(], null, ["rain"], [], [0.5], [], true, "place", [640, 480])";
    // The same settings by key. The keys stand in the order of the array, which makes it easy to
    // see that "hosts" is tenth and "panes" eleventh.
    const std::string object = R"({"arrangement": "Grid", "x": 0.3, "grid_adjust": "PerRow", "row_x": [0.3, 0.7],
        "column_y": null, "enabled": false, "rules": [], "monitor": [100, 200], "y": 0.6, "hosts": [)" +
                               q(1) + R"(], "panes": null, "scenes": ["rain"], "col_stops": [], "row_stops": [0.5],
        "windows": [], "fullscreen": true, "place": "place", "size": [640, 480]})";
    auto from_object = vorlinth_domain::json::read_document<WorkspaceLayout>(object);
    ASSERT_TRUE(from_object) << from_object.error().message();
    // These two checks are made against fixed values. Without them, the comparison below would
    // also pass if both forms were misread in the same way.
    EXPECT_EQ(from_object->panes[0], Pane::host(test_id(1)));
    EXPECT_EQ(from_object->size, (std::array<float, 2>{640, 480}));
    const LayoutCase cases[] = {
        {"[" + values + "]", [&](const WorkspaceLayout& l) { EXPECT_EQ(l, *from_object); }},
        {"[" + values + ", 1]",
         {},
         "trailing characters at line 1 column 171",
         "invalid length 19, expected fewer elements in array"},
        {R"(["Columns", null, "Linked"])",
         [](const WorkspaceLayout& l) {
             // A null in an array holds its place and takes the default, here 0.5 for x, so that a
             // later value can still be given. The places after the third are simply left off.
             EXPECT_EQ(l.arrangement, Arrangement::Columns);
             EXPECT_EQ(l.x, 0.5f);
         }},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// Null is not treated alike for all keys. It means the default for x, y, enabled, size, row_x and
// monitor, but is refused for fullscreen, arrangement, rules and scenes. The monitor case uses
// 2147483648, one more than the largest 32-bit signed integer, to show that such values are
// refused and not wrapped.
TEST(WorkspaceLayoutReading, WrongTypesRepeatedKeysAndBadVariantsFailTheWholeLayout) {
    const LayoutCase cases[] = {
        {R"({"x": 0.3, "x": 0.4})", {}, "duplicate field `x` at line 1 column 12", std::string(kHeldOnce)},
        {R"({"fullscreen": null})", {}, "invalid type: null, expected a boolean at line 1 column 16"},
        {R"({"arrangement": null})", {}, "invalid type: null, expected string or map at line 1 column 17"},
        {R"({"rules": null})", {}, "invalid type: null, expected a sequence at line 1 column 11"},
        {R"({"scenes": null})", {}, "invalid type: null, expected a sequence at line 1 column 12"},
        {R"({"hosts": [5]})", {}, "invalid type: integer `5`, expected a formatted UUID string at line 1 column 12"},
        {R"({"size": [800]})", {}, "invalid length 1, expected an array of length 2 at line 1 column 14"},
        {R"({"size": [800, 600, 1]})",
         {},
         "trailing characters at line 1 column 21",
         "invalid length 3, expected fewer elements in array"},
        {R"({"size": "800x600"})",
         {},
         "invalid type: string \"800x600\", expected an array of length 2 at line 1 column 10"},
        {R"({"monitor": [1.5, 0]})", {}, "invalid type: floating point `1.5`, expected i32 at line 1 column 14"},
        {R"({"monitor": [2147483648, 0]})",
         {},
         "invalid value: integer `2147483648`, expected i32 at line 1 column 14"},
        {R"({"panes": ["Host"]})", {}, "invalid type: unit variant, expected newtype variant at line 1 column 12"},
        {R"({"panes": ["host"]})",
         {},
         "unknown variant `host`, expected one of `Empty`, `Host`, `Local`, `Fleet`, `Monitor`, `Hacker` at line 1 "
         "column 12"},
        {R"({"panes": [{"Local": 1}]})", {}, "invalid type: integer `1`, expected unit at line 1 column 22"},
        {R"({"panes": [{"Host": "x"}]})",
         {},
         "UUID parsing failed: invalid length: expected 32 hex digits, 36 characters with hyphens, a braced or a "
         "`urn:uuid:` form, found 1 characters at line 1 column 21"},
        {R"({"panes": [{}]})", {}, "invalid value: map, expected map with a single key at line 1 column 12"},
        {R"({"panes": [{"Local": null, "Fleet": null}]})",
         {},
         "invalid value: map, expected map with a single key at line 1 column 28"},
        {R"({"panes": [true]})", {}, "invalid type: boolean `true`, expected string or map at line 1 column 12"},
        {R"({"grid_adjust": "Linked "})",
         {},
         "unknown variant `Linked `, expected one of `Linked`, `PerRow`, `PerColumn` at line 1 column 17"},
        {R"({"windows": [{"id": )" + q(1) + R"(, "layout": {}, "place": "", "size": [1, 2]}]})",
         {},
         "missing field `fullscreen` at line 1 column 102"},
        {"5", {}, "invalid type: integer `5`, expected struct Wire at line 1 column 1"},
    };
    // A layout is called "struct Wire" in these messages, both at the top level and where a window
    // holds one, so the expected texts depend on that name.
    for (const auto& c : cases)
        expect_reads(c);
}

// The depth of the input drives the recursion here too, and 45 levels must end in an error message
// instead of exhausting the stack.
TEST(WorkspaceLayoutReading, WindowsNestedPastTheReadersDepthAreRefused) {
    const auto nested = workspace_tests::nested_windows_layout;
    auto deep = vorlinth_domain::json::read_document<WorkspaceLayout>(nested(45));
    ASSERT_FALSE(deep);
    EXPECT_TRUE(deep.error().message().starts_with("recursion limit exceeded")) << deep.error().message();

    auto shallow = vorlinth_domain::json::read_document<WorkspaceLayout>(nested(3));
    ASSERT_TRUE(shallow) << shallow.error().message();
    ASSERT_EQ(shallow->windows.size(), 1u);
    // The text nests three levels, yet the window's own layout comes back without windows. Reading
    // drops the inner ones, so one level is as deep as a finished layout goes.
    EXPECT_TRUE(shallow->windows[0].layout.windows.empty()) << "an extra window holds no windows";
}

}  // namespace
}  // namespace vorlinth_desktop_prefs::workspace
