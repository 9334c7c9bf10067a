// The tool panel's rows: which sessions, hosts, dashboards and scenes a
// search keeps, the area they are already shown in, the sections and their
// open one, and the keyboard cursor.
#include "vorlinth_workspace/tool_panel_rows.hpp"

#include <gtest/gtest.h>

#include "vorlinth_i18n/ui_language.hpp"
#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace tool_panel_rows_test {

using testing::id;
using ws::Pane;
using ws::SceneKind;

// The interface language for one test, given back afterwards.
struct LanguageFor {
    // The old language is saved in the initialiser, before the body sets the new one. In the other
    // order the guard would give back its own language.
    explicit LanguageFor(vorlinth_i18n::UiLanguage language) : before(vorlinth_i18n::current_language()) {
        vorlinth_i18n::set_ui_language(language);
    }
    // Guards in one scope end in reverse order, so an English guard declared after a Korean one
    // first gives back Korean, and the Korean one then gives back what was set before the test.
    ~LanguageFor() { vorlinth_i18n::set_ui_language(before); }
    vorlinth_i18n::UiLanguage before;
};

// The host's other fields keep their defaults; id, name and address are what these tests set.
vorlinth_domain::Host host(unsigned n, std::string name, std::string address) {
    vorlinth_domain::Host h;
    h.id = id(n);
    h.name = std::move(name);
    h.address = std::move(address);
    return h;
}

// The target text is the same for all sessions made here, so a search for part of it finds them
// whatever their title. Its address ends in 7, which none of the hosts in these tests use, so a
// search by host address does not hit a session by accident.
OpenSessionEntry ssh_session(unsigned n, unsigned host_n, std::string title, std::uint8_t state = 1) {
    return {.id = id(n), .title = std::move(title), .target = "deploy@10.0.0.7:22", .host = id(host_n),
            .state = state, .local = false, .own_window = false};
}

// A workspace's areas: Grid23, six of them visible.
struct Areas {
    ws::TabSlots slots{};
    ws::AreaPanes panes{};
    ws::AreaScenes scenes{};
    std::size_t visible = 6;
    // Built from the fields as they are at the call, so tests ask for it again wherever they need
    // it after changing an area.
    AreaContents view() const { return {slots, panes, scenes, visible}; }
};

// Keeps the order of the rows, so one comparison checks both which rows are there and how they are
// sorted.
std::vector<std::string> labels(const std::vector<ToolPanelRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.label);
    return out;
}

// The two lists treat host 1 in opposite ways. Its open session removes it from the new
// connections but puts it among the monitors. Host 3 is a monitor through the recent list, and
// host 2 has neither, so it appears there only once a search finds it.
TEST(ToolPanelRows, AHostWithASessionIsNoNewConnectionButIsAMonitorEvenUnsearched) {
    const LanguageFor korean(vorlinth_i18n::UiLanguage::Ko);
    const std::vector hosts{host(1, "web", "10.0.0.1"), host(2, "db", "10.0.0.2"), host(3, "cache", "10.0.0.3")};
    const std::vector sessions{ssh_session(10, 1, "web")};
    const std::vector recent_hosts{id(3)};
    EXPECT_EQ(labels(new_connection_host_rows(hosts, "", sessions, {})), (std::vector<std::string>{"db", "cache"}));
    const Areas areas;
    EXPECT_EQ(labels(monitor_host_rows(hosts, "", sessions, recent_hosts, areas.view())),
              (std::vector<std::string>{"web", "cache"}))
        << "unsearched: only hosts with a session or connected lately";
    EXPECT_EQ(labels(monitor_host_rows(hosts, "d", sessions, recent_hosts, areas.view())),
              (std::vector<std::string>{"db"}))
        << "searched: every host whose name or address holds the text";
}

// Characters, not bytes: a cut never splits a Hangul syllable.
TEST(ToolPanelRows, TruncationCountsCharactersAndKeepsAnExactFit) {
    struct Case {
        std::string_view text;
        std::size_t max;
        std::string_view expected;
    };
    // The table holds string views, so these strings need names that outlive it. A temporary
    // written straight into a row would leave its view dangling.
    const std::string thirty_two(32, 'a');
    const std::string thirty_three(33, 'a');
    const std::string thirty_one_and_mark = std::string(31, 'a') + "\u2026";
    // The mark counts towards the limit: 33 letters cut to 32 become 31 letters and the mark, and
    // five syllables cut to four become three and the mark. With a limit of 0 a text that is not
    // empty still gives the mark, while an empty text stays empty.
    const Case cases[] = {
        {thirty_two, 32, thirty_two},
        {thirty_three, 32, thirty_one_and_mark},
        {"서버서버", 4, "서버서버"},
        {"서버서버서", 4, "서버서\u2026"},
        {"abc", 0, "\u2026"},
        {"", 0, ""},
        {"", 3, ""},
        {"ab", 1, "\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(truncate_chars(c.text, c.max), c.expected) << c.text << " " << c.max;
}

// Areas are numbered from 0 in the arrays and from 1 in the text, so slot 2 is shown as area 3 and
// pane 4 as area 5.
TEST(ToolPanelRows, TheAreaDetailNamesTheFirstVisibleAreaShowingTheThing) {
    const LanguageFor korean(vorlinth_i18n::UiLanguage::Ko);
    Areas areas;
    const std::vector sessions{ssh_session(10, 1, "web"), ssh_session(11, 2, "db")};
    // Three kinds of rows look in three places: sessions in the slots, monitored hosts in the
    // panes, and scenes in the scene list together with the pane kind.
    areas.slots[2] = id(10);
    areas.slots[7] = id(11);  // beyond the six visible areas
    areas.panes[4] = Pane::monitor(id(2));
    // A scene counts only where the pane is of kind Hacker. Area 1 has both and is reported as
    // area 2; area 3 has the scene but not the pane.
    areas.panes[1] = {Pane::Kind::Hacker, {}};
    areas.scenes[1] = SceneKind::Radar;
    areas.scenes[3] = SceneKind::Radar;  // not a scene area
    const auto session_rows = open_session_rows(sessions, "", areas.view(), {});
    ASSERT_EQ(session_rows.size(), 2u);
    EXPECT_EQ(session_rows[0].detail, "영역 3");
    EXPECT_EQ(session_rows[1].detail, "") << "an area that is not drawn does not count";
    const std::vector hosts{host(2, "db", "10.0.0.2")};
    // The search is empty, so host 2 is listed because of its open session, even though that
    // session's own area is hidden.
    EXPECT_EQ(monitor_host_rows(hosts, "", sessions, {}, areas.view()).at(0).detail, "영역 5");
    const std::array scenes{SceneKind::Deck, SceneKind::Radar};
    const auto scene_list = scene_rows(scenes, "", areas.view());
    EXPECT_EQ(scene_list.at(0).detail, "");
    EXPECT_EQ(scene_list.at(1).detail, "영역 2");
    // Details are written in the language set when the rows are built, so the rows are requested
    // again instead of reusing the Korean ones.
    const LanguageFor english(vorlinth_i18n::UiLanguage::En);
    EXPECT_EQ(open_session_rows(sessions, "", areas.view(), {}).at(0).detail,
              vorlinth_i18n::translate_current("영역") + " 3");
    EXPECT_NE(open_session_rows(sessions, "", areas.view(), {}).at(0).detail, "영역 3");
}

TEST(ToolPanelRows, SearchesMatchNamesAddressesTitlesAndTargetsInLowerCase) {
    const LanguageFor korean(vorlinth_i18n::UiLanguage::Ko);
    // The capital É is not ASCII, so lowering just A to Z would leave it unchanged and the search
    // for édge would fail.
    const auto web = host(1, "Web Front", "Édge.example.org");
    struct Case {
        std::string_view search;
        bool host_offered;
    };
    for (const Case& c : {Case{"web", true}, Case{"  WEB  ", true}, Case{"édge", true}, Case{"ÉDGE.EX", true},
                          Case{"10.0", false}, Case{"", true}}) {
        // The query is trimmed and lowered once here. The match functions are handed this prepared
        // form, so raw input has to go through this call first.
        const std::string query = tool_panel_query(c.search);
        // The session list is empty, so the host counts as unopened and the result depends on the
        // text alone.
        EXPECT_EQ(unopened_host_matches_query(query, {}, web), c.host_offered) << c.search;
    }
    OpenSessionEntry s = ssh_session(10, 1, "Prod Shell");
    EXPECT_TRUE(session_matches_query("prod", s));
    EXPECT_TRUE(session_matches_query("deploy@", s)) << "the target text";
    EXPECT_FALSE(session_matches_query("web", s));
    s.own_window = true;
    // An empty query otherwise lets a session through, so this result comes from the window flag
    // alone.
    EXPECT_FALSE(session_matches_query("", s)) << "a session in its own window is never listed";
    EXPECT_TRUE(scene_matches_query("레이더", SceneKind::Radar));
    EXPECT_FALSE(scene_matches_query("radar", SceneKind::Radar)) << "the shown name, not the id";
}

TEST(ToolPanelRows, SessionRowsCarryStateDotsKeysAndSystemIcons) {
    std::vector<OpenSessionEntry> sessions;
    for (std::uint8_t state = 0; state < 4; ++state)
        sessions.push_back(ssh_session(10 + state, 1, "s"));
    // The helper was called with its default state of 1, so the four different states are set
    // here.
    for (std::uint8_t state = 0; state < 4; ++state)
        sessions[state].state = state;
    // Host 2 has no entry in the systems below, which gives one row with an unknown system.
    sessions[1].host = id(2);
    OpenSessionEntry local{.id = id(20), .title = "PowerShell", .target = "pwsh", .host = std::nullopt, .state = 1,
                           .local = true, .own_window = false};
    sessions.push_back(local);
    const HostSystems systems{{id(1), 2}};
    const Areas areas;
    const RowIcon this_machine{RowIcon::Kind::System, 3};
    const auto rows = open_session_rows(sessions, "", areas.view(), systems, this_machine);
    ASSERT_EQ(rows.size(), 5u);
    // The dots stand in row order, for states 0, 1, 2, 3 and then the local shell. The shell has
    // state 1 and so shares dot 16 with the second row: the dot depends on the state, not on the
    // kind of session.
    const std::array<std::uint8_t, 5> dots{17, 16, 11, 18, 16};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].dot, dots[i]) << i;
    EXPECT_EQ(rows[0].key, RowKey{row_key::OpenSession{id(10)}});
    EXPECT_EQ(rows[0].icon, (RowIcon{RowIcon::Kind::System, 2}));
    EXPECT_EQ(rows[1].icon, RowIcon{}) << "a host whose system is unknown has no icon";
    EXPECT_EQ(rows[4].icon, this_machine) << "a local shell shows this machine's system";
}

// The kind is part of the comparison. A session, a new connection and a dashboard with the same id
// are three different keys, so a cursor on one does not light up another. The fleet overview
// carries nothing and matches by kind alone.
TEST(ToolPanelRows, RowKeysCompareByKindAndWhatTheKindCarries) {
    const std::vector<RowKey> listed{row_key::OpenSession{id(1)}, row_key::SceneChoice{SceneKind::Rain},
                                     row_key::SceneGroup{"수학"}, row_key::FleetOverview{}};
    struct Case {
        RowKey key;
        bool listed;
    };
    const Case cases[] = {
        {row_key::OpenSession{id(1)}, true},  {row_key::OpenSession{id(2)}, false},
        {row_key::NewHost{id(1)}, false},     {row_key::HostDashboard{id(1)}, false},
        {row_key::SceneChoice{SceneKind::Rain}, true}, {row_key::SceneChoice{SceneKind::Deck}, false},
        {row_key::SceneGroup{"수학"}, true},  {row_key::SceneGroup{"우주"}, false},
        {row_key::FleetOverview{}, true},     {row_key::LocalTerminal{}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(row_key_listed(cases[i].key, listed), cases[i].listed) << i;
}

// Host 1 has an open session and host 2 does not, so the sections differ: one host is left for a
// new connection and the other is monitored.
struct Sources {
    std::vector<OpenSessionEntry> sessions{ssh_session(10, 1, "web")};
    std::vector<vorlinth_domain::Host> hosts{host(1, "web", "10.0.0.1"), host(2, "db", "10.0.0.2")};
    std::vector<Uuid> recent_hosts{};
    HostSystems systems{};
    Areas areas{};
    RowIcon local_system{RowIcon::Kind::System, 3};
    ToolPanelSources view() const { return {sessions, hosts, recent_hosts, systems, areas.view(), local_system}; }
};

// Views are collected, not copies, so the text of the titles has to outlive the result.
std::vector<std::string_view> titles(const std::vector<ToolPanelSection>& sections) {
    std::vector<std::string_view> out;
    for (const auto& s : sections)
        out.push_back(s.title);
    return out;
}

TEST(ToolPanelSections, UnsearchedEverySectionWithItsRowsAndTheSceneGroups) {
    const LanguageFor korean(vorlinth_i18n::UiLanguage::Ko);
    const Sources sources;
    const auto sections = tool_panel_sections(sources.view(), "");
    ASSERT_EQ(titles(sections), (std::vector<std::string_view>{"열린 세션", "새로 연결", "모니터링", "연출"}));
    // The two terminals come before the hosts, and web is left out because it already has a
    // session.
    EXPECT_EQ(labels(sections[1].rows), (std::vector<std::string>{"로컬 터미널", "관리자 터미널", "db"}));
    EXPECT_EQ(sections[1].rows[0].icon, sources.local_system) << "the local terminal shows this machine's system";
    EXPECT_EQ(sections[1].rows[1].icon, (RowIcon{RowIcon::Kind::App, kAdminTerminalAppIcon}));
    EXPECT_EQ(labels(sections[2].rows), (std::vector<std::string>{"전체 현황", "web"}));
    const ToolPanelSection& scenes = sections[3];
    EXPECT_EQ(scenes.rows.size(), 43u + 3u) << "the 43 scenes under three subheadings";
    EXPECT_EQ(section_row_count(scenes), 43u) << "the subheadings are not counted";
    // The subheadings stand at rows 0, 16 and 40 of 46, which leaves groups of 15, 23 and 5
    // scenes. Together they are the 43 counted here, so the number of rows must not be used as the
    // number of scenes.
    EXPECT_EQ(scenes.rows[0].key, RowKey{row_key::SceneGroup{"해커"}});
    EXPECT_EQ(scenes.rows[16].key, RowKey{row_key::SceneGroup{"수학"}});
    EXPECT_EQ(scenes.rows[40].key, RowKey{row_key::SceneGroup{"우주"}});
    EXPECT_EQ(scenes.rows[41].key, RowKey{row_key::SceneChoice{SceneKind::SpaceBlackHole}});
    // Section 3 is the open one and the last argument says that no search is running, so the scene
    // section alone supplies the keys.
    const auto keys = navigable_rows(sections, 3, false);
    EXPECT_EQ(keys.size(), 43u);
    EXPECT_FALSE(row_key_listed(row_key::SceneGroup{"해커"}, keys)) << "the cursor skips subheadings";
}

TEST(ToolPanelSections, ASearchKeepsMatchingSectionsOnlyInTheShownLanguage) {
    Sources sources;
    {
        // The inner block ends this guard before the English one is created, so the two languages
        // do not nest.
        const LanguageFor korean(vorlinth_i18n::UiLanguage::Ko);
        const auto terminal = tool_panel_sections(sources.view(), tool_panel_query("터미널"));
        ASSERT_EQ(titles(terminal), (std::vector<std::string_view>{"새로 연결"}));
        // The two rows are the local and the administrator terminal. The host db does not match
        // and drops out of the section that stays.
        EXPECT_EQ(terminal[0].rows.size(), 2u);
        EXPECT_TRUE(tool_panel_sections(sources.view(), "zzz").empty()) << "no match hides every section";
        // The address belongs to db. Having no session, it is offered as a new connection, and a
        // search also lists it under monitoring although it was not connected lately.
        const auto by_address = tool_panel_sections(sources.view(), "10.0.0.2");
        EXPECT_EQ(titles(by_address), (std::vector<std::string_view>{"새로 연결", "모니터링"}));
    }
    const LanguageFor english(vorlinth_i18n::UiLanguage::En);
    EXPECT_TRUE(tool_panel_sections(sources.view(), "터미널").empty()) << "matched against the translated labels";
    // The query is taken from the translation itself, so the test does not depend on the English
    // wording. It is lowered like typed text before it is used.
    const std::string local = tool_panel_query(vorlinth_i18n::translate_current("로컬 터미널"));
    const auto found = tool_panel_sections(sources.view(), local);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rows.at(0).key, RowKey{row_key::LocalTerminal{}});
}

// Nothing stored and an empty string mean different things. Without a stored value the first
// section opens, while an empty string keeps them all closed. A title that no longer exists falls
// back to the first section.
TEST(ToolPanelSections, TheOpenSectionFollowsWhatWasStored) {
    const LanguageFor korean(vorlinth_i18n::UiLanguage::Ko);
    const Sources sources;
    const auto sections = tool_panel_sections(sources.view(), "");
    struct Case {
        std::optional<std::string> stored;
        std::optional<std::size_t> open;
    };
    const Case cases[] = {
        {std::nullopt, 0},          {std::string(), std::nullopt}, {std::string("모니터링"), 2},
        {std::string("사라진"), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(open_section(sections, c.stored), c.open) << c.stored.value_or("(none)");
    // With no sections there is no index to fall back to, even though the stored title is a known
    // one.
    EXPECT_EQ(open_section({}, std::string("모니터링")), std::nullopt);
    // While searching every section's rows are walked, the open one or not.
    EXPECT_EQ(navigable_rows(sections, std::nullopt, true).size(), 1u + 3u + 2u + 43u);
    // With no open section and no search, no rows are shown for the cursor to walk.
    EXPECT_TRUE(navigable_rows(sections, std::nullopt, false).empty());
}

// The cursor stops at both ends: up from the first row and down from the last return the same key.
// With both arrows pressed it moves one row down. A key that is not in the list comes back
// unchanged instead of jumping to some row.
TEST(ToolPanelCursor, ArrowsMoveWithoutWrappingAndDownWins) {
    const std::vector<RowKey> rows{row_key::LocalTerminal{}, row_key::AdminTerminal{}, row_key::NewHost{id(2)}};
    struct Case {
        RowKey from;
        bool down, up;
        RowKey to;
    };
    const Case cases[] = {
        {row_key::LocalTerminal{}, true, false, row_key::AdminTerminal{}},
        {row_key::AdminTerminal{}, false, true, row_key::LocalTerminal{}},
        {row_key::LocalTerminal{}, false, true, row_key::LocalTerminal{}},
        {row_key::NewHost{id(2)}, true, false, row_key::NewHost{id(2)}},
        {row_key::AdminTerminal{}, true, true, row_key::NewHost{id(2)}},
        {row_key::FleetOverview{}, true, false, row_key::FleetOverview{}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(moved_cursor(rows, cases[i].from, cases[i].down, cases[i].up), cases[i].to) << i;
}

// Width and height must both suffice, so a large value in one does not make up for the other: 900
// high with no width still leaves three columns disabled.
TEST(ToolPanelLayoutCells, TheRoomLeftForTheAreasEnablesTheLargerArrangements) {
    using ws::Arrangement;
    const auto enabled = [](Arrangement cell, Arrangement current, float w, float h) {
        return arrangement_cell_enabled(cell, current, w, h);
    };
    // 1000 x 400 left for the areas.
    for (Arrangement a : {Arrangement::Single, Arrangement::Grid, Arrangement::Columns3, Arrangement::CenterWide,
                          Arrangement::Grid23})
        EXPECT_TRUE(enabled(a, Arrangement::Single, 1000, 400)) << arrangement_label(a);
    for (Arrangement a : {Arrangement::Columns4, Arrangement::Grid24, Arrangement::MainSide3, Arrangement::Grid33})
        EXPECT_FALSE(enabled(a, Arrangement::Single, 1000, 400)) << arrangement_label(a);
    // The current arrangement stays enabled even with no room at all, so the choice in use is not
    // shown as unavailable.
    EXPECT_TRUE(enabled(Arrangement::Grid33, Arrangement::Grid33, 0, 0)) << "the current one always";
    EXPECT_FALSE(enabled(Arrangement::Columns3, Arrangement::Single, 0, 900));
    // At 1000 x 400 this arrangement was refused although the width was ample, so the height of
    // 400 was what it lacked. Exactly 640 x 480 is accepted.
    EXPECT_TRUE(enabled(Arrangement::MainSide3, Arrangement::Single, 640, 480)) << "the bounds are inclusive";
    const auto order = tool_panel_arrangements();
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order[3], Arrangement::MainSide) << "the main-side cell comes before the grid";
    EXPECT_EQ(arrangement_label(Arrangement::CenterWide), "1 : 2 : 1");
}

}  // namespace tool_panel_rows_test
}  // namespace vorlinth_workspace
