// The workspace exchange file: what it is written as, what the reader
// refuses and with which text, and that an import never arrives armed.
#include "vorlinth_workspace/workspace_file.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "workspace_test_ids.hpp"

namespace vorlinth_workspace {
namespace workspace_file_test {

using testing::id;

// The rule comes out enabled, so a test that reads it back can tell whether the import switched it
// off. Rule id and host id both follow from n: rule(2, 3) has id(2), waits for host id(102) and
// points at slot 3.
ws::PlacementRule rule(unsigned n, std::uint64_t slot = 0) {
    return {.id = id(n), .enabled = true, .event = ws::WorkspaceEvent::Connected, .host = id(n + 100),
            .group = {}, .window = {}, .slot = slot};
}

// A layout with armed rules of its own and in an extra window.
ws::WorkspaceLayout armed_layout() {
    ws::WorkspaceLayout layout;
    layout.arrangement = ws::Arrangement::Grid;
    // The views keep each Host pane's host beside it, as reading does.
    layout.panes[0] = ws::Pane::host(id(200));
    layout.hosts[0] = id(200);
    layout.panes[1] = ws::Pane::monitor(id(201));
    layout.rules = {rule(1), rule(2, 3)};
    ws::Window window{.id = id(50), .layout = {}, .place = "right", .size = {800, 600}, .fullscreen = false};
    // A second rule list one level down: switching off the layout's own rules is not enough, the
    // import has to go into each window too.
    window.layout.rules = {rule(3, 1)};
    window.layout.panes[2] = ws::Pane::host(id(202));
    window.layout.hosts[2] = id(202);
    layout.windows.push_back(window);
    // The round trip compares with ==, so the layout is sanitized before it is exported and stands
    // in its settled form on both sides.
    layout.sanitize();
    return layout;
}

// A desktop whose one space has armed rules, also in its window's layout.
ws::Desktop armed_desktop() {
    // The space reuses armed_layout(), which lets the round trip hold it against the same expected
    // value as the top-level layout.
    ws::Desktop desktop;
    ws::Space space{.id = id(60), .name = "Ops", .color = 1, .layout = armed_layout(), .tabs = {}, .windows = {}};
    desktop.spaces.push_back(space);
    desktop.sanitize();
    return desktop;
}

std::string exported(std::string_view name, const ws::WorkspaceLayout& layout,
                     const std::optional<ws::Desktop>& desktop = std::nullopt) {
    auto text = export_workspace_file(name, layout, desktop);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to give. After a failed export the test is marked as failed and goes on with an empty
    // string.
    EXPECT_TRUE(text) << text.error();
    return text.value_or("");
}

// The exported file changed as a parsed tree (its keys then in byte order,
// which the reader does not mind).
std::string edited(const std::string& text, const std::function<void(nlohmann::json&)>& edit) {
    // parse throws on text that is not JSON, so this is for files that start out valid. The tree
    // is a fresh copy, and the caller's text stays unchanged for the next edit.
    nlohmann::json tree = nlohmann::json::parse(text);
    edit(tree);
    return tree.dump();
}

TEST(WorkspaceFileWrite, FourKeysOnTheirOwnLinesIndentedByTwoAndNoFinalLineBreak) {
    // The start and end are compared as raw text, since key order, indentation and the missing
    // final line break are all lost once the file is parsed. Without a desktop the key is still
    // written, as null.
    const std::string text = exported("Night shift", ws::WorkspaceLayout{});
    EXPECT_TRUE(text.starts_with("{\n  \"version\": 2,\n  \"name\": \"Night shift\",\n  \"layout\": {\n    \""))
        << text;
    EXPECT_TRUE(text.ends_with("\n  \"desktop\": null\n}")) << text;
    const nlohmann::json tree = nlohmann::json::parse(text);
    // The two text checks leave the middle open; the count shows that no fifth key hides there.
    EXPECT_EQ(tree.size(), 4u);
}

TEST(WorkspaceFileRead, ExportThenImportGivesTheSameLayoutAndDesktopWithEveryRuleOff) {
    const ws::WorkspaceLayout layout = armed_layout();
    const ws::Desktop desktop = armed_desktop();
    const std::string text = exported("Workspace", layout, desktop);
    // Both version numbers are put on the same content, so 1 and 2 must be accepted and read to
    // the same result.
    for (int version : {1, 2}) {
        const std::string file = edited(text, [&](nlohmann::json& tree) { tree["version"] = version; });
        auto read = parse_workspace_file(file);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->name, "Workspace");
        // The expected value is the exported layout with just the rule switches changed. Anything
        // else the import altered or dropped, such as a slot, a host or the window's place, makes
        // the comparison fail.
        ws::WorkspaceLayout expected = layout;
        for (auto& r : expected.rules)
            r.enabled = false;
        for (auto& r : expected.windows[0].layout.rules)
            r.enabled = false;
        EXPECT_EQ(read->layout, expected) << "version " << version;
        ASSERT_TRUE(read->desktop);
        // An ASSERT, since the next line indexes the first space and must not be reached with an
        // empty list.
        ASSERT_EQ(read->desktop->spaces.size(), 1u);
        const ws::WorkspaceLayout& space = read->desktop->spaces[0].layout;
        EXPECT_EQ(space, expected) << "version " << version;
        EXPECT_TRUE(space.enabled) << "only the rules are switched off, not the layout";
    }
}

TEST(WorkspaceFileRead, TheSizeLimitIsCheckedBeforeAnyReading) {
    std::string text = exported("Workspace", ws::WorkspaceLayout{});
    // resize pads the short export with spaces up to the limit itself, which shows that the limit
    // is inclusive; the one space added below makes the file too large.
    text.resize(kWorkspaceFileMaxBytes, ' ');
    EXPECT_TRUE(parse_workspace_file(text)) << "exactly 1 MiB, trailing white space allowed";
    text.push_back(' ');
    EXPECT_EQ(parse_workspace_file(text).error(), kWorkspaceFileTooLarge);
    // Not JSON at all: still the size, as nothing was read.
    EXPECT_EQ(parse_workspace_file(std::string(kWorkspaceFileMaxBytes + 1, '#')).error(), kWorkspaceFileTooLarge);
}

TEST(WorkspaceFileRead, EachRefusalGivesItsOwnText) {
    const std::string base = exported("Workspace", ws::WorkspaceLayout{});
    // Each call edits a new copy of base, a file that is accepted as it stands, so a refusal comes
    // from that one change and edits do not add up from case to case.
    const auto with = [&](const std::function<void(nlohmann::json&)>& edit) { return edited(base, edit); };
    // Not sanitized on purpose: the surplus window has to reach the file for the reader to refuse
    // it. The ids differ, so the number of windows is what stands out.
    ws::WorkspaceLayout many = ws::WorkspaceLayout{};
    for (unsigned n = 1; n <= 33; ++n)
        many.windows.push_back({.id = id(n), .layout = {}, .place = "", .size = {900, 900}, .fullscreen = false});
    // Dropping the last of the 33 gives the largest accepted number, so the two cases sit on
    // either side of the limit.
    ws::WorkspaceLayout thirty_two = many;
    thirty_two.windows.pop_back();
    ws::WorkspaceLayout rules;
    for (unsigned n = 1; n <= 257; ++n)
        rules.rules.push_back(rule(n));
    const std::string one_window = exported("Workspace", thirty_two);
    // The second window is copied into the first one's layout. The outer list stays at 32, which
    // is accepted, so the refusal can only be about the nesting.
    const std::string nested = edited(one_window, [](nlohmann::json& tree) {
        tree["layout"]["windows"][0]["layout"]["windows"] = nlohmann::json::array({tree["layout"]["windows"][1]});
    });
    // The counterpart to nested: an inner window list is refused for what it holds, not for being
    // there.
    const std::string empty_nested = edited(one_window, [](nlohmann::json& tree) {
        tree["layout"]["windows"][0]["layout"]["windows"] = nlohmann::json::array();
    });
    const std::string korean40 = [] {
        std::string s;
        // Each syllable takes three bytes in UTF-8, so a limit of 40 counted in bytes would refuse
        // this name.
        for (int i = 0; i < 40; ++i)
            s += "가";
        return s;
    }();
    struct Case {
        std::string text;
        std::string error;  // empty: accepted; else the message or, ending in "*", its start
        const char* what;
    };
    // Messages with a star are compared by their start, the reader's own constants in full. The
    // repeated key is written out as raw text because a parsed JSON object cannot hold the same
    // key twice.
    const std::vector<Case> cases{
        {base + " x", "trailing characters*", "content after the object"},
        {with([](auto& t) { t["theme"] = 1; }), "unknown field `theme`, expected one of `version`, `name`, "
                                                "`layout`, `desktop`*",
         "a fifth top-level key"},
        {with([](auto& t) { t["layout"]["colour"] = 1; }), "", "an unknown key inside the layout"},
        {R"({"version": 2, "name": "a", "name": "b", "layout": {}})", "duplicate field `name`*", "a repeated key"},
        {R"({"version": 2, "name": "a"})", "missing field `layout`*", "no layout"},
        {R"({"version": 2, "name": "a", "layout": {}})", "", "no desktop at all"},
        {with([](auto& t) { t["version"] = "2"; }), "invalid type: string \"2\", expected u32*",
         "the version as text"},
        {with([](auto& t) { t["version"] = 3; }), std::string(kWorkspaceFileVersion), "version 3"},
        {with([](auto& t) { t["version"] = 0; }), std::string(kWorkspaceFileVersion), "version 0"},
        {exported("Workspace", many), std::string(kWorkspaceFileStructure), "33 windows"},
        {one_window, "", "32 windows"},
        {nested, std::string(kWorkspaceFileStructure), "a window whose layout holds a window"},
        {empty_nested, "", "a window with an empty window list"},
        {exported("Workspace", rules), std::string(kWorkspaceFileStructure), "257 rules"},
        {with([](auto& t) { t["layout"]["windows"] = 5; }), "invalid type: integer `5`, expected a sequence*",
         "windows that are not a list pass the structure check and fail the record"},
        {with([](auto& t) { t["name"] = ""; }), std::string(kWorkspaceFileName), "an empty name"},
        {with([](auto& t) { t["name"] = "   "; }), std::string(kWorkspaceFileName), "a name of spaces"},
        {with([](auto& t) { t["name"] = "a\tb"; }), std::string(kWorkspaceFileName), "a tab in the name"},
        {with([](auto& t) { t["name"] = "a\u0085b"; }), std::string(kWorkspaceFileName), "a C1 control"},
        {with([&](auto& t) { t["name"] = korean40 + "가"; }), std::string(kWorkspaceFileName), "41 characters"},
        {with([&](auto& t) { t["name"] = korean40; }), "", "40 Hangul syllables (120 bytes)"},
        {with([&](auto& t) { t["name"] = " " + std::string(39, 'x') + " "; }), std::string(kWorkspaceFileName),
         "41 characters with the spaces around"},
        {"", "EOF while parsing a value*", "an empty file"},
    };
    for (const Case& c : cases) {
        const auto read = parse_workspace_file(c.text);
        if (c.error.empty()) {
            EXPECT_TRUE(read) << c.what << ": " << read.error();
        } else if (c.error.ends_with('*')) {
            // error() may be read only when there is no value, so an unexpected success has to
            // stop here. ASSERT leaves the whole test, and the cases after it do not run.
            ASSERT_FALSE(read) << c.what;
            // The star is cut off before comparing: "trailing characters*" has 20 characters, of
            // which the first 19 must match.
            EXPECT_TRUE(read.error().starts_with(c.error.substr(0, c.error.size() - 1)))
                << c.what << ": " << read.error();
        } else {
            ASSERT_FALSE(read) << c.what;
            EXPECT_EQ(read.error(), c.error) << c.what;
        }
    }
}

TEST(WorkspaceFileRead, ANameWithSpacesAroundIsKeptAsWritten) {
    // The reader checks the name but does not trim it, unlike validate_layout_name: all nine
    // characters come back, spaces included. That is also why 39 letters with a space on each side
    // count as 41 above.
    const auto read = parse_workspace_file(exported("  Night  ", ws::WorkspaceLayout{}));
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->name, "  Night  ");
}

TEST(WorkspaceFileRead, ADesktopOverTheLimitsIsRefusedNotCutDown) {
    // The desktop is returned without sanitize(), so its lists go into the file at the length the
    // case gave them.
    const auto desktop_with = [](const std::function<void(ws::Desktop&)>& fill) {
        ws::Desktop desktop;
        fill(desktop);
        return desktop;
    };
    struct Case {
        ws::Desktop desktop;
        bool refused;
        const char* what;
    };
    ws::WorkspaceLayout space_rules;
    for (unsigned n = 1; n <= 257; ++n)
        space_rules.rules.push_back(rule(n));
    ws::WorkspaceLayout window_rules;
    // The outer rule list stays empty and the 257 rules sit in the window, so the case is refused
    // only if the check goes down into a space's windows.
    window_rules.windows.push_back({.id = id(1), .layout = space_rules, .place = "", .size = {900, 900},
                                    .fullscreen = false});
    const std::vector<Case> cases{
        {desktop_with([](auto& d) {
             for (unsigned n = 1; n <= 33; ++n)
                 d.spaces.push_back({.id = id(n), .name = "s", .color = 0, .layout = {}, .tabs = {}, .windows = {}});
         }),
         true, "33 spaces"},
        {desktop_with([](auto& d) {
             for (unsigned n = 1; n <= 32; ++n)
                 d.spaces.push_back({.id = id(n), .name = "s", .color = 0, .layout = {}, .tabs = {}, .windows = {}});
         }),
         false, "32 spaces"},
        {desktop_with([](auto& d) {
             // Tabs belong to the desktop itself, so this case needs no space.
             for (unsigned n = 1; n <= 257; ++n)
                 d.tabs.push_back({.id = id(n), .content = testing::local(), .group = {}});
         }),
         true, "257 tabs"},
        {desktop_with([](auto& d) {
             for (unsigned n = 1; n <= 65; ++n)
                 d.groups.push_back({.id = id(n), .name = "g", .color = 0, .collapsed = false});
         }),
         true, "65 groups"},
        {desktop_with([&](auto& d) {
             d.spaces.push_back(
                 {.id = id(1), .name = "s", .color = 0, .layout = space_rules, .tabs = {}, .windows = {}});
         }),
         true, "257 rules in a space's layout"},
        {desktop_with([&](auto& d) {
             d.spaces.push_back(
                 {.id = id(1), .name = "s", .color = 0, .layout = window_rules, .tabs = {}, .windows = {}});
         }),
         true, "257 rules in a space window's layout"},
    };
    for (const Case& c : cases) {
        // The limit check is asked directly and then through the reader, so the two cannot drift
        // apart. The top-level layout in the file is a default one, which leaves the desktop as
        // the reason for a refusal.
        EXPECT_EQ(exceeds_file_limits(c.desktop), c.refused) << c.what;
        const auto read = parse_workspace_file(exported("Workspace", ws::WorkspaceLayout{}, c.desktop));
        if (c.refused) {
            ASSERT_FALSE(read) << c.what;
            EXPECT_EQ(read.error(), kWorkspaceFileStructure) << c.what;
        } else {
            EXPECT_TRUE(read) << c.what << ": " << read.error();
        }
    }
}

TEST(LayoutName, TrimmedLengthControlsAndCaseInsensitiveClashes) {
    ws::Settings settings;
    // The two ids matter below: a case's except number names the saved entry that is left out of
    // the clash check.
    settings.saved.push_back({.id = id(1), .name = "Night shift", .layout = {}, .desktop = {}});
    settings.saved.push_back({.id = id(2), .name = "Straße", .layout = {}, .desktop = {}});
    std::string korean40;
    for (int i = 0; i < 40; ++i)
        korean40 += "한";
    struct Case {
        std::string name;
        std::optional<unsigned> except;
        // Holds either the name as it is to be stored, already trimmed, or the refusal text;
        // comparing the whole value checks both the outcome and its content.
        std::expected<std::string, std::string_view> result;
        const char* what;
    };
    const std::vector<Case> cases{
        {"  Day  ", std::nullopt, "Day", "trimmed"},
        {korean40, std::nullopt, korean40, "40 characters of three bytes"},
        {korean40 + "한", std::nullopt, std::unexpected(kLayoutNameLength), "41 characters"},
        {" \t ", std::nullopt, std::unexpected(kLayoutNameLength), "blank"},
        {"a\x01z", std::nullopt, std::unexpected(kLayoutNameLength), "a control character"},
        {"NIGHT SHIFT", std::nullopt, std::unexpected(kLayoutNameTaken), "differs in letter case only"},
        {"STRASSE", std::nullopt, "STRASSE", "lower-cased, not case-folded: ß is not ss"},
        {"straße", std::nullopt, std::unexpected(kLayoutNameTaken), "the same name"},
        {"NIGHT SHIFT", 1, "NIGHT SHIFT", "the renamed configuration itself is left out"},
        {"NIGHT SHIFT", 2, std::unexpected(kLayoutNameTaken), "another one left out"},
    };
    for (const Case& c : cases) {
        // No number must stay "leave nothing out" and not turn into some id. With except 1, "NIGHT
        // SHIFT" skips the saved "Night shift" and is accepted; with except 2 that entry is still
        // compared and the name is taken.
        const std::optional<ws::Uuid> except = c.except ? std::optional(id(*c.except)) : std::nullopt;
        EXPECT_EQ(validate_layout_name(settings, c.name, except), c.result) << c.what;
    }
}

TEST(MissingHostAreas, EveryAreaOfTheLayoutAndItsWindowsCountsButNotTheSpaces) {
    auto host = vorlinth_domain::Host::create(id(900), "kept", "kept.example", 22, "me");
    ASSERT_TRUE(host);
    // The vault knows one host, so a pane that names any other id counts as missing.
    const std::vector<vorlinth_domain::Host> vault{*host};
    ws::WorkspaceLayout layout;
    layout.panes[0] = ws::Pane::host(id(7));
    layout.panes[1] = ws::Pane::monitor(id(7));  // the same missing host once more
    layout.panes[2] = ws::Pane::host(host->id);
    // Panes of these three kinds carry no host id here and must not be counted as missing one.
    layout.panes[3] = {ws::Pane::Kind::Local, {}};
    layout.panes[4] = {ws::Pane::Kind::Fleet, {}};
    layout.panes[5] = {ws::Pane::Kind::Hacker, {}};
    // A hidden slot counts too: all nine are looked at.
    layout.panes[8] = ws::Pane::host(id(8));
    ws::Window window{.id = id(50), .layout = {}, .place = "", .size = {900, 900}, .fullscreen = false};
    window.layout.panes[0] = ws::Pane::monitor(id(9));
    window.layout.panes[1] = ws::Pane::monitor(host->id);
    layout.windows.push_back(window);
    // Areas are counted, not different hosts: id(7) twice, id(8) in the last slot and id(9) in the
    // window make 4, where counting hosts would give 3. The two panes with the kept host add
    // nothing.
    EXPECT_EQ(count_missing_host_areas(layout, vault), 4u);
    // An empty vault alone is no reason to count: without panes that name a host the result is 0.
    EXPECT_EQ(count_missing_host_areas(ws::WorkspaceLayout{}, {}), 0u);
}

}  // namespace workspace_file_test
}  // namespace vorlinth_workspace
