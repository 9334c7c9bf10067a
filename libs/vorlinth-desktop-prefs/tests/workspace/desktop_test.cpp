/*
 * Checks the stored desktop, meaning its spaces, tabs, groups, monitors and screen assignments, in
 * two stages. The reading tests feed JSON to Desktop and compare the value or the refusal message.
 * The repair tests build a Desktop in memory with broken references and call sanitize, or go
 * through a read, which ends with the same repair. Because of that, a reading case has to supply
 * the tabs, groups and layout windows its ids refer to, or the repair removes what the case wants
 * to see. Several tests finish by repairing or reading again, since a repaired desktop must not
 * change a second time.
 */
#include "vorlinth_desktop_prefs/workspace/desktop.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../record_reading.hpp"
#include "vorlinth_desktop_prefs/workspace/list_upkeep.hpp"
#include "workspace_fixtures.hpp"

namespace vorlinth_desktop_prefs::workspace {
namespace {

namespace json = vorlinth_domain::json;
using prefs_tests::expect_reads;
using prefs_tests::keys_of;
using prefs_tests::kHeldOnce;
using workspace_tests::q;
using workspace_tests::test_id;
using DesktopCase = prefs_tests::ReadCase<Desktop>;

// Builds a space object around a ready-made JSON list of tabs. The text in more lands just before
// the closing brace, so it has to start with a comma; callers use it to add "windows" or to repeat
// a key on purpose.
std::string space_json(unsigned id, const std::string& tabs, const std::string& more = "") {
    return R"({"id": )" + q(id) + R"(, "name": "S", "color": 0, "layout": {}, "tabs": )" + tabs + more + "}";
}

// The group goes in as raw JSON, which is why the default is the word null and a caller passes
// q(id), with its quotes, for a real group. The content is fixed to a local terminal.
std::string tab_json(unsigned id, const std::string& group = "null") {
    return R"({"id": )" + q(id) + R"(, "content": "Local", "group": )" + group + "}";
}

// The three inputs must read as a default Desktop, including the one that spells the Vault screen
// as a map with a null and adds an unknown key.
TEST(DesktopReading, AnEmptyObjectReadsAsTheEmptyDesktopAndWritesEveryKey) {
    const DesktopCase cases[] = {
        {"{}", [](const Desktop& d) { EXPECT_EQ(d, Desktop{}); }},
        {"[]", [](const Desktop& d) { EXPECT_EQ(d, Desktop{}); }},
        {R"({"selected": {"Vault": null}, "vault_page": null, "unknown": [1]})",
         [](const Desktop& d) { EXPECT_EQ(d, Desktop{}); }},
    };
    for (const auto& c : cases)
        expect_reads(c);

    // Comparing the complete compact text fixes the key order as well as the presence of empty
    // lists and of a null vault_page. Adding a field to Desktop means extending this string.
    auto text = json::to_text(Desktop{}, json::Layout::Compact);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"({"spaces":[],"tabs":[],"groups":[],"monitors":[],"selected":"Vault","vault_page":null,)"
                     R"("serial":false,"new_tab":false,"control_groups":[]})");
}

// The columns in the messages build on q(), which yields a quoted id of 38 characters. For the tab
// without content, 17 characters come before the id, the id ends at 55, and the closing brace
// where the missing key is reported stands at 56.
TEST(DesktopReading, ScreensTabsGroupsAndSpacesFollowTheirForms) {
    const DesktopCase cases[] = {
        {R"({"selected": {"Terminal": )" + q(1) + R"(}, "vault_page": "keychain", "serial": true, "new_tab": true,
             "monitors": [)" +
             q(5) + "]}",
         [](const Desktop& d) {
             // Terminal carries the id of its tab, so it must be written as a map. The bare string
             // "Terminal" is refused in the next case, unlike "Vault", which carries nothing.
             EXPECT_EQ(d.selected, (Screen{Screen::Kind::Terminal, test_id(1)}));
             EXPECT_EQ(d.vault_page, "keychain");
             EXPECT_TRUE(d.serial && d.new_tab);
             EXPECT_EQ(d.monitors, std::vector<Uuid>{test_id(5)});
         }},
        {R"({"selected": "Terminal"})", {}, "invalid type: unit variant, expected newtype variant at line 1 column 14"},
        {R"({"selected": "Apply"})",
         {},
         "unknown variant `Apply`, expected one of `Vault`, `Terminal`, `Workspace`, `Monitor`, `Sftp`, `Serial`, "
         "`NewTab` at line 1 column 14"},
        {R"({"serial": null})", {}, "invalid type: null, expected a boolean at line 1 column 12"},
        {R"({"tabs": [{"id": )" + q(1) + R"(, "content": {"Ssh": )" + q(2) + R"(}}, {"id": )" + q(3) +
             R"(, "content": "Local", "group": null}]})",
         [](const Desktop& d) {
             // The first tab omits "group" and the second writes null, and both mean no group.
             // That leniency belongs to the object form; a positional TabRef with two values is
             // refused because it needs three.
             ASSERT_EQ(d.tabs.size(), 2u);
             EXPECT_EQ(d.tabs[0].content, (TerminalRef{TerminalRef::Kind::Ssh, test_id(2)}));
             EXPECT_FALSE(d.tabs[0].group);
             EXPECT_EQ(d.tabs[1].content.kind, TerminalRef::Kind::Local);
         }},
        {R"({"tabs": [{"id": )" + q(1) + R"(, "content": "Ssh"}]})",
         {},
         "invalid type: unit variant, expected newtype variant at line 1 column 69"},
        {R"({"tabs": [{"id": )" + q(1) + "}]}", {}, "missing field `content` at line 1 column 56"},
        {R"({"tabs": [[)" + q(1) + R"(, "Local"]]})",
         {},
         "invalid length 2, expected struct TabRef with 3 elements at line 1 column 59"},
        {R"({"groups": [{"id": )" + q(1) + R"(, "name": "g", "color": 1}]})",
         {},
         "missing field `collapsed` at line 1 column 83"},
        {R"({"groups": [{"id": )" + q(1) + R"(, "name": "g", "color": 256, "collapsed": false}]})",
         {},
         "invalid value: integer `256`, expected u8 at line 1 column 82"},
        {R"({"groups": [{"id": )" + q(1) + R"(, "name": "g", "color": -1, "collapsed": false}]})",
         {},
         "invalid value: integer `-1`, expected u8 at line 1 column 82"},
        {R"({"spaces": [{"id": )" + q(1) + R"(, "name": "S", "color": 0, "layout": {}}]})",
         {},
         "missing field `tabs` at line 1 column 97"},
        {R"({"spaces": [)" + space_json(1, "[" + q(1) + ", null, " + q(2) + "]") + "], \"tabs\": [" + tab_json(1) +
             ", " + tab_json(2) + "]}",
         [](const Desktop& d) {
             ASSERT_EQ(d.spaces.size(), 1u);
             // A null holds its area open. Tab 2 stays in the third slot instead of sliding up
             // beside tab 1, and both ids also appear in "tabs" so that the repair leaves them
             // alone.
             EXPECT_EQ(d.spaces[0].tabs, (TabSlots{test_id(1), std::nullopt, test_id(2)}));
             EXPECT_TRUE(d.spaces[0].windows.empty());
         }},
        {R"({"spaces": [)" +
             space_json(1, "[null, null, null, null, null, null, null, null, " + q(1) + ", " + q(2) + ", null, " +
                               q(3) + "]") +
             "], \"tabs\": [" + tab_json(1) + ", " + tab_json(2) + "]}",
         [](const Desktop& d) {
             // The list has twelve entries for nine areas. Tab 1 is the ninth and stays at index
             // 8, while the later entries are dropped. They are still parsed, though: in the
             // following case a 5 in eleventh place fails the whole read.
             TabSlots ninth{};
             ninth[8] = test_id(1);
             EXPECT_EQ(d.spaces[0].tabs, ninth);
         }},
        {R"({"spaces": [)" + space_json(1, "[null, null, null, null, null, null, null, null, null, null, 5]") + "]}",
         {},
         "invalid type: integer `5`, expected a formatted UUID string at line 1 column 168"},
        {R"({"spaces": [[)" + q(1) + R"(, "S", 2, [], []]]})",
         [](const Desktop& d) {
             // Five values are enough for a positional space, since the sixth, its windows, may be
             // left off. With four the tabs are missing too, and the message then asks for 6
             // elements.
             ASSERT_EQ(d.spaces.size(), 1u);
             EXPECT_EQ(d.spaces[0].color, 2u);
         }},
        {R"({"spaces": [[)" + q(1) + R"(, "S", 2, []]]})",
         {},
         "invalid length 4, expected struct Space with 6 elements at line 1 column 64"},
        // Ids in any of their four text forms; keys of no field are skipped
        // unexamined.
        {R"({"tabs": [{"id": "{00000000-0000-4000-8000-000000000001}", "content": "Local", "foreign": {"x": [1, {}]}},
                      {"id": "urn:uuid:00000000-0000-4000-8000-000000000002",
                       "content": {"Ssh": "00000000000040008000000000000003"}, "group": "00000000000040008000000000000004"}],
             "groups": [{"id": "00000000-0000-4000-8000-000000000004", "name": "g", "color": 255, "collapsed": true,
                         "foreign": null}],
             "control_groups": [["Sftp", "{00000000-0000-4000-8000-000000000004}"]]})",
         [](const Desktop& d) {
             // The group survives the repair because the second tab and the SFTP assignment name
             // it, each with a different spelling of the same id.
             ASSERT_EQ(d.tabs.size(), 2u);
             EXPECT_EQ(d.tabs[0], (TabRef{test_id(1), {TerminalRef::Kind::Local, {}}, std::nullopt}));
             EXPECT_EQ(d.tabs[1], (TabRef{test_id(2), {TerminalRef::Kind::Ssh, test_id(3)}, test_id(4)}));
             // 255 reads as a u8; the repair folds it into the six colours.
             EXPECT_EQ(d.groups, (std::vector<TabGroup>{{test_id(4), "g", 255 % 6, true}}));
             EXPECT_EQ(d.control_groups, (std::vector<ControlGroup>{{{Screen::Kind::Sftp, {}}, test_id(4)}}));
         }},
        {R"({"groups": [{"id": )" + q(1) + R"(, "name": "g", "color": 2.5, "collapsed": false}]})",
         {},
         "invalid type: floating point `2.5`, expected u8 at line 1 column 82"},
        {R"({"groups": [{"collapsed": false, "color": 1}]})", {}, "missing field `id` at line 1 column 44"},
        {R"({"spaces": [{"id": )" + q(1) + R"(, "name": "S", "color": 0, "tabs": [)" + q(1) +
             R"(], "layout": {"windows": [{"id": )" + q(5) +
             R"(, "place": "", "size": [1, 2], "fullscreen": false, "layout": {}}]}, "windows": [[)" + q(5) +
             ", [null, " + q(2) + "]]]}], \"tabs\": [" + tab_json(1) + ", " + tab_json(2) + "]}",
         [](const Desktop& d) {
             // A space's windows are written as pairs of a window id and its tab slots. Window 5
             // is also listed in the layout, as it must be for the entry to outlast the repair,
             // and the null before tab 2 places that tab in the second area.
             ASSERT_EQ(d.spaces.size(), 1u);
             TabSlots second{};
             second[1] = test_id(2);
             EXPECT_EQ(d.spaces[0].windows, (std::vector<SpaceWindow>{{test_id(5), second}}));
         }},
        {R"({"spaces": [)" + space_json(1, "[]", R"(, "windows": [[)" + q(5) + "]]") + "]}",
         {},
         "invalid length 1, expected a tuple of size 2 at line 1 column 162"},
        {R"({"control_groups": [["Sftp"]]})", {}, "invalid length 1, expected a tuple of size 2 at line 1 column 28"},
        {R"({"groups": [], "groups": []})", {}, "duplicate field `groups` at line 1 column 16", std::string(kHeldOnce)},
        {R"([[], [], [], [], "Vault", null, false, false, [], 1])",
         {},
         "trailing characters at line 1 column 51",
         "invalid length 10, expected fewer elements in array"},
    };
    for (const auto& c : cases)
        expect_reads(c);
}

// Layouts hold windows that hold layouts, so the input sets the depth of the recursion. The reader
// has to stop with an error, and the limit must also apply when the layout sits inside a space.
TEST(DesktopReading, ASpaceLayoutNestedPastTheReadersDepthIsRefused) {
    const auto desktop_with = [](const std::string& layout) {
        return R"({"spaces": [{"id": )" + q(1) + R"(, "name": "S", "color": 0, "tabs": [], "layout": )" + layout +
               "}]}";
    };
    auto deep = json::read_document<Desktop>(desktop_with(workspace_tests::nested_windows_layout(45)));
    ASSERT_FALSE(deep);
    EXPECT_TRUE(deep.error().message().starts_with("recursion limit exceeded")) << deep.error().message();

    // The counterpart with three levels shows that the refusal above comes from the depth and not
    // from the shape of the generated text.
    auto shallow = json::read_document<Desktop>(desktop_with(workspace_tests::nested_windows_layout(3)));
    ASSERT_TRUE(shallow) << shallow.error().message();
    ASSERT_EQ(shallow->spaces.size(), 1u);
    EXPECT_EQ(shallow->spaces[0].layout.windows.size(), 1u);
}

// Each list is filled past its limit, with unusable entries near the front, to show that those do
// not use up places in the limit.
TEST(DesktopRepair, KeepsTheFirstOfEachIdWithinTheLimits) {
    Desktop d;
    for (unsigned i = 1; i <= 40; ++i)
        d.spaces.push_back({test_id(i), "S", 0, {}, {}, {}});
    // The nil id goes to index 1 and the repeat of space 1 to index 2. Neither counts, so the 32
    // that stay are ids 1 to 32. If the list were cut before the bad entries were removed, it
    // would end at 30.
    d.spaces.insert(d.spaces.begin() + 1, Space{Uuid{}, "nil", 0, {}, {}, {}});
    d.spaces.insert(d.spaces.begin() + 2, Space{test_id(1), "again", 0, {}, {}, {}});
    for (unsigned i = 1; i <= 300; ++i)
        d.tabs.push_back({test_id(1000 + i), {}, std::nullopt});
    // Seventy groups, each named by one tab so that none is dropped for lack of members. What
    // removes the last six is the limit alone.
    for (unsigned i = 1; i <= 70; ++i) {
        d.groups.push_back({test_id(2000 + i), "G", 200, false});
        d.tabs[i - 1].group = test_id(2000 + i);
    }
    // Put in front, this tab becomes the first with id 1001, and the local one built by the loop
    // is now the repeat that goes. It names the same group 2001, so that group keeps its member.
    d.tabs.insert(d.tabs.begin(), TabRef{test_id(1001), {TerminalRef::Kind::Ssh, test_id(9)}, test_id(2001)});
    d.sanitize();

    ASSERT_EQ(d.spaces.size(), kMaxSpaces);
    EXPECT_EQ(d.spaces[0].id, test_id(1));
    EXPECT_EQ(d.spaces[1].id, test_id(2));
    EXPECT_EQ(d.spaces.back().id, test_id(32));
    ASSERT_EQ(d.tabs.size(), kMaxTabs);
    EXPECT_EQ(d.tabs[0].content.kind, TerminalRef::Kind::Ssh) << "the first of two tabs with one id stays";
    ASSERT_EQ(d.groups.size(), kMaxTabGroups);
    // Colours are folded by remainder and not clamped: 200 is 33 times 6 plus 2, so it becomes 2.
    EXPECT_EQ(d.groups[0].color, 2u);
    // With the repeat gone, index 63 is again tab 1064 with group 2064. The next tab named group
    // 2065, which was cut, so the tab stays and loses just its group.
    EXPECT_EQ(d.tabs[63].group, test_id(2064));
    EXPECT_EQ(d.tabs[64].group, std::nullopt) << "its group was past the 64th";
}

// One desktop holds many kinds of dangling reference at once, because the repairs depend on one
// another: a tab or an assignment that goes can leave a group without members.
TEST(DesktopRepair, GroupsControlGroupsAndAreaTabsNameWhatExists) {
    const Uuid host = test_id(50);
    Desktop d;
    // What becomes of a group depends on who names it after the repair. Groups 1 and 2 have tabs,
    // 3 is named by a tab beyond the limit, 4 by screens that stay, and 5 by assignments that do
    // not.
    d.groups = {{test_id(1), std::string(50, 'x'), 7, false},
                {test_id(2), " \t ", 0, true},
                {test_id(3), "only tab fell off", 0, false},
                {test_id(4), "only a screen", 0, false},
                {test_id(5), "nothing", 0, false}};
    for (unsigned i = 1; i <= 257; ++i)
        d.tabs.push_back({test_id(100 + i), {}, i == 1 ? std::optional(test_id(1)) : std::nullopt});
    d.tabs[1].group = test_id(2);
    d.tabs[2].group = test_id(99);   // no such group
    d.tabs[256].group = test_id(3);  // the 257th tab
    d.monitors = {host, test_id(51), host};
    // Three entries name group 5 and fail for different reasons: the vault takes no group, monitor
    // 52 is not open, and SFTP already has an entry. The last one points to group 99, which does
    // not exist.
    d.control_groups = {{{Screen::Kind::Vault, {}}, test_id(5)},     {{Screen::Kind::Monitor, test_id(52)}, test_id(5)},
                        {{Screen::Kind::Sftp, {}}, test_id(4)},      {{Screen::Kind::Sftp, {}}, test_id(5)},
                        {{Screen::Kind::Monitor, host}, test_id(4)}, {{Screen::Kind::Serial, {}}, test_id(99)}};
    Space first{test_id(10), "\x01 작업 공간 1\x7f", 13, {}, {}, {}};
    first.tabs[0] = test_id(101);
    first.tabs[1] = test_id(999);  // no such tab
    first.layout.windows = {Window{test_id(20), {}, "", {1000, 700}, false}};
    // Window 20 repeats tab 101, which already stands in the main area of this space, and window
    // 21 is not in the layout.
    first.windows = {{test_id(20), {test_id(102), test_id(101)}}, {test_id(21), {test_id(103)}}};
    // Tab 101 is claimed again here after the first space took it. The earlier space wins, so the
    // order in which spaces are repaired matters.
    Space second{test_id(11), "", 6, {}, {}, {}};
    second.tabs[0] = test_id(101);
    second.tabs[4] = test_id(104);
    d.spaces = {first, second};
    d.selected = {Screen::Kind::Workspace, test_id(77)};
    d.vault_page = "nowhere";
    d.sanitize();

    ASSERT_EQ(d.groups.size(), 3u);
    EXPECT_EQ(d.groups[0].name, std::string(40, 'x'));
    EXPECT_EQ(d.groups[0].color, 1u);
    EXPECT_EQ(d.groups[1].name, "Group");
    EXPECT_EQ(d.groups[2].id, test_id(4)) << "a group named only by a control group stays";
    EXPECT_FALSE(d.tabs[2].group);
    EXPECT_EQ(d.control_groups, (std::vector<ControlGroup>{{{Screen::Kind::Sftp, {}}, test_id(4)},
                                                           {{Screen::Kind::Monitor, host}, test_id(4)}}));
    EXPECT_EQ(d.monitors, (std::vector<Uuid>{host, test_id(51)}));

    EXPECT_EQ(d.spaces[0].name, "작업 공간 1");
    EXPECT_EQ(d.spaces[0].color, 1u);
    EXPECT_EQ(d.spaces[0].tabs, (TabSlots{test_id(101)}));
    ASSERT_EQ(d.spaces[0].windows.size(), 1u) << "the entry of a window the layout lacks goes";
    // The slot that held 101 is emptied, and 102 stays where it was.
    EXPECT_EQ(d.spaces[0].windows[0].tabs, (TabSlots{test_id(102)})) << "101 already stands in area 0";
    EXPECT_EQ(d.spaces[1].name, "Workspace");
    EXPECT_EQ(d.spaces[1].color, 0u);
    TabSlots fifth{};
    // Losing the tab in area 0 must not shift the others, so 104 is expected at index 4 still.
    fifth[4] = test_id(104);
    EXPECT_EQ(d.spaces[1].tabs, fifth);
    // The repair does not touch the selected screen or the vault page, even when they name nothing
    // that exists. Code that uses them after a read has to cope with that.
    EXPECT_EQ(d.selected, (Screen{Screen::Kind::Workspace, test_id(77)}));
    EXPECT_EQ(d.vault_page, "nowhere");

    // A second repair must find nothing left to do. A new repair step that creates work for an
    // earlier one would show up here.
    Desktop again = d;
    again.sanitize();
    EXPECT_TRUE(again.eq(d));
}

// The repair prunes the tabs' screen assignments before it drops the
// groups left without members. The other way round, a group named only by
// an assignment that the prune then drops outlives the first repair and goes
// at the second: a repaired desktop written and read again (reading ends
// with the repair) would not compare equal.
TEST(DesktopRepair, AGroupNamedOnlyByAPrunedScreenAssignmentGoesInTheFirstRepair) {
    const Uuid host = test_id(50);
    const Uuid kept = test_id(1);
    const Uuid named_only_there = test_id(2);
    // The screens differ in why their assignment is dropped, and the outcome for the group has to
    // be the same.
    struct Case {
        Screen screen;
        const char* what;
    };
    const Case cases[] = {
        {{Screen::Kind::Vault, {}}, "the vault tab takes no group"},
        {{Screen::Kind::Monitor, test_id(52)}, "a monitor tab that is not open"},
        {{Screen::Kind::Sftp, {}}, "a second entry for the SFTP tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desktop d;
        d.groups = {{kept, "kept", 0, false}, {named_only_there, "only there", 1, false}};
        d.tabs = {{test_id(100), {}, kept}};
        d.monitors = {host};
        // The SFTP entry for the kept group comes first. In the third case that makes the other
        // SFTP entry the repeat, which is the one pruned.
        d.control_groups = {{{Screen::Kind::Sftp, {}}, kept}, {c.screen, named_only_there}};

        // Members counted first, then the assignments pruned: the group
        // survives one pass without a member and goes at the next.
        const auto members_then_prune = [](Desktop& x) {
            // A fresh list for each pass: screens noted in an earlier pass must not make valid
            // entries look like repeats.
            std::vector<Screen> seen;
            drop_orphan_tab_groups(x.groups, x.tabs, x.control_groups);
            prune_screen_group_assignments(x.control_groups, x.groups, x.monitors, seen);
        };
        // The wrong order runs on copies, so d still has its stray assignment when it is written
        // out below.
        Desktop once = d;
        members_then_prune(once);
        Desktop twice = once;
        members_then_prune(twice);
        EXPECT_EQ(once.groups.size(), 2u);
        EXPECT_EQ(twice.groups.size(), 1u);
        EXPECT_FALSE(twice.eq(once));

        // The repair as it is: read, repaired, written, read and repaired
        // again, it compares equal.
        auto text = json::to_text(d, json::Layout::Compact);
        ASSERT_TRUE(text);
        auto read = json::read_document<Desktop>(*text);
        ASSERT_TRUE(read) << read.error().message();
        ASSERT_EQ(read->groups.size(), 1u);
        EXPECT_EQ(read->groups[0].id, kept);
        EXPECT_EQ(read->control_groups, (std::vector<ControlGroup>{{{Screen::Kind::Sftp, {}}, kept}}));
        auto written = json::to_text(*read, json::Layout::Compact);
        ASSERT_TRUE(written);
        auto back = json::read_document<Desktop>(*written);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_TRUE(back->eq(*read));
    }
}

// Control characters and outer white space are removed, the length is limited to forty, and a name
// with nothing left takes the fallback given by the caller.
TEST(DesktopRepair, NamesLoseControlsAndKeepFortyCharactersTrimmed) {
    EXPECT_EQ(clean_name("  Ops\n", "Group"), "Ops");
    EXPECT_EQ(clean_name("\x01 a \x02", "Group"), "a");
    EXPECT_EQ(clean_name("", "Workspace"), "Workspace");
    EXPECT_EQ(clean_name("\xc2\x85\xc2\xa0", "Group"), "Group");  // U+0085 is a control, U+00A0 white space
    // The input has 41 characters. Cutting it to 40 leaves the 39 letters and a trailing space, so
    // the trim has to happen after the cut as well for 39 to come out.
    EXPECT_EQ(clean_name(std::string(39, 'a') + " b", "Group"), std::string(39, 'a'));
    std::string hangul;
    // Each syllable takes three bytes in UTF-8. The limit counts characters, so 40 of the 45 stay,
    // which is 120 bytes; a limit in bytes would cut the name short and could split a syllable.
    for (int i = 0; i < 45; ++i)
        hangul += "가";
    EXPECT_EQ(clean_name(hangul, "Group"), hangul.substr(0, 40 * 3));
}

// A repeated key is an error of form and stops the read, while a value out of range is accepted
// and then mended.
TEST(DesktopRepair, ReadingEndsWithTheRepairAndWhatIsWrittenReadsBackEqual) {
    const std::string text = R"({"spaces": [)" + space_json(1, "[" + q(7) + "]", R"(, "color": 200)") +
                             R"(], "tabs": [)" + tab_json(7, q(8)) + R"(], "groups": [{"id": )" + q(8) +
                             R"(, "name": "  g  ", "color": 13, "collapsed": true}]})";
    // "color" twice in the space is refused; once, it is repaired.
    auto refused = json::read_document<Desktop>(text);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().message().starts_with("duplicate field `color`")) << refused.error().message();

    const std::string once = R"({"spaces": [{"id": )" + q(1) + R"(, "name": "S", "color": 200, "layout": {"x": 0},
        "tabs": [)" + q(7) + R"(]}], "tabs": [)" +
                             tab_json(7, q(8)) + R"(], "groups": [{"id": )" + q(8) +
                             R"(, "name": "  g  ", "color": 13, "collapsed": true}]})";
    auto read = json::read_document<Desktop>(once);
    ASSERT_TRUE(read) << read.error().message();
    // The numbers follow the repair rules: 200 leaves 2 when divided by 6, 13 leaves 1, and a
    // split at 0 is raised to the lower bound of 0.2.
    EXPECT_EQ(read->spaces[0].color, 2u);
    EXPECT_EQ(read->spaces[0].layout.x, 0.2f);
    EXPECT_EQ(read->groups[0].name, "g");
    EXPECT_EQ(read->groups[0].color, 1u);

    auto written = json::to_text(*read, json::Layout::Pretty);
    ASSERT_TRUE(written);
    auto back = json::read_document<Desktop>(*written);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_TRUE(back->eq(*read));
    // The ordered variant of the JSON type is needed here, as the default one sorts its keys and
    // would hide a change in the written order.
    const auto value = nlohmann::ordered_json::parse(*written);
    EXPECT_EQ(keys_of(value["spaces"][0]),
              (std::vector<std::string>{"id", "name", "color", "layout", "tabs", "windows"}));
    // One tab was given, but the nine slots are written out with nulls for the empty areas, so
    // that positions survive the next read. "windows" appears too, although the input had none.
    EXPECT_EQ(value["spaces"][0]["tabs"].size(), 9u);
    EXPECT_EQ(keys_of(value["tabs"][0]), (std::vector<std::string>{"id", "content", "group"}));
    EXPECT_EQ(keys_of(value["groups"][0]), (std::vector<std::string>{"id", "name", "color", "collapsed"}));
}

}  // namespace
}  // namespace vorlinth_desktop_prefs::workspace
