// The submenu contents of the workspace and tab menus, each drawn alone in
// a window and clicked as a person would: placing a session in a space,
// moving an area's session, the scenes and the tab groups.
#include "vorlinth_desktop/workspace/workspace_pickers.hpp"

#include <gtest/gtest.h>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/sessions/tab_menus.hpp"
#include "vorlinth_desktop/workspace/monitor_menus.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace workspace_pickers_test {

using workspace_records::Arrangement;
using workspace_records::Pane;
using workspace_records::SceneKind;

// The app with `count` sessions and one window drawing `draw` each frame.
struct PickerWindow {
    // Sessions are added in the constructor body, once the preferences folder, the app and the
    // window exist. A test that needs one session to place and others to fill areas asks for the
    // sum of both.
    explicit PickerWindow(std::size_t count = 1) {
        for (std::size_t i = 0; i < count; ++i)
            app->session_registry.sessions.push_back(testing::open_session(std::nullopt));
    }
    // The destructor body runs before the members are destroyed, so the app shuts down while its
    // window and its preferences folder are still there.
    ~PickerWindow() { app->shutdown(); }
    // There is no bounds check: `i` must be below the count given to the constructor.
    Uuid session(std::size_t i) const { return app->session_registry.sessions[i].session_id; }
    // Reads the menu rows from the accessibility nodes of the last drawn frame, in drawing order.
    // At least one frame must have been drawn, and after a change the result is stale until
    // `frames` runs again.
    std::vector<std::string> rows() const {
        std::vector<std::string> labels;
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.role == ui_toolkit::AccessRole::MenuItem) labels.push_back(n.label);
        return labels;
    }
    // The order of these three members matters. They are built from top to bottom and destroyed in
    // reverse, so the folder is there before the app is made and outlives it, and the window goes
    // first.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    testing::DialogWindow window;
};

TEST(WorkspacePickers, PlacingFindsTheFirstFreeShownAreaOrSaysThereIsNone) {
    struct Case {
        const char* what;
        Arrangement arrangement;
        std::size_t taken;  // areas 0.. hold sessions
        // A host pane leaves the area's slot empty, so a search that looked at the slots alone
        // would wrongly take the area for free.
        bool host_pane_after;  // the next area shows a host without session
        std::optional<std::uint8_t> placed;
    };
    // Columns shows areas 0 and 1, and Grid24 shows areas 0 to 7. With 7 areas taken the free one
    // is area 7. With 8 taken the next slot would be index 8, which exists but is not shown, so
    // nothing is placed.
    const std::vector<Case> cases{
        {"a free area after a session", Arrangement::Columns, 1, false, 1},
        {"a host pane is not free", Arrangement::Columns, 1, true, std::nullopt},
        {"the last shown area of 2 x 4", Arrangement::Grid24, 7, false, 7},
        {"never the hidden ninth", Arrangement::Grid24, 8, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Session 0 is the one to place, and sessions 1 to `taken` fill the areas. For `taken` = 7
        // that makes 8 sessions, with session 1 in area 0 and session 7 in area 6.
        PickerWindow w(c.taken + 1);
        DesktopApp& app = *w.app;
        add_workspace(app);
        const Uuid target = app.desktop.spaces[0].id;
        // This reference follows `app.workspace`, which holds the state of the selected space. It
        // stands for the target's layout until the second `add_workspace` below, so the setup must
        // be finished before that call.
        auto& layout = app.workspace.settings.current;
        layout.arrangement = c.arrangement;
        for (std::size_t i = 0; i < c.taken; ++i)
            app.workspace.slots[i] = w.session(i + 1);
        if (c.host_pane_after) layout.panes[c.taken] = Pane::host(Uuid::new_v4());
        // A second space becomes the selected one and the target is parked. The click then has to
        // bring the target back before it can look for a free area there.
        add_workspace(app);
        ASSERT_NE(app.selected_space, target) << c.what;
        const Uuid placing = w.session(0);
        w.window.draw = [&](ui_toolkit::Ui& ui) { space_placement_picker(ui, app, placing); };
        w.window.frames(2);
        ASSERT_TRUE(w.window.click(app.desktop.spaces[0].name)) << c.what;
        EXPECT_EQ(app.selected_space, target) << c.what << ": the space is shown either way";
        // The click has made the target the selected space, so these are the target's slots and no
        // longer those of the second space.
        const auto& slots = app.workspace.slots;
        // The search covers all slots, the hidden ones included, so a session put into an area
        // that is not shown would be found here and fail the case.
        const auto at = std::ranges::find(slots, std::optional<Uuid>(placing));
        if (c.placed) {
            ASSERT_NE(at, slots.end()) << c.what;
            EXPECT_EQ(at - slots.begin(), *c.placed) << c.what;
            EXPECT_TRUE(app.toasts().items().empty()) << c.what;
        } else {
            EXPECT_EQ(at, slots.end()) << c.what << ": the session stays where it was";
            // The slots above belong to the target alone. This asks across the spaces, so a
            // session dropped into the other space would be noticed too.
            EXPECT_FALSE(locate_tab(app, placing)) << c.what;
            // A notice, not a success: nothing was done.
            ASSERT_EQ(app.toasts().items().size(), 1u) << c.what;
            EXPECT_EQ(app.toasts().items().back().message, "빈 영역이 없습니다") << c.what;
            EXPECT_EQ(app.toasts().items().back().level, kestrune_ui_kit::ToastLevel::Info) << c.what;
            EXPECT_FALSE(app.status_message) << c.what;
        }
    }
}

TEST(WorkspacePickers, WithoutSpacesOnlyCreatingIsOfferedAndItPlacesInAreaZero) {
    PickerWindow w;
    DesktopApp& app = *w.app;
    float top = 0;
    w.window.draw = [&](ui_toolkit::Ui& ui) {
        // Taken before the picker draws, because drawing uses up the available space. It is the
        // height at which the first row has to start if nothing stands above it.
        top = ui.available().min.y;
        space_placement_picker(ui, app, w.session(0));
    };
    w.window.frames(2);
    EXPECT_EQ(w.rows(), std::vector<std::string>{"작업 공간 만들기"});
    const auto* create = w.window.node("작업 공간 만들기");
    ASSERT_NE(create, nullptr);
    EXPECT_FLOAT_EQ(create->rect.min.y, top) << "no separator above it";
    // One click does three things, checked below: it makes a space, selects it and puts the
    // session in its area 0.
    ASSERT_TRUE(w.window.click("작업 공간 만들기"));
    ASSERT_EQ(app.desktop.spaces.size(), 1u);
    EXPECT_EQ(app.selected_space, app.desktop.spaces[0].id);
    EXPECT_EQ(app.workspace.slots[0], w.session(0));

    // With a space the rows come first, then a separator.
    w.window.frames(2);
    const auto rows = w.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], app.desktop.spaces[0].name);
    const auto* row = w.window.node(rows[0]);
    // The node is looked up again because the earlier pointer came from a frame drawn before the
    // space existed.
    create = w.window.node("작업 공간 만들기");
    ASSERT_TRUE(row && create);
    // Strictly greater, since two rows that touch would have equal edges. Only a gap between them
    // passes.
    EXPECT_GT(create->rect.min.y, row->rect.max.y) << "a separator between them";
}

TEST(WorkspacePickers, AtThirtyTwoSpacesCreatingIsDisabledAndAClickDoesNothing) {
    PickerWindow w;
    DesktopApp& app = *w.app;
    for (std::size_t i = 0; i < workspace_records::kMaxSpaces; ++i)
        add_workspace(app);
    ASSERT_EQ(app.desktop.spaces.size(), workspace_records::kMaxSpaces);
    // Shared by both rounds and expected to stay empty through them. The new-tab menu reports a
    // choice here instead of acting on the app.
    TabActionSlot request;
    // The placement picker's row and the new-tab button's menu row.
    for (const bool placement : {true, false}) {
        // Both menus carry a row with the same label, so one lookup serves the two rounds. The
        // new-tab menu is given the number of spaces, not the app, and has to disable its row from
        // that number.
        w.window.draw = [&](ui_toolkit::Ui& ui) {
            if (placement)
                space_placement_picker(ui, app, w.session(0));
            else
                new_tab_menu(ui, app.desktop.spaces.size(), request);
        };
        w.window.frames(2);
        const auto* create = w.window.node("작업 공간 만들기");
        ASSERT_NE(create, nullptr) << placement;
        EXPECT_FALSE(create->enabled) << placement;
        // The disabled row is clicked all the same. Afterwards the count is still at the limit,
        // the session is in no area and no request was left, which covers both ways in which the
        // two menus could have acted.
        w.window.click_node(create);
        EXPECT_EQ(app.desktop.spaces.size(), workspace_records::kMaxSpaces) << placement;
        EXPECT_FALSE(locate_tab(app, w.session(0))) << placement;
        EXPECT_FALSE(request) << placement;
    }
}

TEST(WorkspacePickers, MovingAnAreasSessionListsTheOtherSpaces) {
    PickerWindow w;
    DesktopApp& app = *w.app;
    add_workspace(app);
    add_workspace(app);
    // Fixed names let the rows be compared by label. The second space was added last and is
    // therefore the selected one, so "right" has to be absent from the list.
    app.desktop.spaces[0].name = "left";
    app.desktop.spaces[1].name = "right";
    std::optional<AreaMoveRequest> move;
    // The list moves nothing by itself. It writes the chosen space and the session into `move`,
    // and `carry_out_area_requests`, used in the next test, does the work.
    w.window.draw = [&](ui_toolkit::Ui& ui) { move_to_space_list(ui, app, move, w.session(0)); };
    w.window.frames(2);
    EXPECT_EQ(w.rows(), std::vector<std::string>{"left"}) << "not the current space";
    ASSERT_TRUE(w.window.click("left"));
    EXPECT_EQ(move, (AreaMoveRequest{.space = app.desktop.spaces[0].id, .session = w.session(0)}));
}

TEST(WorkspacePickers, AnAreasSessionMovedToAnotherSpaceGoesThereAndTheUserWithIt) {
    struct Case {
        const char* what;
        bool target_full;
    };
    for (const Case c : {Case{"a free area", false}, Case{"no free area", true}}) {
        // Session 0 is the one that moves, and session 1 already sits in area 0 of the target.
        PickerWindow w(2);
        DesktopApp& app = *w.app;
        add_workspace(app);
        const Uuid target = *app.selected_space;
        app.workspace.settings.current.arrangement = Arrangement::Columns;
        app.workspace.slots[0] = w.session(1);
        // Columns has two areas. Area 0 holds session 1, so a host pane in area 1 leaves no free
        // area although that slot is empty.
        if (c.target_full) app.workspace.settings.current.panes[1] = Pane::host(Uuid::new_v4());
        // Adding the source space parks the target with the areas prepared above. The move
        // therefore starts from a space that is shown and ends in one that is not.
        add_workspace(app);
        const Uuid source = *app.selected_space;
        app.workspace.slots[0] = w.session(0);
        // The result is true in both cases, even when the session could not be placed, because the
        // shown space has changed under the caller either way.
        EXPECT_TRUE(carry_out_area_requests(app, {.send_back = {}, .move = AreaMoveRequest{target, w.session(0)}}))
            << c.what << ": the caller draws no more areas this frame";
        EXPECT_EQ(app.selected_space, target) << c.what << ": the target space is shown";
        EXPECT_TRUE(app.current_tab.is<DesktopTab::Workspace>()) << c.what;
        const auto location = locate_tab(app, w.session(0));
        if (!c.target_full) {
            ASSERT_TRUE(location) << c.what;
            EXPECT_EQ(location->space, target) << c.what;
            // Area 0 is held by session 1, so area 1 is the first free one.
            EXPECT_EQ(location->area, 1) << c.what;
            EXPECT_TRUE(app.toasts().items().empty()) << c.what;
        } else {
            ASSERT_TRUE(location) << c.what;
            // The source is parked by now, and the session is still found there. A move that
            // cleared the old area before it looked for a new one would lose the session here.
            EXPECT_EQ(location->space, source) << c.what << ": nothing moved";
            ASSERT_EQ(app.toasts().items().size(), 1u) << c.what;
            EXPECT_EQ(app.toasts().items().back().message, "빈 영역이 없습니다") << c.what;
            EXPECT_EQ(app.toasts().items().back().level, kestrune_ui_kit::ToastLevel::Info) << c.what;
        }
    }
}

TEST(WorkspacePickers, ASceneRowSetsTheAreasSceneAndTheCurrentOneIsChecked) {
    PickerWindow w;
    // All nine areas start with the enumerator of value zero, which the last check of this test
    // expects to be `Deck`.
    std::array<SceneKind, 9> scenes{};
    scenes[2] = SceneKind::Rain;
    const std::array kinds{SceneKind::Deck, SceneKind::Rain, SceneKind::Network};
    // The current scene is read from the array again in each frame, so the check mark would follow
    // a change. The last argument is the area the rows write to.
    w.window.draw = [&](ui_toolkit::Ui& ui) { scene_list(ui, kinds, scenes[2], scenes, 2); };
    w.window.frames(2);
    EXPECT_EQ(w.rows(), (std::vector<std::string>{"해커 관제", "글자 비", "연결망"}));
    ASSERT_NE(w.window.node("글자 비"), nullptr);
    EXPECT_EQ(w.window.node("글자 비")->selected, true);
    EXPECT_EQ(w.window.node("연결망")->selected, false);
    ASSERT_TRUE(w.window.click("연결망"));
    EXPECT_EQ(scenes[2], SceneKind::Network);
    EXPECT_EQ(scenes[0], SceneKind::Deck) << "only that area";
}

TEST(WorkspacePickers, TheSceneNamesRunInSceneNumberOrder) {
    const auto& names = workspace_records::scene_names;
    // The table is indexed by scene number, so 43 names mean numbers 0 to 42. Names are checked at
    // both ends and at 4 and 41, so that a name inserted or dropped between them shifts at least
    // one.
    ASSERT_EQ(names.size(), 43u);
    EXPECT_EQ(names.front(), "해커 관제");
    EXPECT_EQ(names[4], "지구본");
    EXPECT_EQ(names[41], "행성 정렬");
    EXPECT_EQ(names.back(), "별자리 신화");
    // Ties an enumerator to the table: the lookup by kind has to arrive at the same entry as the
    // last index.
    EXPECT_EQ(workspace_records::scene_display_name(SceneKind::SpaceMyth), "별자리 신화");
}

TEST(WorkspacePickers, TheGroupPickerMakesChoosesAndLeavesGroups) {
    PickerWindow w;
    DesktopApp& app = *w.app;
    const DesktopTab tab{DesktopTab::Session{0}};
    // The tab's group is looked up in each frame, so the check mark and the state of the remove
    // row follow the last choice.
    w.window.draw = [&](ui_toolkit::Ui& ui) { group_picker(ui, app, tab_group_of(app, tab), tab); };
    w.window.frames(2);
    EXPECT_EQ(w.rows(), (std::vector<std::string>{"새 그룹", "그룹에서 제거"})) << "no groups: no separator row";
    EXPECT_FALSE(w.window.node("그룹에서 제거")->enabled) << "the tab has no group";
    w.window.click("그룹에서 제거");
    EXPECT_FALSE(tab_group_of(app, tab));

    // Six groups exist before the click, so the new one is number 7 with index 6, the first index
    // at which the colour wraps round to 0.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(add_tab_group(app));
    w.window.frames(2);
    ASSERT_TRUE(w.window.click("새 그룹"));
    ASSERT_EQ(app.desktop.groups.size(), 7u);
    const auto& seventh = app.desktop.groups.back();
    EXPECT_EQ(seventh.name, "그룹 7");
    EXPECT_EQ(seventh.color, 0) << "6 mod 6";
    EXPECT_EQ(app.tab_bar.naming_group, seventh.id) << "its naming popup opens";
    EXPECT_EQ(tab_group_of(app, tab), seventh.id);

    w.window.frames(2);
    EXPECT_EQ(w.window.node("그룹 7")->selected, true);
    EXPECT_TRUE(w.window.node("그룹에서 제거")->enabled);
    // Choosing another group replaces the current one. Names count from 1, so "그룹 2" is the entry
    // at index 1.
    ASSERT_TRUE(w.window.click("그룹 2"));
    EXPECT_EQ(tab_group_of(app, tab), app.desktop.groups[1].id);
    w.window.frames(1);
    ASSERT_TRUE(w.window.click("그룹에서 제거"));
    EXPECT_FALSE(tab_group_of(app, tab));
    // Leaving a group closes nothing: the session is still registered.
    EXPECT_EQ(app.session_registry.sessions.size(), 1u);
}

TEST(WorkspacePickers, MovingTheSftpTabToAnotherGroupKeepsOneEntryForIt) {
    PickerWindow w;
    DesktopApp& app = *w.app;
    app.sftp_tab_visible = true;
    const auto first = add_tab_group(app);
    const auto second = add_tab_group(app);
    const Uuid host = Uuid::new_v4();
    // An entry for a monitor tab in the first group, put in by hand. It shares that group with the
    // SFTP tab for a while, so clearing entries by group instead of by tab would remove it.
    app.desktop.control_groups.push_back({.screen = {workspace_records::Screen::Kind::Monitor, host}, .group = *first});
    const DesktopTab sftp{DesktopTab::Sftp{}};
    w.window.draw = [&](ui_toolkit::Ui& ui) { group_picker(ui, app, tab_group_of(app, sftp), sftp); };
    // The first click adds an entry for the SFTP tab. The second has to replace that entry, since
    // appending would leave two and make the count below 2.
    for (const char* name : {"그룹 1", "그룹 2"}) {
        w.window.frames(2);
        ASSERT_TRUE(w.window.click(name));
    }
    const auto sftp_entries = std::ranges::count_if(app.desktop.control_groups, [](const auto& entry) {
        return entry.screen.kind == workspace_records::Screen::Kind::Sftp;
    });
    EXPECT_EQ(sftp_entries, 1);
    EXPECT_EQ(tab_group_of(app, sftp), second);
    EXPECT_EQ(tab_group_of(app, {DesktopTab::HostMonitor{host}}), first) << "the monitor tab's entry stays";
}

TEST(WorkspacePickers, TheWindowsMenuListsTheMainWindowAndEachExtraOne) {
    PickerWindow w;
    DesktopApp& app = *w.app;
    bool main_chosen = false;
    w.window.draw = [&](ui_toolkit::Ui& ui) { windows_menu(ui, app, main_chosen); };
    w.window.frames(2);
    EXPECT_EQ(w.rows(), std::vector<std::string>{"작업 공간"}) << "no extra windows";

    const Uuid extra = Uuid::new_v4();
    // The menu takes its rows from this list of ids, so no real windows are needed. Labels number
    // the ids by position: `extra` is second in the list and becomes "작업 공간 2".
    app.workspace.shared->open_window_ids = {Uuid::new_v4(), extra};
    w.window.frames(2);
    EXPECT_EQ(w.rows(), (std::vector<std::string>{"작업 공간", "작업 공간 1", "작업 공간 2"}));
    ASSERT_TRUE(w.window.click("작업 공간 2"));
    EXPECT_EQ(app.workspace_focus_request, extra);
    EXPECT_FALSE(main_chosen);
    ASSERT_TRUE(w.window.click("작업 공간"));
    EXPECT_TRUE(main_chosen);
    // Choosing the main window also withdraws the request left by the click on the extra one,
    // leaving the nil id.
    EXPECT_EQ(app.workspace_focus_request, Uuid{});
}

}  // namespace workspace_pickers_test
}  // namespace vorlinth_desktop
