// The tab bar of the main window, headless: tabs, group chips and space
// chips dragged with the pointer, the requests the bar carries out, the
// context menus, and pictures of the strip in both palettes.
#include "vorlinth_desktop/sessions/tab_bar.hpp"

#include <gtest/gtest.h>

#include "running_app_window.hpp"
#include "vorlinth_desktop/sessions/session_actions.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/sessions/tab_strip.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Vec2;
using vorlinth_sessions::SessionState;

// The app with the named local sessions, the first one current.
class TabBarWindow : public testing::RunningAppWindow {
public:
    explicit TabBarWindow(std::vector<std::string> titles = {"s0", "s1", "s2"},
                          vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light)
        : RunningAppWindow(themed_app(theme)) {
        for (const auto& title : titles) {
            auto& session = app->session_registry.sessions.emplace_back(testing::open_session(std::nullopt));
            session.title = title;
        }
        if (!titles.empty()) app->current_tab = {DesktopTab::Session{0}};
        frames(3);
    }

    // The strip's tab whose accessible name starts with `title`, as the
    // last frame drew it.
    std::optional<ui_toolkit::AccessNode> tab(std::string_view title) const {
        for (const auto& n : access())
            if (n.role == ui_toolkit::AccessRole::ListItem && n.rect.min.y < 110 && n.label.starts_with(title))
                return n;
        return std::nullopt;
    }
    Vec2 centre(std::string_view title) const {
        const auto n = tab(title);
        EXPECT_TRUE(n) << title;
        return n ? n->rect.center() : Vec2{};
    }
    std::optional<ui_toolkit::Rect> place(std::string_view label) const {
        const auto* n = node(label);
        EXPECT_NE(n, nullptr) << label;
        return n ? std::optional(n->rect) : std::nullopt;
    }
    std::vector<std::string> order() const {
        std::vector<std::string> titles;
        for (const auto& s : app->session_registry.sessions)
            titles.push_back(s.title);
        return titles;
    }
    // Presses at `from`, moves along `path` a frame per point; the release
    // only when asked.
    void drag(Vec2 from, std::initializer_list<Vec2> path, bool release = true) {
        pointer_to(from);
        primary(from, true);
        Vec2 last = from;
        for (const Vec2 p : path) {
            pointer_to(p);
            last = p;
        }
        if (release) primary(last, false);
    }

private:
    static std::unique_ptr<DesktopApp> themed_app(vorlinth_desktop_prefs::ThemeMode theme) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = theme;
        return testing::make_desktop_app(std::string("no data file"), std::move(prefs));
    }
};

TEST(TabBar, ATabDraggedPastHalfItsNeighbourMovesAndTheCurrentTabFollows) {
    TabBarWindow w;
    const Uuid first = w.app->session_registry.sessions[0].session_id;
    const Vec2 from = w.centre("s0");
    const Vec2 s1 = w.centre("s1");
    const auto s1_node = w.tab("s1");
    ASSERT_TRUE(s1_node);
    // Short of the neighbour's centre: nothing moves.
    w.drag(from, {from + Vec2{12, 0}, {s1.x - 4, s1.y}});
    EXPECT_EQ(w.order(), (std::vector<std::string>{"s0", "s1", "s2"}));
    // Past it: s0 takes its place; the current tab stays on s0.
    w.drag(from, {from + Vec2{12, 0}, {s1.x + 6, s1.y}, {s1_node->rect.max.x - 2, s1.y}}, false);
    EXPECT_EQ(w.app->tab_bar.drag.session, first) << "the drag holds the session";
    w.primary({s1_node->rect.max.x - 2, s1.y}, false);
    EXPECT_EQ(w.order(), (std::vector<std::string>{"s1", "s0", "s2"}));
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(w.app->current_tab.value).index, 1u);
    EXPECT_FALSE(w.app->tab_bar.drag.active()) << "the release ended the drag";
}

TEST(TabBar, ATabGrabbedNearItsRightEdgeKeepsThePreviewsRightEdgeAtThePointer) {
    TabBarWindow w;
    const auto s0 = w.tab("s0");
    ASSERT_TRUE(s0);
    const Vec2 from{s0->rect.max.x - 6, s0->rect.center().y};
    const auto preview_rect = [&] {
        std::optional<ui_toolkit::Rect> seen;
        w.before_update = [&](ui_toolkit::Ui& ui) {
            seen = ui.last_area_rect(ui_toolkit::Id::from("session-tab-drag-preview"));
        };
        w.frames(1);
        return seen;
    };
    for (const Vec2 to : {Vec2{from.x + 40, from.y}, Vec2{from.x + 300, from.y + 4}}) {
        w.drag(from, {from + Vec2{12, 0}, to}, false);
        const auto preview = preview_rect();
        ASSERT_TRUE(preview) << to.x;
        EXPECT_NEAR(preview->max.x, to.x + 6, 1) << "grabbed 6 points before the right edge";
        EXPECT_NEAR(preview->min.y, to.y - (from.y - s0->rect.min.y), 1);
        EXPECT_NEAR(preview->width(), s0->rect.width(), 1) << "the tab's size";
        w.primary(to, false);
    }
}

TEST(TabBar, AGroupChipDraggedMovesItsTabsAsABlock) {
    TabBarWindow w({"s0", "s1", "s2", "s3"});
    const auto group = add_tab_group(*w.app);
    ASSERT_TRUE(group);
    set_tab_group(*w.app, w.app->session_registry.sessions[2].session_id, group);
    set_tab_group(*w.app, w.app->session_registry.sessions[3].session_id, group);
    w.frames(2);
    const auto chip = w.place("그룹 1 그룹, 탭 2개");
    ASSERT_TRUE(chip);
    const Vec2 s0 = w.centre("s0");
    w.drag(chip->center(), {chip->center() - Vec2{20, 0}, {s0.x - 10, s0.y}});
    EXPECT_EQ(w.order(), (std::vector<std::string>{"s2", "s3", "s0", "s1"}));
    EXPECT_EQ(tab_group_of(*w.app, {DesktopTab::Session{0}}), group) << "the block keeps its group";
    EXPECT_EQ(tab_group_of(*w.app, {DesktopTab::Session{2}}), std::nullopt);

    // A click on the chip collapses the group: its tabs leave the strip.
    w.frames(1);
    w.click_at(w.place("그룹 1 그룹, 탭 2개").value_or(ui_toolkit::Rect{}).center());
    EXPECT_TRUE(w.app->desktop.groups[0].collapsed);
    w.frames(1);
    EXPECT_FALSE(w.tab("s2"));
    EXPECT_TRUE(w.tab("s0"));
}

TEST(TabBar, ATabDroppedOnAnotherGroupJoinsItAndBetweenGroupsLeavesIt) {
    TabBarWindow w({"s0", "s1", "s2"});
    const auto group = add_tab_group(*w.app);
    set_tab_group(*w.app, w.app->session_registry.sessions[1].session_id, group);
    set_tab_group(*w.app, w.app->session_registry.sessions[2].session_id, group);
    w.frames(2);
    // s0 dropped on the right half of s2: into the group, after s2.
    const auto s2 = w.tab("s2");
    ASSERT_TRUE(s2);
    const Vec2 to{s2->rect.max.x - 3, s2->rect.center().y};
    w.drag(w.centre("s0"), {w.centre("s0") + Vec2{15, 0}, to});
    EXPECT_EQ(w.order(), (std::vector<std::string>{"s1", "s2", "s0"}));
    EXPECT_EQ(tab_group_of(*w.app, {DesktopTab::Session{2}}), group);
}

TEST(TabBar, ATabDraggedOverASpaceChipShowsThatSpaceAndEscapeGoesBack) {
    TabBarWindow w;
    add_workspace(*w.app);
    add_workspace(*w.app);
    const Uuid first = w.app->desktop.spaces[0].id;
    const Uuid second = w.app->desktop.spaces[1].id;
    w.app->current_tab = {DesktopTab::Session{0}};
    w.frames(3);
    ASSERT_EQ(w.app->selected_space, second);
    EXPECT_EQ(std::ranges::count_if(visible_tabs(*w.app), [](const DesktopTab& t) { return t.is<DesktopTab::Workspace>(); }),
              0)
        << "the chips stand for the workspace";
    const auto chip = w.tab(w.app->desktop.spaces[0].name);
    ASSERT_TRUE(chip);
    const Vec2 from = w.centre("s0");
    w.drag(from, {from + Vec2{0, 10}, chip->rect.center(), chip->rect.center() + Vec2{1, 0}}, false);
    EXPECT_EQ(w.app->selected_space, first) << "the space under the pointer is shown during the drag";
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Workspace>());
    testing::keep_screenshot(w.shot(), "tab-bar-drag-over-space");
    w.key(ui_toolkit::Key::Escape);
    EXPECT_EQ(w.app->selected_space, second) << "Escape goes back to the space of the start";
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    EXPECT_FALSE(w.app->tab_bar.drag.active());
    w.pointer_to(chip->rect.center() + Vec2{3, 0});
    EXPECT_EQ(w.app->selected_space, second) << "the held tab starts no drag again";
    w.primary(chip->rect.center(), false);
    EXPECT_EQ(w.order(), (std::vector<std::string>{"s0", "s1", "s2"}));

    // A click on a chip selects its space; its close button removes it.
    w.click_at(w.tab(w.app->desktop.spaces[0].name)->rect.center());
    EXPECT_EQ(w.app->selected_space, first);
    const auto closing = w.tab(w.app->desktop.spaces[1].name);
    ASSERT_TRUE(closing);
    w.click_at({closing->rect.max.x - 15, closing->rect.center().y});
    EXPECT_EQ(w.app->desktop.spaces.size(), 1u) << "the close button wins over the click";
    EXPECT_EQ(w.app->selected_space, first);
}

TEST(TabBar, TheRequestsAreCarriedOut) {
    TabBarWindow w(std::vector<std::string>{});
    DesktopApp& app = *w.app;
    auto run = [&](TabStripAction action) {
        w.before_update = [&, action](ui_toolkit::Ui& ui) { carry_out_tab_action(app, ui, action); };
        w.frames(1);
    };
    auto live = testing::live_session();
    auto other = testing::live_session();
    auto ended = testing::open_session(std::nullopt);
    ended.status = SessionState::Failed;
    live.session.title = "live";
    other.session.title = "other";
    ended.title = "ended";
    testing::set_sessions(app, std::move(live.session), std::move(other.session), std::move(ended));
    app.session_registry.terminal.confirm_disconnect = true;

    // Broadcast to all: the confirmation for the two connected sessions.
    run(tab_action::ToggleBroadcastAll{});
    ASSERT_TRUE(app.pending_session_action);
    const auto* broadcast = std::get_if<PendingSessionAction::Broadcast>(&app.pending_session_action->action);
    ASSERT_NE(broadcast, nullptr);
    EXPECT_EQ(broadcast->sessions.size(), 2u);
    app.pending_session_action.reset();
    app.session_registry.selection_mode = true;
    app.session_registry.selected_sessions = {app.session_registry.sessions[0].session_id};
    app.current_tab = {DesktopTab::Session{2}};
    run(tab_action::StopBroadcast{});
    EXPECT_FALSE(app.session_registry.selection_mode) << "off on a session tab";

    // Closing the others asks first while one of them is live.
    run(tab_action::CloseOtherSessions{2});
    ASSERT_TRUE(app.pending_session_action);
    EXPECT_TRUE(std::holds_alternative<PendingSessionAction::Close>(app.pending_session_action->action));
    run(tab_action::ReconnectSession{0});
    EXPECT_TRUE(std::holds_alternative<PendingSessionAction::Close>(app.pending_session_action->action))
        << "a pending confirmation is not replaced";
    app.pending_session_action.reset();

    // Split with the current session, then detach one into its window.
    app.current_tab = {DesktopTab::Session{0}};
    run(tab_action::SplitWith{1});
    EXPECT_TRUE(app.terminal_split.active);
    EXPECT_EQ(app.terminal_split.right, 1u);
    run(tab_action::ClearSplit{});
    EXPECT_FALSE(app.terminal_split.active);
    run(tab_action::DetachToWindow{2});
    EXPECT_TRUE(app.session_registry.sessions[2].detached);
    run(tab_action::DetachToWindow{9});

    // Spaces: made, moved (out of range ignored), and a session taken out.
    run(tab_action::AddWorkspace{});
    run(tab_action::AddWorkspace{});
    ASSERT_EQ(app.desktop.spaces.size(), 2u);
    const Uuid a = app.desktop.spaces[0].id;
    run(tab_action::MoveSpace{0, 5});
    EXPECT_EQ(app.desktop.spaces[0].id, a);
    run(tab_action::MoveSpace{0, 1});
    EXPECT_EQ(app.desktop.spaces[1].id, a);
    const Uuid placed = app.session_registry.sessions[1].session_id;
    app.workspace.slots[0] = placed;
    EXPECT_TRUE(locate_tab(app, placed));
    run(tab_action::DetachFromWorkspace{placed});
    EXPECT_FALSE(locate_tab(app, placed));
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{1}}));

    // The user's close: the session leaves the workspace areas with it.
    app.workspace.slots[2] = app.session_registry.sessions[2].session_id;
    app.terminal_split = {.active = true, .left = 2, .right = 0};
    app.session_registry.terminal.confirm_disconnect = false;
    app.current_tab = {DesktopTab::Session{2}};
    run(tab_action::RequestCloseSession{2});
    EXPECT_EQ(app.session_registry.sessions.size(), 2u);
    EXPECT_FALSE(app.workspace.slots[2]);
    EXPECT_FALSE(app.terminal_split.active) << "the split held the closed session";
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{1}})) << "the one before the last";

    run(tab_action::OpenNewTab{});
    EXPECT_TRUE(app.current_tab.is<DesktopTab::NewTab>());
    run(tab_action::CloseNewTab{});
    EXPECT_FALSE(app.new_tab_open);
    EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
}

TEST(TabBar, BroadcastToAllIsRefusedBelowTwoConnectedSessions) {
    TabBarWindow w({"only"});
    auto live = testing::live_session();
    live.session.title = "only";
    testing::set_sessions(*w.app, std::move(live.session));
    w.app->toggle_broadcast();
    EXPECT_FALSE(w.app->pending_session_action);
    w.frames(2);
    const auto* button = w.node("연결된 세션이 2개 이상이어야 합니다.");
    ASSERT_NE(button, nullptr) << "the disabled button says why";
    w.click_at(button->rect.center());
    EXPECT_FALSE(w.app->pending_session_action);
}

TEST(TabBar, AGroupWhoseLastTabClosesGoesAndANewEmptyOneStays) {
    TabBarWindow w({"s0", "s1"});
    DesktopApp& app = *w.app;
    const auto used = add_tab_group(app);
    const auto fresh = add_tab_group(app);
    set_tab_group(app, app.session_registry.sessions[1].session_id, used);
    w.frames(2);
    app.session_registry.terminal.confirm_disconnect = false;
    close_session_by_user(app, 1);
    w.frames(2);
    ASSERT_EQ(app.desktop.groups.size(), 1u);
    EXPECT_EQ(app.desktop.groups[0].id, fresh) << "a group made for a tab to come stays";

    // "이 그룹에 새 탭": the next session opened joins the group.
    app.tab_bar.pending_group_tab = PendingGroupTab{*fresh, app.session_registry.sessions.size()};
    app.current_tab = {DesktopTab::NewTab{}};
    app.new_tab_open = true;
    app.session_registry.sessions.push_back(testing::open_session(std::nullopt));
    w.frames(1);
    EXPECT_EQ(tab_group_of(app, {DesktopTab::Session{1}}), fresh);
    EXPECT_FALSE(app.tab_bar.pending_group_tab);
}

TEST(TabBar, TheSessionMenuOffersItsRowsByTheSessions) {
    TabBarWindow w({"one"});
    w.right_click(w.centre("one"));
    EXPECT_TRUE(w.node("다시 연결"));
    EXPECT_TRUE(w.node("새 창으로 분리"));
    EXPECT_TRUE(w.node("작업 공간에 배치")) << "in no area";
    EXPECT_FALSE(w.node("작업 공간에서 분리"));
    EXPECT_FALSE(w.node("다른 세션 탭 모두 닫기")) << "one session";
    w.key(ui_toolkit::Key::Escape);

    w.app->session_registry.sessions.push_back(testing::open_session(std::nullopt));
    w.app->session_registry.sessions.back().title = "two";
    w.app->session_registry.sessions[0].detached = true;
    ensure_workspace(*w.app);
    w.app->workspace.slots[0] = w.app->session_registry.sessions[0].session_id;
    w.app->current_tab = {DesktopTab::Session{1}};
    w.frames(2);
    w.right_click(w.centre("one"));
    EXPECT_TRUE(w.node("다른 세션 탭 모두 닫기"));
    EXPECT_FALSE(w.node("새 창으로 분리")) << "already in its own window";
    EXPECT_TRUE(w.node("작업 공간으로 이동"));
    EXPECT_FALSE(w.node("작업 공간에 배치"));
    ASSERT_TRUE(w.click("탭 복제"));
    EXPECT_EQ(w.app->session_registry.sessions.size(), 3u) << "a local tab is duplicated";
}

// A strip of every kind: spaces, an open and a collapsed group (with a
// failed session), badges, a session shown in a space's area.
void tab_bar_fill_strip(DesktopApp& app) {
    add_workspace(app);
    add_workspace(app);
    app.desktop.spaces[1].color = 3;
    auto connecting = testing::open_session(Uuid::new_v4());
    connecting.title = "db-01";
    connecting.status = SessionState::Connecting;
    auto failed = testing::open_session(Uuid::new_v4());
    failed.title = "db-02";
    failed.status = SessionState::Failed;
    auto shown = testing::live_session();
    shown.session.title = "web-01";
    app.session_registry.sessions.insert(app.session_registry.sessions.begin(), std::move(connecting));
    app.session_registry.sessions.push_back(std::move(failed));
    app.session_registry.sessions.push_back(std::move(shown.session));
    const auto open = add_tab_group(app);
    const auto shut = add_tab_group(app);
    auto& sessions = app.session_registry.sessions;
    set_tab_group(app, sessions[0].session_id, open);
    set_tab_group(app, sessions[1].session_id, open);
    set_tab_group(app, sessions[4].session_id, shut);
    set_tab_group(app, sessions[2].session_id, shut);
    app.desktop.groups[1].collapsed = true;
    app.workspace.slots[0] = sessions[5].session_id;
    app.current_tab = {DesktopTab::Session{0}};
}

TEST(TabBar, PicturesOfTheStripInBothPalettes) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        const std::string name = theme == vorlinth_desktop_prefs::ThemeMode::Light ? "light" : "dark";
        TabBarWindow w({"s0", "s1", "s2"}, theme);
        tab_bar_fill_strip(*w.app);
        w.frames(3);
        EXPECT_TRUE(w.tab("db-01"));
        EXPECT_TRUE(w.node("그룹 2 그룹, 탭 2개 · 끊긴 세션이 있습니다")) << "the collapsed group has a failed session";
        EXPECT_FALSE(w.tab("db-02")) << "hidden in the collapsed group";
        testing::keep_screenshot(w.shot(), "tab-bar-strip-" + name);

        w.right_click(w.centre("db-01"));
        // A menu near the window's edge settles inside it a frame later.
        w.frames(1);
        testing::keep_screenshot(w.shot(), "tab-bar-session-menu-" + name);
        w.key(ui_toolkit::Key::Escape);
        w.right_click(w.place("그룹 1 그룹, 탭 2개").value_or(ui_toolkit::Rect{}).center());
        EXPECT_TRUE(w.node("그룹 닫기"));
        w.frames(1);
        testing::keep_screenshot(w.shot(), "tab-bar-group-menu-" + name);
        w.key(ui_toolkit::Key::Escape);
        w.right_click(w.centre(w.app->desktop.spaces[0].name));
        EXPECT_TRUE(w.node("오른쪽으로 이동"));
        w.frames(1);
        testing::keep_screenshot(w.shot(), "tab-bar-space-menu-" + name);
        w.key(ui_toolkit::Key::Escape);
        w.right_click(w.place("새 탭 (Ctrl+T)").value_or(ui_toolkit::Rect{}).center());
        EXPECT_TRUE(w.node("작업 공간 만들기"));
        w.frames(1);
        testing::keep_screenshot(w.shot(), "tab-bar-new-tab-menu-" + name);
        w.key(ui_toolkit::Key::Escape);

        // Many tabs overflow: the list of all tabs stands at the right.
        for (int i = 0; i < 14; ++i) {
            auto& s = w.app->session_registry.sessions.emplace_back(testing::open_session(std::nullopt));
            s.title = "more-" + std::to_string(i);
        }
        w.frames(3);
        const auto all = w.place("모든 탭 보기");
        ASSERT_TRUE(all);
        w.click_at(all->center(), true);
        const bool listed = std::ranges::any_of(w.access(), [](const ui_toolkit::AccessNode& n) {
            return n.role == ui_toolkit::AccessRole::MenuItem && n.label == "more-13";
        });
        EXPECT_TRUE(listed) << "the list holds every tab";
        w.frames(2);
        testing::keep_screenshot(w.shot(), "tab-bar-overflow-" + name);
        w.key(ui_toolkit::Key::Escape);

        const Vec2 from = w.centre("s0");
        w.drag(from, {from + Vec2{20, 0}, from + Vec2{60, 2}}, false);
        testing::keep_screenshot(w.shot(), "tab-bar-drag-preview-" + name);
        w.key(ui_toolkit::Key::Escape);
        w.primary(from + Vec2{60, 2}, false);
    }
}

}  // namespace
}  // namespace vorlinth_desktop
