// Which group a tab belongs to, the space chips, the moves of a dragged tab
// or group, and the group operations on a real app state.
#include "vorlinth_desktop/sessions/tab_groups.hpp"

#include <gtest/gtest.h>

#include <array>

#include "app_state_fixture.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"

namespace vorlinth_desktop {
namespace {

using workspace_records::Screen;

struct TabGroupsSessions {
    TabGroupsSessions() {
        for (int i = 0; i < 3; ++i)
            sessions.push_back(testing::open_session(std::nullopt));
        // Session 0 in group a, session 1 with a record but no group,
        // session 2 without a record.
        desktop.tabs = {{.id = sessions[0].session_id, .content = {}, .group = a},
                        {.id = sessions[1].session_id, .content = {}, .group = std::nullopt}};
        desktop.groups = {{.id = a, .name = "a", .color = 0, .collapsed = false},
                          {.id = b, .name = "b", .color = 1, .collapsed = false}};
        desktop.control_groups = {{.screen = {Screen::Kind::Sftp, {}}, .group = b},
                                  {.screen = {Screen::Kind::Sftp, {}}, .group = a},
                                  {.screen = {Screen::Kind::Monitor, host}, .group = a},
                                  {.screen = {Screen::Kind::Serial, {}}, .group = b}};
    }
    Uuid a = Uuid::new_v4();
    Uuid b = Uuid::new_v4();
    Uuid host = Uuid::new_v4();
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    workspace_records::Desktop desktop;
};

TEST(TabGroups, EachTabFindsItsGroupByItsKind) {
    const TabGroupsSessions g;
    struct Case {
        const char* what;
        DesktopTab tab;
        std::optional<Uuid> want;
    };
    const std::vector<Case> cases{
        {"a session in a group", {DesktopTab::Session{0}}, g.a},
        {"a session whose record has no group", {DesktopTab::Session{1}}, std::nullopt},
        {"a session without a record", {DesktopTab::Session{2}}, std::nullopt},
        {"a session past the list", {DesktopTab::Session{3}}, std::nullopt},
        {"two entries for the SFTP tab: the first decides", {DesktopTab::Sftp{}}, g.b},
        {"a monitor of the host", {DesktopTab::HostMonitor{g.host}}, g.a},
        {"a monitor of another host", {DesktopTab::HostMonitor{Uuid::new_v4()}}, std::nullopt},
        {"the serial tab", {DesktopTab::Serial{}}, g.b},
        {"the new-tab page without an entry", {DesktopTab::NewTab{}}, std::nullopt},
        {"the vaults", {DesktopTab::Vaults{}}, std::nullopt},
        {"the workspace", {DesktopTab::Workspace{}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tab_group_of(c.tab, g.desktop, g.sessions), c.want) << c.what;

    std::vector<DesktopTab> tabs{{DesktopTab::Vaults{}},          {DesktopTab::Sftp{}},      {DesktopTab::Session{0}},
                                 {DesktopTab::HostMonitor{g.host}}, {DesktopTab::Session{1}}, {DesktopTab::Serial{}}};
    retain_tabs_in_group(tabs, g.b, g.desktop, g.sessions);
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_TRUE(tabs[0].is<DesktopTab::Sftp>());
    EXPECT_TRUE(tabs[1].is<DesktopTab::Serial>());

    std::vector<TabItem> items(4);
    items[0].tab = {DesktopTab::Vaults{}};
    items[1].tab = {DesktopTab::Session{0}};
    items[1].face.title = "first";
    items[2].tab = {DesktopTab::Session{1}};
    items[3].tab = {DesktopTab::HostMonitor{g.host}};
    items[3].face.title = "monitor";
    const auto in_a = group_tab_items(items, g.a, g.desktop, g.sessions);
    ASSERT_EQ(in_a.size(), 2u);
    EXPECT_EQ(in_a[0].face.title, "first");
    EXPECT_EQ(in_a[1].face.title, "monitor");
}

TEST(TabGroups, SpaceChipsFollowTheVaultTabInSpaceOrderWithTheCycleColour) {
    for (const auto& palette : {kestrune_ui_kit::builtin_light_palette(), kestrune_ui_kit::builtin_dark_palette()}) {
        std::vector<workspace_records::Space> spaces(3);
        const std::array<std::uint8_t, 3> colours{7, 0, 5};
        for (std::size_t i = 0; i < spaces.size(); ++i) {
            spaces[i].id = Uuid::new_v4();
            spaces[i].name = "space " + std::to_string(i);
            spaces[i].color = colours[i];
        }
        std::vector<TabItem> items(2);
        items[0].tab = {DesktopTab::Vaults{}};
        items[1].tab = {DesktopTab::Session{0}};
        insert_space_tabs(items, spaces, palette);
        ASSERT_EQ(items.size(), 5u);
        EXPECT_TRUE(items[0].tab.is<DesktopTab::Vaults>());
        for (std::size_t i = 0; i < spaces.size(); ++i) {
            const TabItem& chip = items[i + 1];
            EXPECT_TRUE(chip.tab.is<DesktopTab::Workspace>());
            EXPECT_EQ(chip.space_id, spaces[i].id);
            EXPECT_EQ(chip.face.title, spaces[i].name);
            EXPECT_TRUE(chip.face.closable);
            EXPECT_EQ(chip.face.icon, vorlinth_app_widgets::AppIcon::GridView);
            EXPECT_FALSE(chip.face.badge);
            EXPECT_FALSE(chip.face.os_logo);
        }
        EXPECT_TRUE(items[4].tab.is<DesktopTab::Session>());
        const bool dark = palette.is_dark();
        EXPECT_EQ(items[1].face.dot_color, dark ? ui_toolkit::Color::rgb(0x66, 0xD0, 0x8F)
                                                : ui_toolkit::Color::rgb(0x2F, 0x7A, 0x4D))
            << "7 modulo 6 is the green";
        EXPECT_EQ(items[2].face.dot_color, dark ? ui_toolkit::Color::rgb(0x5A, 0xA5, 0xF0)
                                                : ui_toolkit::Color::rgb(0x25, 0x63, 0xB0));
        EXPECT_EQ(items[3].face.dot_color, dark ? ui_toolkit::Color::rgb(0xA7, 0xA9, 0xAC)
                                                : ui_toolkit::Color::rgb(0x5B, 0x64, 0x75));
    }
}

TEST(TabGroups, ChipTextTurnsDarkAboveLuminance150) {
    // 0.299 R + 0.587 G + 0.114 B for a grey is the grey itself.
    EXPECT_EQ(group_chip_text_colour(ui_toolkit::Color::rgb(150, 150, 150)), ui_toolkit::Color::rgb(255, 255, 255));
    EXPECT_EQ(group_chip_text_colour(ui_toolkit::Color::rgb(151, 151, 151)), ui_toolkit::Color::rgb(0x10, 0x14, 0x1A));
}

TEST(TabGroups, ADraggedTabTakesThePlaceOfTheFirstTabRightOfThePointer) {
    // Sessions 0 to 3, 100 points each from x = 0.
    std::vector<std::pair<std::size_t, ui_toolkit::Rect>> rects;
    for (std::size_t i = 0; i < 4; ++i)
        rects.push_back({i, ui_toolkit::Rect::from_min_size({100.0f * i, 0}, {100, 32})});
    struct Case {
        std::size_t dragged;
        float x;
        bool moves;
        std::size_t target;
    };
    for (const Case c : std::vector<Case>{{1, 140, false, 1},
                                          {1, 160, false, 1},  // not yet past half of its right neighbour
                                          {1, 260, true, 2},
                                          {1, 40, true, 0},
                                          {2, 120, true, 1},
                                          {0, 390, true, 3},   // past every centre: the last index
                                          {3, 390, false, 3}}) {
        const TabDrop drop = drop_index(rects, c.dragged, c.x);
        EXPECT_EQ(drop.moves, c.moves) << c.dragged << " at " << c.x;
        EXPECT_EQ(drop.target, c.target) << c.dragged << " at " << c.x;
    }
    EXPECT_FALSE(drop_index({}, 0, 10).moves);
}

struct TabGroupsApp {
    ~TabGroupsApp() { app->shutdown(); }
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
};

TEST(TabGroups, CollapsingTheCurrentTabsGroupMovesToAShownTab) {
    TabGroupsApp w;
    DesktopApp& app = *w.app;
    testing::set_sessions(app, testing::open_session(std::nullopt), testing::open_session(std::nullopt),
                          testing::open_session(std::nullopt));
    const auto group = add_tab_group(app);
    ASSERT_TRUE(group);
    EXPECT_EQ(app.desktop.groups[0].name, "그룹 1");
    // Session 1 has no tab record yet: one is made from the live desktop.
    set_tab_group(app, app.session_registry.sessions[1].session_id, group);
    EXPECT_EQ(app.desktop.tabs.size(), 3u);
    EXPECT_EQ(tab_group_of(app, {DesktopTab::Session{1}}), group);

    app.current_tab = {DesktopTab::Session{1}};
    toggle_group_collapsed(app, *group);
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{2}})) << "the next shown tab on the right";
    toggle_group_collapsed(app, *group);
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{2}})) << "expanding keeps the page";

    set_tab_group(app, app.session_registry.sessions[2].session_id, group);
    app.current_tab = {DesktopTab::Session{2}};
    toggle_group_collapsed(app, *group);
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{0}})) << "none on the right: the nearest on the left";
    toggle_group_collapsed(app, *group);

    set_tab_group(app, app.session_registry.sessions[0].session_id, group);
    toggle_group_collapsed(app, *group);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>()) << "every other tab hidden";
    EXPECT_TRUE(tab_in_collapsed_group(app, {DesktopTab::Session{0}}));

    app.sftp_tab_visible = true;
    assign_tab_group(app, {DesktopTab::Sftp{}}, group);
    const auto other = add_tab_group(app);
    assign_tab_group(app, {DesktopTab::Sftp{}}, other);
    EXPECT_EQ(app.desktop.control_groups.size(), 1u) << "one entry for the SFTP tab";
    EXPECT_EQ(app.desktop.groups[1].color, 1);
    remove_tab_group(app, *other);
    EXPECT_TRUE(app.desktop.control_groups.empty());
    EXPECT_FALSE(tab_in_collapsed_group(app, {DesktopTab::Sftp{}}));
    remove_tab_group(app, *group);
    EXPECT_FALSE(tab_group_of(app, {DesktopTab::Session{0}})) << "the tabs left the group and stayed";
    EXPECT_EQ(app.session_registry.sessions.size(), 3u);
}

TEST(TabGroups, CollapsingAnotherGroupOrAGoneGroupLeavesThePage) {
    TabGroupsApp w;
    DesktopApp& app = *w.app;
    testing::set_sessions(app, testing::open_session(std::nullopt), testing::open_session(std::nullopt));
    const auto mine = add_tab_group(app);
    const auto other = add_tab_group(app);
    set_tab_group(app, app.session_registry.sessions[0].session_id, mine);
    set_tab_group(app, app.session_registry.sessions[1].session_id, other);
    app.current_tab = {DesktopTab::Session{0}};
    app.tab_bar.last_page = app.current_tab;
    toggle_group_collapsed(app, *other);
    EXPECT_TRUE(app.desktop.groups[1].collapsed);
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{0}}));
    toggle_group_collapsed(app, Uuid::new_v4());
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{0}})) << "an unknown group does nothing";

    // A control tab whose entry names a group that is gone.
    app.sftp_tab_visible = true;
    app.desktop.control_groups.push_back({.screen = {Screen::Kind::Sftp, {}}, .group = Uuid::new_v4()});
    EXPECT_TRUE(tab_group_of(app, {DesktopTab::Sftp{}}));
    EXPECT_FALSE(tab_in_collapsed_group(app, {DesktopTab::Sftp{}}));

    // Collapsing the page's own group also moves the last seen page.
    toggle_group_collapsed(app, *mine);
    EXPECT_FALSE(same_tab(app.current_tab, {DesktopTab::Session{0}}));
    ASSERT_TRUE(app.tab_bar.last_page);
    EXPECT_TRUE(same_tab(*app.tab_bar.last_page, app.current_tab));
}

TEST(TabGroups, TheWorkspaceTabStandsOnlyWithoutSpaces) {
    TabGroupsApp w;
    DesktopApp& app = *w.app;
    testing::set_sessions(app, testing::open_session(std::nullopt));
    auto has_workspace = [&] {
        return std::ranges::any_of(visible_tabs(app), [](const DesktopTab& t) { return t.is<DesktopTab::Workspace>(); });
    };
    EXPECT_FALSE(has_workspace());
    app.workspace.slots[0] = app.session_registry.sessions[0].session_id;
    EXPECT_TRUE(has_workspace()) << "a session shown in the main window";
    app.workspace.slots[0].reset();
    app.current_tab = {DesktopTab::Workspace{}};
    EXPECT_TRUE(has_workspace());
    app.desktop.spaces.push_back({.id = Uuid::new_v4(), .name = "s", .color = 0, .layout = {}, .tabs = {}, .windows = {}});
    EXPECT_FALSE(has_workspace()) << "the chips stand for the workspace";
}

}  // namespace
}  // namespace vorlinth_desktop
