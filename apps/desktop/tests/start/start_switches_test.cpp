// The start's environment switches: sample records for an empty data file,
// and the first page VORLINTH_OPEN names.
#include "vorlinth_desktop/start/start_switches.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "app_state_fixture.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::LayoutMode;
using vorlinth_desktop_prefs::workspace::Arrangement;
using vorlinth_desktop_prefs::workspace::SceneKind;
using vorlinth_vault_service::VaultService;

// An app made while an environment variable is set.
std::unique_ptr<DesktopApp> app_with(const char* name, const char* value, DataLocation location) {
    // The variable is set just while the app is made and the guard ends at the return. What a test
    // sees afterwards was therefore decided during the start, and the next app made in the same
    // test does not inherit the switch.
    const test_support::ScopedEnv variable(name, value);
    return testing::make_desktop_app(std::move(location));
}

// Starts on a data file in a fresh temporary folder, then reads the records back through the
// store, kind by kind. The counts matter as much as the fields: a sample record added or dropped
// makes this test fail.
TEST(SampleSwitch, AnEmptyDataFileGetsExactlyTheSampleRecords) {
    test_support::TempDir dir{"vorlinth-desktop-sample"};
    testing::PrefsFolder prefs;
    auto app = app_with("VORLINTH_SAMPLE", "", VaultService::open(dir.path() / "vault.json"));
    EXPECT_TRUE(app->sample_mode) << "an empty value counts as set";
    const VaultService& store = *app->store;

    const auto groups = store.list_groups();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->size(), 1U);
    EXPECT_EQ((*groups)[0].name, "Production");
    EXPECT_EQ((*groups)[0].color, vorlinth_domain::HostColor::Blue);

    auto hosts = store.search_hosts(std::nullopt);
    ASSERT_TRUE(hosts);
    ASSERT_EQ(hosts->size(), 2U);
    // Sorted by name downwards, so web-01 comes before db-01 and the indexes below do not hang on
    // the order the search returns.
    std::sort(hosts->begin(), hosts->end(), [](const auto& a, const auto& b) { return a.name > b.name; });
    const auto& web = (*hosts)[0];
    EXPECT_EQ(web.name, "web-01");
    EXPECT_EQ(web.address, "10.0.0.11");
    EXPECT_EQ(web.username, "deploy");
    // The host must point at the group that was really stored, so the id is compared with the one
    // read back above. The second host has no group, which covers the other case.
    EXPECT_EQ(web.group_id, std::optional((*groups)[0].id));
    EXPECT_TRUE(web.favorite);
    EXPECT_EQ(web.tags, std::vector<std::string>{"prod"});
    EXPECT_EQ(web.appearance.icon, vorlinth_domain::HostIcon::Cloud);
    EXPECT_EQ(web.appearance.color, vorlinth_domain::HostColor::Violet);
    const auto& db = (*hosts)[1];
    EXPECT_EQ(db.name, "db-01");
    EXPECT_EQ(db.address, "10.0.0.21");
    EXPECT_EQ(db.username, "admin");
    EXPECT_FALSE(db.group_id);

    const auto snippets = store.list_snippets();
    ASSERT_TRUE(snippets);
    ASSERT_EQ(snippets->size(), 1U);
    EXPECT_EQ((*snippets)[0].script, "sudo systemctl restart nginx");
    // Asked for by the web host's id, so this also shows which host the rule belongs to.
    const auto forwards = store.forward_rules_for_host(web.id);
    ASSERT_TRUE(forwards);
    ASSERT_EQ(forwards->size(), 1U);
    EXPECT_EQ((*forwards)[0].name, "DB tunnel");
    EXPECT_EQ((*forwards)[0].bind_port, 5433);
    // The target port is optional in a rule, hence the wrapped value. The tunnel listens on 5433
    // and leads to 5432.
    EXPECT_EQ((*forwards)[0].target_port, std::optional<std::uint16_t>(5432));
    EXPECT_FALSE((*forwards)[0].auto_start);
    const auto identities = store.list_identities();
    ASSERT_TRUE(identities);
    ASSERT_EQ(identities->size(), 1U);
    EXPECT_EQ((*identities)[0].name, "Ops account");
    EXPECT_EQ(store.list_tags()->size(), 1U);

    auto logs = store.search_session_logs(std::nullopt);
    ASSERT_TRUE(logs);
    ASSERT_EQ(logs->size(), 2U);
    // Oldest first, so index 0 is the session that ended normally and index 1 the one that was cut
    // off.
    std::sort(logs->begin(), logs->end(),
              [](const auto& a, const auto& b) { return a.started_at_ms < b.started_at_ms; });
    EXPECT_EQ((*logs)[0].exit_code, std::optional<std::uint32_t>(0));
    EXPECT_EQ((*logs)[0].reason, "exit");
    // The session lasted 18 hours and 13 minutes: 18 * 60 + 13 is 1093 minutes, which at 60,000 ms
    // a minute makes 65,580,000 ms.
    EXPECT_EQ((*logs)[0].ended_at_ms - (*logs)[0].started_at_ms, (18 * 60 + 13) * 60'000ULL);
    EXPECT_FALSE((*logs)[0].bookmarked);
    EXPECT_EQ((*logs)[1].reason, "disconnected");
    // A session that was disconnected has no exit code, which is not the same as a code of 0.
    EXPECT_FALSE((*logs)[1].exit_code);
    EXPECT_TRUE((*logs)[1].bookmarked);
    EXPECT_EQ(app->vault_view.hosts.size(), 2U) << "the view was refreshed";
    app->shutdown();
}

TEST(SampleSwitch, ADataFileWithAHostOrNoDataFileGetsNothing) {
    test_support::TempDir dir{"vorlinth-desktop-sample-kept"};
    testing::PrefsFolder prefs;
    auto service = VaultService::open(dir.path() / "vault.json");
    // One host, made before the app starts, is enough to keep all samples out.
    ASSERT_TRUE(service.create_host_in_default_vault("mine", "mine.example", 22, "me", std::nullopt));
    auto app = app_with("VORLINTH_SAMPLE", "1", std::move(service));
    // The flag says that the variable was set, not that records were written: it is true here
    // although the file is left as it was.
    EXPECT_TRUE(app->sample_mode);
    EXPECT_EQ(app->store->search_hosts(std::nullopt)->size(), 1U);
    EXPECT_TRUE(app->store->list_groups()->empty());
    EXPECT_TRUE(app->store->list_snippets()->empty());
    app->shutdown();

    // A location can also be a plain text in place of an opened service. There is then no store to
    // fill, and the start must still get through with the flag set.
    auto without = app_with("VORLINTH_SAMPLE", "1", std::string("no data file"));
    EXPECT_TRUE(without->sample_mode);
    without->shutdown();
    auto unset = testing::make_desktop_app(std::string("no data file"));
    EXPECT_FALSE(unset->sample_mode);
    unset->shutdown();
}

// Each row starts an app with one value of the variable and asks its predicate whether the app
// came up on the right page. None of these apps has a data file, so rows that would need a record
// show what happens without one.
TEST(OpenSwitch, PagesAndWindowsTheValueNames) {
    testing::PrefsFolder prefs;
    struct Case {
        const char* value;
        std::function<bool(const DesktopApp&)> check;
    };
    const auto vault = [](VaultSection section) {
        // The section is captured by value, because the returned predicate is called long after
        // this call has ended.
        return [section](const DesktopApp& a) {
            return a.current_tab.is<DesktopTab::Vaults>() && a.vault_section == section;
        };
    };
    // The fleet's detail pane shows without a host to show unless one was
    // there to choose.
    const auto fleet_detail = [](bool host) {
        return [host](const DesktopApp& a) {
            const auto& fleet = a.monitoring.fleet;
            // The flag sets both expectations: with a host, one is focused and one selected;
            // without, none is focused and the selection is empty.
            return a.current_tab.is<DesktopTab::Vaults>() && a.vault_section == VaultSection::Monitoring &&
                   fleet.views.presentation.layout == LayoutMode::Detail && fleet.detail_open &&
                   fleet.focused_host.has_value() == host && fleet.selected_hosts.size() == (host ? 1U : 0U);
        };
    };
    // The state for a value that names nothing: no page or overlay open, and the host list on
    // show. An unknown value must be ignored, not reported as an error.
    const auto untouched = [](const DesktopApp& a) {
        return !a.settings_open && !a.help_open && !a.new_tab_open && a.current_tab.is<DesktopTab::Vaults>() &&
               a.vault_section == VaultSection::Hosts;
    };
    // Settings pages take a colon or a dash before their name. An unknown settings page opens
    // nothing, not even the first page that "settings" alone gives, whereas an unknown scene falls
    // back to Deck. Names are matched with their case, so "Keychain" does nothing, and bytes that
    // are not valid UTF-8 must pass without harm.
    const Case cases[] = {
        {"settings:terminal", [](const DesktopApp& a) { return a.settings_open && a.settings_page == 3; }},
        {"settings-terminal", [](const DesktopApp& a) { return a.settings_open && a.settings_page == 3; }},
        {"settings:about", [](const DesktopApp& a) { return a.settings_open && a.settings_page == 8; }},
        {"settings:fonts", untouched},
        {"settings", [](const DesktopApp& a) { return a.settings_open && a.settings_page == 0; }},
        {"workspace", [](const DesktopApp& a) { return a.current_tab.is<DesktopTab::Workspace>(); }},
        {"new-tab", [](const DesktopApp& a) { return a.new_tab_open && a.current_tab.is<DesktopTab::NewTab>(); }},
        {"new-host", [](const DesktopApp& a) { return a.host_editor_open && !a.editing_host; }},
        {"help", [](const DesktopApp& a) { return a.help_open; }},
        {"keychain", vault(VaultSection::Keychain)},
        {"forwarding", vault(VaultSection::PortForwarding)},
        {"known", vault(VaultSection::KnownHosts)},
        {"logs", vault(VaultSection::Logs)},
        {"triggers", vault(VaultSection::Triggers)},
        {"monitoring", fleet_detail(false)},
        {"monitoring:detail", fleet_detail(false)},
        {"workspace:grid",
         [](const DesktopApp& a) {
             // One space must exist and be the selected one; a grid set on a space that is not on
             // show would not do.
             return a.current_tab.is<DesktopTab::Workspace>() && a.desktop.spaces.size() == 1 &&
                    a.selected_space == a.desktop.spaces.front().id &&
                    a.workspace.settings.current.arrangement == Arrangement::Grid;
         }},
        {"hosts-list", [](const DesktopApp& a) { return a.vault_view.hosts_page.list_view; }},
        {"local-term:display", [](const DesktopApp& a) { return a.rail_page == RailPage::Display; }},
        {"scene:", [](const DesktopApp& a) { return a.scene_overlays.ops_scene == SceneKind::Deck; }},
        {"scene:unknown", [](const DesktopApp& a) { return a.scene_overlays.ops_scene == SceneKind::Deck; }},
        {"scene:nope", [](const DesktopApp& a) { return a.scene_overlays.ops_scene == SceneKind::Deck; }},
        {"scene:math-koch", [](const DesktopApp& a) { return a.scene_overlays.ops_scene == SceneKind::MathKoch; }},
        {"Keychain", untouched},
        {"nothing-here", untouched},
        {"\xff\xfe", untouched},
        {"", untouched},
    };
    // A new app for each row, so that a page opened by one value cannot make the next row pass.
    for (const auto& c : cases) {
        auto app = app_with("VORLINTH_OPEN", c.value, std::string("no data file"));
        // The value is printed in quotes, or the empty one could not be seen in a failure.
        EXPECT_TRUE(c.check(*app)) << '"' << c.value << '"';
        app->shutdown();
    }
}

// Shows both sides of the rows that need a record: first without a data file, where the section
// opens but no log does, then on a file that holds the sample records.
TEST(OpenSwitch, RecordRowsTakeTheFirstRecordWhenThereIsOne) {
    test_support::TempDir dir{"vorlinth-desktop-open-records"};
    testing::PrefsFolder prefs;
    auto empty = app_with("VORLINTH_OPEN", "log-viewer", std::string("no data file"));
    EXPECT_EQ(empty->vault_section, VaultSection::Logs);
    EXPECT_FALSE(empty->log_viewer);
    empty->shutdown();

    {
        // This start fills the data file. The block ends the variable before the cases run, so
        // they open a file that already has records and are not in sample mode themselves. The app
        // is a temporary, gone at the end of its statement and before the file is opened again.
        const test_support::ScopedEnv sample("VORLINTH_SAMPLE", "");
        testing::make_desktop_app(VaultService::open(dir.path() / "vault.json"))->shutdown();
    }
    struct Case {
        const char* value;
        std::function<bool(const DesktopApp&)> check;
    };
    // Compared with the first entry of the app's own view and not with a name, so the rows hold
    // whichever record the view puts first.
    const Case cases[] = {
        {"log-viewer", [](const DesktopApp& a) { return a.log_viewer && a.vault_section == VaultSection::Logs; }},
        {"group", [](const DesktopApp& a) { return a.selected_group == a.vault_view.groups.front().id; }},
        {"drawer", [](const DesktopApp& a) { return a.selected_host == a.vault_view.hosts.front().id; }},
        {"monitoring:detail",
         [](const DesktopApp& a) {
             const auto& fleet = a.monitoring.fleet;
             // Focus and selection have to agree: the first host is focused and is also the sole
             // member of the selection.
             const Uuid first = a.vault_view.hosts.front().id;
             return a.vault_section == VaultSection::Monitoring && fleet.detail_open &&
                    fleet.views.presentation.layout == LayoutMode::Detail && fleet.focused_host == first &&
                    fleet.selected_hosts == std::set<Uuid>{first};
         }},
        {"monitoring",
         [](const DesktopApp& a) {
             // Without ":detail" the pane opens but no host is chosen, even though there are some.
             // The two values can be told apart only here, since without a data file they end in
             // the same state.
             const auto& fleet = a.monitoring.fleet;
             return fleet.detail_open && !fleet.focused_host && fleet.selected_hosts.empty();
         }},
    };
    for (const auto& c : cases) {
        auto app = app_with("VORLINTH_OPEN", c.value, VaultService::open(dir.path() / "vault.json"));
        EXPECT_TRUE(c.check(*app)) << c.value;
        app->shutdown();
    }
}

// Every space taken: none is made, and the space on show takes the grid.
TEST(OpenSwitch, TheWorkspaceGridWithEverySpaceTakenArrangesTheShownSpace) {
    testing::PrefsFolder prefs;
    vorlinth_desktop_prefs::UiPrefs saved;
    // Fills the saved preferences up to the limit, with a new id for each space, so that the start
    // has no room to add one.
    for (std::size_t i = 0; i < workspace_records::kMaxSpaces; ++i) {
        workspace_records::Space space;
        space.id = Uuid::new_v4();
        space.name = "space " + std::to_string(i + 1);
        saved.desktop_tabs.spaces.push_back(std::move(space));
    }
    // The sixth space is taken, not the first, so a start that fell back to the first one would
    // fail below. The limit must stay above five for this index to exist.
    const auto shown = saved.desktop_tabs.spaces[5].id;
    saved.desktop_tabs.selected = {.kind = workspace_records::Screen::Kind::Workspace, .id = shown};
    // Set by hand because app_with has no parameter for saved preferences. It stays set until the
    // test ends.
    const test_support::ScopedEnv variable("VORLINTH_OPEN", "workspace:grid");
    auto app = testing::make_desktop_app(std::string("no data file"), saved);
    EXPECT_EQ(app->desktop.spaces.size(), workspace_records::kMaxSpaces);
    EXPECT_EQ(app->selected_space, shown);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Workspace>());
    EXPECT_EQ(app->workspace.settings.current.arrangement, Arrangement::Grid);
    // The loop covers the shown space as well: its grid is seen in the current workspace settings
    // above, while its entry in this list still has the saved arrangement.
    for (const auto& space : app->desktop.spaces)
        EXPECT_EQ(space.layout.arrangement, Arrangement::Single) << "no other space is changed: " << space.name;
    app->shutdown();
}

TEST(OpenSwitch, SftpShowsItsTabAndWritesThePreferencesAtStart) {
    testing::PrefsFolder prefs;
    auto app = app_with("VORLINTH_OPEN", "sftp", std::string("no data file"));
    EXPECT_TRUE(app->sftp_tab_visible);
    EXPECT_TRUE(app->current_tab.is<DesktopTab::Sftp>());
    // Read while the app is still running. After shutdown the check would prove less, because a
    // write made on the way out could satisfy it.
    std::ifstream file(prefs.path() / "ui.json");
    ASSERT_TRUE(file) << "written before any frame";
    std::stringstream text;
    text << file.rdbuf();
    // The text is matched with its space after the colon, so a change in how the preferences are
    // laid out breaks this line even if the value is right.
    EXPECT_NE(text.str().find("\"sftp_tab_visible\": true"), std::string::npos) << text.str();
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
