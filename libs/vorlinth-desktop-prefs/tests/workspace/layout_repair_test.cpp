/*
 * Checks that sanitize() brings a damaged WorkspaceLayout into range, that writing one as JSON
 * applies the same repair, and that a valid layout survives a write and a read unchanged. The
 * first test is a table: each row damages a default layout, the loop repairs it, the row checks
 * the result, and a second repair must change nothing. The round trips lean on eq(), whose
 * handling of hosts and NaN has a test of its own. The later tests cover helpers around a layout:
 * filling pane slots, choosing the stops an arrangement uses, and parsing scene ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "vorlinth_desktop_prefs/workspace/arrangement_grid.hpp"
#include "vorlinth_desktop_prefs/workspace/layout.hpp"
#include "vorlinth_domain/json/document.hpp"
#include "workspace_fixtures.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

namespace json = vorlinth_domain::json;
using workspace_tests::test_id;

// A NaN fails every ordered comparison, so a repair made of range checks alone could let it
// through. That is why the cases feed it in apart from numbers that are merely too large or too
// small.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One row of the repair table: change receives a default layout and damages it, check sees it
// after a single sanitize(). The text in what goes into the trace, so a failure names its row.
struct RepairCase {
    const char* what;
    std::function<void(WorkspaceLayout&)> change;
    std::function<void(const WorkspaceLayout&)> check;
};

// Sets the id because sanitize() replaces a nil one and drops a repeated one; a window without it
// would not come back as the test made it.
Window window(const Uuid& id) {
    Window w;
    w.id = id;
    return w;
}

TEST(WorkspaceLayoutRepair, BringsEveryValueIntoRangeAndChangesNothingTheSecondTime) {
    const RepairCase cases[] = {
        {"stops that repeat, touch 0 or are not numbers are cleared",
         [](WorkspaceLayout& l) {
             // Stops must strictly increase, so an equal pair is already wrong. The list is
             // cleared as a whole, not trimmed to one 0.3.
             l.col_stops = {0.3f, 0.3f};
             // 0 and 1 are the outer edges and not valid stops. The good 0.5 beside them is lost
             // with the list, here and in the window's own layout below.
             l.row_stops = {0.0f, 0.5f};
             l.windows = {window(test_id(1))};
             l.windows[0].layout.col_stops = {0.5f, kNaN};
             l.windows[0].layout.row_stops = {0.5f, 1.0f};
         },
         [](const WorkspaceLayout& l) {
             EXPECT_TRUE(l.col_stops.empty() && l.row_stops.empty());
             EXPECT_TRUE(l.windows[0].layout.col_stops.empty() && l.windows[0].layout.row_stops.empty());
         }},
        {"increasing stops inside (0, 1) stay",
         [](WorkspaceLayout& l) {
             l.col_stops = {0.25f, 0.75f};
         },
         [](const WorkspaceLayout& l) {
             EXPECT_EQ(l.col_stops, (std::vector<float>{0.25f, 0.75f}));
         }},
        {"sizes are clamped, and 900 where they are not finite",
         [](WorkspaceLayout& l) {
             // Finite sizes move to the nearest bound: 100 rises to 320 and 10000 falls to 8192.
             l.size = {100, 10000};
             l.windows = {window(test_id(1)), window(test_id(2))};
             // An infinity is not treated as a very large or very small number: -inf becomes 900,
             // not the lower bound 320.
             l.windows[0].size = {kNaN, -kInf};
             // Each half is repaired alone, so the 8192 next to the infinity stays, being the
             // upper bound itself.
             l.windows[1].layout.size = {kInf, 8192};
         },
         [](const WorkspaceLayout& l) {
             EXPECT_EQ(l.size, (std::array<float, 2>{320, 8192}));
             EXPECT_EQ(l.windows[0].size, (std::array<float, 2>{900, 900}));
             EXPECT_EQ(l.windows[1].layout.size, (std::array<float, 2>{900, 8192}));
         }},
        {"fractions are clamped to [0.2, 0.8], and 0.5 where they are not numbers",
         [](WorkspaceLayout& l) {
             l.x = 0.05f;
             l.y = kNaN;
             // 0.95 is finite and clamps to 0.8, while the infinity next to it becomes 0.5 and not
             // the nearer bound.
             l.row_x = {0.95f, kInf};
             l.column_y = {-kInf, 0.5f};
         },
         [](const WorkspaceLayout& l) {
             EXPECT_EQ(l.x, 0.2f);
             EXPECT_EQ(l.y, 0.5f);
             EXPECT_EQ(l.row_x, (std::array<float, 2>{0.8f, 0.5f}));
             EXPECT_EQ(l.column_y, (std::array<float, 2>{0.5f, 0.5f}));
         }},
        {"a repeated window goes, a nil one gets a fresh id, nested windows go",
         [](WorkspaceLayout& l) {
             // The first window with an id wins and the later one goes. The nil id is replaced
             // instead of dropped, so three windows become two.
             l.windows = {window(test_id(1)), window(Uuid{}), window(test_id(1))};
             // Windows nest one level only. Ids 5 and 6 are valid and unique, yet both windows go
             // because of where they stand.
             l.windows[0].layout.windows = {window(test_id(5))};
             l.windows[0].layout.windows[0].layout.windows = {window(test_id(6))};
         },
         [](const WorkspaceLayout& l) {
             ASSERT_EQ(l.windows.size(), 2u);
             EXPECT_EQ(l.windows[0].id, test_id(1));
             EXPECT_TRUE(l.windows[0].layout.windows.empty());
             EXPECT_FALSE(l.windows[1].id.is_nil());
             // The fresh id differs from run to run, so its version is checked and not its value.
             // Once set it is no longer nil, which lets the second repair leave it alone.
             EXPECT_EQ(l.windows[1].id.version(), 4u);
         }},
        {"an empty area with a legacy host becomes that host's area",
         [](WorkspaceLayout& l) {
             // Area 2 has no pane, so the host moves in. Area 3 already holds a Local pane, which
             // wins over the host given for it.
             l.hosts[2] = test_id(7);
             l.hosts[3] = test_id(8);
             l.panes[3] = Pane{Pane::Kind::Local, {}};
         },
         [](const WorkspaceLayout& l) {
             EXPECT_EQ(l.panes[2], Pane::host(test_id(7)));
             EXPECT_EQ(l.panes[3].kind, Pane::Kind::Local);
         }},
        {"rules for slots past 8 go, the others keep their order",
         [](WorkspaceLayout& l) {
             // Slots count from 0, so 8 is the last of nine areas and still valid. Having 8 ahead
             // of 0 shows that the survivors are not sorted.
             for (std::uint64_t slot : {9u, 8u, 100u, 0u})
                 l.rules.push_back({test_id(static_cast<unsigned>(slot)), true, WorkspaceEvent::Connected, std::nullopt,
                                    std::nullopt, Uuid{}, slot});
         },
         [](const WorkspaceLayout& l) {
             ASSERT_EQ(l.rules.size(), 2u);
             EXPECT_EQ(l.rules[0].slot, 8u);
             EXPECT_EQ(l.rules[1].slot, 0u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WorkspaceLayout layout;
        c.change(layout);
        layout.sanitize();
        c.check(layout);
        // The copy is taken after the first repair, so any further change shows as a difference.
        // As eq() finds NaN unequal to itself, a NaN left in x would fail here too.
        WorkspaceLayout again = layout;
        again.sanitize();
        EXPECT_TRUE(again.eq(layout));
    }
}

// A float that is not finite would be written as null, which the boundary
// lists and "size" refuse when read: one NaN in a window size once cost every
// saved configuration and binding of "ui.json".
TEST(WorkspaceLayoutRepair, WhatIsWrittenIsTheRepairedLayoutSoItReadsBack) {
    WorkspaceLayout layout;
    layout.size = {kNaN, 640};
    layout.x = kInf;
    layout.row_x = {kNaN, 0.4f};
    layout.col_stops = {0.5f, kNaN};
    layout.windows = {window(test_id(1))};
    layout.windows[0].size = {kInf, kNaN};
    layout.windows[0].layout.size = {kNaN, kNaN};

    // The layout is written without a sanitize() call, so the repair has to happen on the way out.
    auto text = json::to_text(layout, json::Layout::Pretty);
    ASSERT_TRUE(text);
    const auto written = nlohmann::json::parse(*text);
    // Comparing the dumped text also catches a null, which would show up as [null,640.0].
    EXPECT_EQ(written["size"].dump(), "[900.0,640.0]");
    EXPECT_EQ(written["windows"][0]["layout"]["size"].dump(), "[900.0,900.0]");
    auto back = json::read_document<WorkspaceLayout>(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->size, (std::array<float, 2>{900, 640}));
    EXPECT_EQ(back->x, 0.5f);
    EXPECT_EQ(back->row_x, (std::array<float, 2>{0.5f, 0.4f}));
    EXPECT_TRUE(back->col_stops.empty());
    EXPECT_EQ(back->windows[0].size, (std::array<float, 2>{900, 900}));
    EXPECT_EQ(back->windows[0].layout.size, (std::array<float, 2>{900, 900}));

    // The route through a JSON value must repair in the same way as the route through text, hence
    // the comparison of both results at the end.
    auto value = json::to_value(layout);
    ASSERT_TRUE(value);
    auto from_value = json::from_value<WorkspaceLayout>(*value);
    ASSERT_TRUE(from_value) << from_value.error().message();
    EXPECT_TRUE(from_value->eq(*back));
}

TEST(WorkspaceLayoutRepair, ARepairedLayoutIsWrittenWithItsSeventeenKeysAndReadsBackEqual) {
    // All values set here are already in range, for example 0.3 within [0.2, 0.8] and three
    // increasing stops. Writing repairs, so a value that needed repair would come back different
    // and fail the final eq().
    WorkspaceLayout layout;
    layout.arrangement = Arrangement::Grid24;
    layout.x = 0.3f;
    layout.grid_adjust = GridAdjust::PerRow;
    layout.row_x = {0.25f, 0.75f};
    layout.enabled = false;
    layout.rules = {{test_id(1), true, WorkspaceEvent::Collection, test_id(2), std::nullopt, test_id(3), 4}};
    layout.monitor = {-1920, 540};
    layout.panes = {Pane::host(test_id(4)), Pane{Pane::Kind::Hacker, {}}, Pane::monitor(test_id(5))};
    // The written keys have no hosts entry, yet eq() compares hosts. It therefore has to come back
    // from the panes, and so names the same host as panes[0].
    layout.hosts[0] = test_id(4);
    layout.scenes[1] = SceneKind::MathKlein;
    layout.col_stops = {0.2f, 0.5f, 0.9f};
    layout.windows = {window(test_id(3))};
    layout.windows[0].layout.panes[0] = Pane{Pane::Kind::Fleet, {}};
    layout.windows[0].place = "10,20";
    layout.fullscreen = true;
    layout.place = "0,0,1:main";
    layout.size = {1280.5f, 720};

    auto text = json::to_text(layout, json::Layout::Compact);
    ASSERT_TRUE(text);
    // ordered_json keeps the keys as they stand in the text; plain nlohmann::json sorts them by
    // name and would hide a change of order.
    const auto written = nlohmann::ordered_json::parse(*text);
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"arrangement", "x", "grid_adjust", "row_x", "column_y", "enabled",
                                              "rules", "monitor", "y", "panes", "scenes", "col_stops", "row_stops",
                                              "windows", "fullscreen", "place", "size"}));
    // An absent group is written as null and not left out, so a rule always shows the same keys.
    EXPECT_EQ(written["rules"][0].dump(), R"({"id":")" + test_id(1).hyphenated() +
                                              R"(","enabled":true,"event":"Collection","host":")" +
                                              test_id(2).hyphenated() + R"(","group":null,"window":")" +
                                              test_id(3).hyphenated() + R"(","slot":4})");
    // Only three panes were set; the untouched areas are written too. A kind without an id becomes
    // a plain string, one with an id an object with a single key.
    EXPECT_EQ(written["panes"].size(), 9u);
    EXPECT_EQ(written["panes"][1], "Hacker");
    EXPECT_EQ(written["panes"][2].dump(), R"({"Monitor":")" + test_id(5).hyphenated() + R"("})");
    EXPECT_EQ(written["scenes"][1], "math-klein");
    EXPECT_EQ(written["scenes"][2], "deck");
    EXPECT_EQ(written["monitor"].dump(), "[-1920,540]");
    std::vector<std::string> window_keys;
    for (const auto& [key, value] : written["windows"][0].items())
        window_keys.push_back(key);
    EXPECT_EQ(window_keys, (std::vector<std::string>{"id", "layout", "place", "size", "fullscreen"}));

    auto back = json::read_document<WorkspaceLayout>(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_TRUE(back->eq(layout));
    // Writing the layout that was read must give the same text again, byte for byte.
    EXPECT_EQ(json::to_text(*back, json::Layout::Compact).value_or(""), *text);
}

TEST(WorkspaceLayoutRepair, EqualityComparesEveryFieldAndANaNDiffersFromItself) {
    WorkspaceLayout a;
    EXPECT_TRUE(a.eq(WorkspaceLayout{}));
    WorkspaceLayout b = a;
    b.hosts[4] = test_id(1);
    EXPECT_FALSE(a.eq(b)) << "hosts count";
    b = a;
    b.windows = {window(test_id(1))};
    WorkspaceLayout c = b;
    // The change sits two levels down, in a window's own layout, so eq() has to descend into the
    // windows.
    c.windows[0].layout.scenes[0] = SceneKind::Rain;
    EXPECT_FALSE(b.eq(c));
    b = a;
    b.x = kNaN;
    // Because of this, eq() can serve as a test for "unchanged" only on a layout that has been
    // repaired first.
    EXPECT_FALSE(b.eq(b));
    // A pane's id counts only where its kind has one.
    EXPECT_EQ((Pane{Pane::Kind::Local, test_id(1)}), (Pane{Pane::Kind::Local, {}}));
    EXPECT_NE(Pane::host(test_id(1)), Pane::host(test_id(2)));
}

TEST(WorkspaceLayoutRepair, WirePanesFillNineSlots) {
    std::vector<Pane> ten(10, Pane{Pane::Kind::Local, {}});
    // The tenth pane lies past the last slot and is dropped; it must not overwrite slot 8.
    ten[9] = Pane{Pane::Kind::Fleet, {}};
    AreaPanes slots = wire_panes_to_slots(ten);
    EXPECT_EQ(slots[8].kind, Pane::Kind::Local);
    EXPECT_EQ(wire_panes_to_slots({}), AreaPanes{});
    // A list that is too short fills the slots from the front, and the remaining ones are Empty.
    slots = wire_panes_to_slots(std::vector<Pane>{Pane::monitor(test_id(1))});
    EXPECT_EQ(slots[0], Pane::monitor(test_id(1)));
    EXPECT_EQ(slots[1].kind, Pane::Kind::Empty);
}

TEST(WorkspaceLayoutRepair, EffectiveStopsFallBackToTheArrangementsOwn) {
    WorkspaceLayout l;
    l.arrangement = Arrangement::Grid24;
    // Four columns need three inner stops, so these two are set aside for even quarters. Rows are
    // judged separately: two rows need one stop, and 0.4 is kept.
    l.col_stops = {0.5f, 0.6f};  // two stops for four columns
    l.row_stops = {0.4f};
    auto [cols, rows] = effective_stops(l);
    EXPECT_EQ(cols, (std::vector<float>{0.25f, 0.5f, 0.75f}));
    EXPECT_EQ(rows, (std::vector<float>{0.4f}));
    l.arrangement = Arrangement::CenterWide;
    l.col_stops = {0.1f, 0.2f};
    std::tie(cols, rows) = effective_stops(l);
    EXPECT_EQ(cols, (std::vector<float>{0.1f, 0.2f})) << "the right count keeps uneven stops";
    // A single row has no inner boundary, so an empty list is the right answer here.
    EXPECT_TRUE(rows.empty());
    l.arrangement = Arrangement::MainSide3;
    l.col_stops.clear();
    l.row_stops.clear();
    std::tie(cols, rows) = effective_stops(l);
    EXPECT_EQ(cols, (std::vector<float>{0.6f}));
    EXPECT_EQ(rows, (std::vector<float>{1.0f / 3.0f, 2.0f / 3.0f}));

    // Indexed by the number of the Arrangement value, so reordering the enum breaks this table.
    const std::size_t counts[] = {1, 2, 2, 4, 3, 3, 4, 3, 4, 6, 8, 9};
    for (std::size_t i = 0; i < std::size(counts); ++i)
        EXPECT_EQ(area_count(static_cast<Arrangement>(i)), counts[i]) << i;
    EXPECT_EQ(arrangement_grid(Arrangement::Grid33).columns, 3u);
    EXPECT_EQ(arrangement_grid(Arrangement::Columns4).rows, 1u);
}

TEST(WorkspaceLayoutRepair, SceneIdsMatchExactly) {
    EXPECT_EQ(parse_scene_id("space-black-hole"), SceneKind::SpaceBlackHole);
    EXPECT_EQ(parse_scene_id("math-pi"), SceneKind::MathPi);
    // Matching is case-sensitive, and text that matches no id gives Deck instead of an error.
    EXPECT_EQ(parse_scene_id("Rain"), SceneKind::Deck);
    EXPECT_EQ(parse_scene_id(""), SceneKind::Deck);
    EXPECT_EQ(vorlinth_domain::wire_name(SceneKind::SpaceMyth), "space-myth");
    // SpaceMyth has to stay the last kind: one added after it without moving this check fails
    // here.
    EXPECT_EQ(static_cast<std::size_t>(SceneKind::SpaceMyth) + 1, kSceneKindCount);
}

}  // namespace
}  // namespace vorlinth_desktop_prefs::workspace
