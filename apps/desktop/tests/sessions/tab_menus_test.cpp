// The tab strip's context menus in the running app, headless: the session
// tab's rows and its block above "탭 닫기", the trigger entry's scope, the
// group chip's and the space chip's menus and the naming popup, with
// pictures of the menus and their submenus in both palettes.
#include "vorlinth_desktop/sessions/tab_menus.hpp"

#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "running_app_window.hpp"
#include "vorlinth_app_widgets/colour_swatch_row.hpp"
#include "vorlinth_desktop/sessions/tab_groups.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"

namespace vorlinth_desktop {
namespace tab_menus_test {

using ui_toolkit::Vec2;

// Drives the tab strip's context menus in a headless app and checks which rows they show and what
// choosing a row changes in the app's state. MenuWindow builds the app with a session for each
// entry of its host list; tab() gives the point to right-click and menu_rows() the rows then open,
// both read from the accessibility nodes of the drawn frame. Tests write straight into DesktopApp,
// so they run frames before they look for widgets that depend on what they wrote. The fixed rows
// and the trimming of names are checked as plain functions, and the naming form and the swatches
// are drawn alone in a DialogWindow.
class MenuWindow : public testing::RunningAppWindow {
public:
    explicit MenuWindow(std::vector<std::optional<Uuid>> hosts = {std::nullopt},
                        vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light)
        : RunningAppWindow(themed(theme)) {
        // Session i gets hosts[i], where nullopt makes a local session, and the title "tab-i".
        // tab() matches by prefix, so with more than ten sessions "tab-1" could also stand for
        // "tab-10".
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            auto& session = app->session_registry.sessions.emplace_back(testing::open_session(hosts[i]));
            session.title = "tab-" + std::to_string(i);
        }
        // The current tab names its session by position, so the host list must hold at least one
        // entry.
        app->current_tab = {DesktopTab::Session{0}};
        // The nodes that tab() searches come from drawn frames, so the strip has to be drawn after
        // the sessions are added.
        frames(3);
    }
    // The strip's tab (or chip) whose accessible name starts with `title`.
    Vec2 tab(std::string_view title) const {
        // The 110-point limit keeps the search to the top of the window, where the strip stands,
        // and leaves out equal labels in the page below. Menu rows are skipped because an open
        // menu may reach into that band. The first match wins.
        for (const auto& n : access())
            if (n.role != ui_toolkit::AccessRole::MenuItem && n.rect.min.y < 110 && n.label.starts_with(title))
                return n.rect.center();
        // This records a failure but does not end the test: the caller goes on with a default
        // point, so later failures in the same test may just follow from this one.
        ADD_FAILURE() << "no tab " << title;
        return {};
    }
    // The menu rows shown now, top to bottom.
    std::vector<const ui_toolkit::AccessNode*> menu_rows() const {
        // The pointers lead into the nodes of the current frame and the next frame replaces those,
        // so labels and rectangles must be read before the next click or key.
        std::vector<const ui_toolkit::AccessNode*> rows;
        for (const auto& n : access())
            if (n.role == ui_toolkit::AccessRole::MenuItem) rows.push_back(&n);
        // Rows are ordered by their top edge, whatever order the nodes come in. While a submenu is
        // open, its rows are mixed in with those of its parent by height.
        std::ranges::sort(rows, {}, [](const auto* n) { return n->rect.min.y; });
        return rows;
    }

private:
    // Static, because it runs while the base class is being constructed, before MenuWindow has an
    // object state to use. The theme is put into the preferences before the app is made from them.
    static std::unique_ptr<DesktopApp> themed(vorlinth_desktop_prefs::ThemeMode theme) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = theme;
        return testing::make_desktop_app(std::string("no data file"), std::move(prefs));
    }
};

// Two conditions shape the list. Detaching into a new window is offered only outside a window of
// its own, and closing the other tabs only with two sessions or more: {true, 2} has the latter but
// not the former, {true, 0} has neither.
TEST(TabMenus, TheFixedRowsFollowTheWindowAndTheSessionCount) {
    struct Case {
        bool own_window;
        std::size_t sessions;
        std::vector<std::string_view> labels;
    };
    const std::vector<Case> cases{
        {false, 1, {"다시 연결", "탭 복제", "새 창으로 분리", "탭 닫기"}},
        {false, 2, {"다시 연결", "탭 복제", "새 창으로 분리", "탭 닫기", "다른 세션 탭 모두 닫기"}},
        {true, 2, {"다시 연결", "탭 복제", "탭 닫기", "다른 세션 탭 모두 닫기"}},
        {true, 0, {"다시 연결", "탭 복제", "탭 닫기"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> labels;
        for (const auto& row : session_tab_actions(c.own_window, c.sessions, 3))
            labels.push_back(row.label);
        EXPECT_EQ(labels, c.labels) << c.own_window << " " << c.sessions;
    }
    // Outside a window of its own, "탭 닫기" is the fourth row, index 3. That this equals the session
    // index passed in is chance: the first is a position in the menu, the second is what the
    // request must carry.
    const auto rows = session_tab_actions(false, 2, 3);
    EXPECT_EQ(rows[3].shortcut, "Ctrl+W");
    const auto* close = std::get_if<tab_action::RequestCloseSession>(&rows[3].request);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->index, 3u) << "the request names the session";
}

// Runs the same menu twice, with tab-0 placed in a space and then without, and compares both the
// labels and the gaps between the rows.
TEST(TabMenus, TheWorkspaceGroupAndTriggerBlockStandsRightAboveCloseBetweenSeparators) {
    MenuWindow w({std::nullopt, std::nullopt});
    DesktopApp& app = *w.app;
    // The session in an area of a space that is not shown.
    add_workspace(app);
    app.workspace.slots[0] = app.session_registry.sessions[0].session_id;
    // The slot is filled before this second space is added. In the other order the session would
    // stand in the space being shown, and the menu's search through the spaces in the background
    // would go untested.
    add_workspace(app);
    app.current_tab = {DesktopTab::Session{1}};
    w.frames(2);
    // The placed pass has to come first: its click on "작업 공간에서 분리" takes the session out of the
    // space, which is the state the second pass starts from.
    for (const bool placed : {true, false}) {
        w.right_click(w.tab("tab-0"));
        std::vector<std::string> labels;
        const auto rows = w.menu_rows();
        for (const auto* n : rows)
            labels.push_back(n->label);
        const std::vector<std::string> expected =
            placed ? std::vector<std::string>{"다시 연결", "탭 복제", "새 창으로 분리", "탭 그룹", "작업 공간으로 이동",
                                              "작업 공간에서 분리", "이벤트 트리거 추가…", "탭 닫기",
                                              "다른 세션 탭 모두 닫기"}
                   : std::vector<std::string>{"다시 연결", "탭 복제", "새 창으로 분리", "탭 그룹", "작업 공간에 배치",
                                              "이벤트 트리거 추가…", "탭 닫기", "다른 세션 탭 모두 닫기"};
        ASSERT_EQ(labels, expected) << placed;
        // Rows touch each other; a separator leaves a 7-point gap.
        std::vector<float> gaps;
        // gaps[i] is the space between row i and row i + 1. Rounding to whole points keeps small
        // fractions in the layout from failing the comparison.
        for (std::size_t i = 1; i < rows.size(); ++i)
            gaps.push_back(std::round(rows[i]->rect.min.y - rows[i - 1]->rect.max.y));
        std::vector<float> expected_gaps(rows.size() - 1, 0.0f);
        expected_gaps[2] = 7;  // after "새 창으로 분리"
        // "탭 닫기" is the last row but one. With 9 rows it is row 7 and the gap before it has index
        // 9 - 3 = 6; with 8 rows it is row 6 and the gap has index 5.
        expected_gaps[expected.size() - 3] = 7;  // before "탭 닫기"
        EXPECT_EQ(gaps, expected_gaps) << placed;
        if (placed) {
            ASSERT_TRUE(w.click("작업 공간에서 분리"));
            // The session itself stays open; what ends is its place, so no space holds it any
            // more.
            EXPECT_FALSE(locate_tab(app, app.session_registry.sessions[0].session_id));
        }
        w.key(ui_toolkit::Key::Escape);
    }
}

// The first session is local and the second belongs to a host, so the two passes cover both scopes
// a new rule can get from a tab.
TEST(TabMenus, AddingATriggerWatchesTheSessionsHostOrTheLocalSessions) {
    const Uuid host = Uuid::new_v4();
    MenuWindow w({std::nullopt, host});
    DesktopApp& app = *w.app;
    for (const std::size_t index : {0u, 1u}) {
        // Choosing the trigger row leaves the app on the vaults page, so the second pass has to go
        // back to a session first.
        app.current_tab = {DesktopTab::Session{index}};
        w.frames(2);
        w.right_click(w.tab("tab-" + std::to_string(index)));
        ASSERT_TRUE(w.click("이벤트 트리거 추가…"));
        EXPECT_TRUE(app.current_tab.is<DesktopTab::Vaults>());
        EXPECT_EQ(app.vault_section, VaultSection::Triggers);
        ASSERT_FALSE(app.triggers.store.triggers.empty());
        // The newest rule is the last one. In the second pass the store still holds the rule of
        // the first, so front() would check the wrong one.
        const auto& rule = app.triggers.store.triggers.back();
        EXPECT_EQ(app.triggers.selected_rule, rule.id);
        if (index == 0)
            EXPECT_EQ(rule.scope, vorlinth_triggers::Scope{.value = vorlinth_triggers::Scope::Local{}});
        else
            EXPECT_EQ(rule.scope, vorlinth_triggers::Scope{.value = vorlinth_triggers::Scope::Host{host}});
    }
}

// Escape, or a click elsewhere, ends the naming too, with the name the
// group has: the popup stays shut, and its field has the keyboard no more.
TEST(TabMenus, TheNamingPopupEndsOnEscapeAndOnAClickElsewhere) {
    // Each way of ending gets a fresh window, so the second pass does not depend on how the first
    // left the popup or the focus.
    for (const bool escape : {true, false}) {
        MenuWindow w({std::nullopt});
        DesktopApp& app = *w.app;
        const auto group = add_tab_group(app);
        ASSERT_TRUE(group);
        set_tab_group(app, app.session_registry.sessions[0].session_id, group);
        const std::string proposed = app.desktop.groups[0].name;
        // Setting this by hand is what opens the popup. The swatch "탭 색 1" then serves as the sign
        // of whether it is shown.
        app.tab_bar.naming_group = group;
        w.frames(3);
        ASSERT_TRUE(w.node("탭 색 1"));
        if (escape) {
            w.key(ui_toolkit::Key::Escape);
        } else {
            // This point lies far below the strip's band, out in the page.
            w.click_at({600, 500});
        }
        w.frames(3);
        EXPECT_FALSE(app.tab_bar.naming_group) << (escape ? "Escape" : "a click");
        EXPECT_FALSE(w.node("탭 색 1")) << "the popup stays shut";
        // Were the field still focused, the x would go into the group's name, so an unchanged name
        // shows that the keyboard has left it.
        w.type("x");
        EXPECT_EQ(app.desktop.groups[0].name, proposed);
    }
}

// Sessions 0 and 1 go into the group and session 2 stays out. The current tab is session 0, so
// collapsing the group hides the page being shown and leaves session 2 as the tab to move to.
TEST(TabMenus, TheGroupChipMenuCarriesOutItsRequestsAndTheNamingPopupEndsOnEnter) {
    MenuWindow w({std::nullopt, std::nullopt, std::nullopt});
    DesktopApp& app = *w.app;
    const auto group = add_tab_group(app);
    ASSERT_TRUE(group);
    set_tab_group(app, app.session_registry.sessions[0].session_id, group);
    set_tab_group(app, app.session_registry.sessions[1].session_id, group);

    // Made just now: the popup's name field has the keys; Enter ends it.
    app.tab_bar.naming_group = group;
    w.frames(3);
    ASSERT_TRUE(w.node("이름"));
    w.type("x");
    // The test asks whether the x is in the name, not where it stands, so it does not depend on
    // the caret or on a selection in the field.
    EXPECT_NE(app.desktop.groups[0].name.find('x'), std::string::npos) << app.desktop.groups[0].name;
    // The name is set to a known value because the chip is looked up by it in the rest of the
    // test.
    app.desktop.groups[0].name = "그룹 1x";
    w.key(ui_toolkit::Key::Enter);
    EXPECT_FALSE(app.tab_bar.naming_group);
    w.frames(2);
    EXPECT_FALSE(w.node("탭 색 1")) << "the popup closed";

    w.right_click(w.tab("그룹 1x"));
    ASSERT_TRUE(w.node("그룹 접기"));
    EXPECT_TRUE(w.node("탭 색 1")) << "the naming block heads the menu";
    // "탭 2개" stands at the right end of "그룹 닫기": text pixels there,
    // where the row's other end is plain.
    w.frames(1);
    const auto* close_group = w.node("그룹 닫기", ui_toolkit::AccessRole::MenuItem);
    ASSERT_NE(close_group, nullptr);
    const ui_toolkit::Image shot = w.shot();
    const ui_toolkit::Rect row = close_group->rect;
    // The plain colour is taken at the middle of the row, 2 points under its top edge and so above
    // the text. The picture's pixels are addressed directly with the layout's points.
    const auto plain = shot.pixel(static_cast<int>(row.center().x), static_cast<int>(row.min.y) + 2);
    int inked = 0;
    // The strip searched runs from 50 to 4 points before the row's right end and keeps 4 points
    // off its top and bottom, so the row's edges are not counted as text.
    for (int x = static_cast<int>(row.max.x) - 50; x < static_cast<int>(row.max.x) - 4; ++x)
        for (int y = static_cast<int>(row.min.y) + 4; y < static_cast<int>(row.max.y) - 4; ++y) {
            const auto p = shot.pixel(x, y);
            // A pixel counts as ink when its three channel differences add up to more than 120.
            // Differences of 40 in each channel make exactly 120 and do not count, so faint shades
            // of the background are passed over.
            inked += std::abs(p.r - plain.r) + std::abs(p.g - plain.g) + std::abs(p.b - plain.b) > 120;
        }
    EXPECT_GT(inked, 15) << "the tab count beside the row";
    ASSERT_TRUE(w.click("그룹 접기"));
    EXPECT_TRUE(app.desktop.groups[0].collapsed);
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{2}})) << "the page moved off the hidden tabs";

    w.right_click(w.tab("그룹 1x"));
    ASSERT_TRUE(w.click("그룹 펼치기"));
    EXPECT_FALSE(app.desktop.groups[0].collapsed);
    EXPECT_TRUE(same_tab(app.current_tab, {DesktopTab::Session{2}})) << "expanding keeps the page";

    w.right_click(w.tab("그룹 1x"));
    ASSERT_TRUE(w.click("그룹 해제"));
    EXPECT_TRUE(app.desktop.groups.empty());
    EXPECT_EQ(app.session_registry.sessions.size(), 3u) << "its tabs stay open";
    EXPECT_FALSE(tab_group_of(app, {DesktopTab::Session{0}}));
}

TEST(TabMenus, TheSpaceChipMenuMovesAndClosesTheSpace) {
    MenuWindow w;
    DesktopApp& app = *w.app;
    for (int i = 0; i < 3; ++i)
        add_workspace(app);
    // The ids are kept before anything moves, since positions change with each step. The order
    // goes from alpha, beta, gamma to beta, alpha, gamma, then to beta, gamma, alpha, and closing
    // beta leaves gamma, alpha.
    const std::vector<Uuid> ids{app.desktop.spaces[0].id, app.desktop.spaces[1].id, app.desktop.spaces[2].id};
    app.desktop.spaces[0].name = "alpha";
    app.desktop.spaces[1].name = "beta";
    app.desktop.spaces[2].name = "gamma";
    w.frames(2);
    const std::string first = "alpha";
    const std::string last = "gamma";

    w.right_click(w.tab(first));
    ASSERT_TRUE(w.node("왼쪽으로 이동"));
    EXPECT_FALSE(w.node("왼쪽으로 이동")->enabled) << "the first chip";
    EXPECT_TRUE(w.node("오른쪽으로 이동")->enabled);
    ASSERT_TRUE(w.click("오른쪽으로 이동"));
    EXPECT_EQ(app.desktop.spaces[0].id, ids[1]);
    EXPECT_EQ(app.desktop.spaces[1].id, ids[0]) << "swapped with its neighbour";

    w.right_click(w.tab(last));
    ASSERT_TRUE(w.node("오른쪽으로 이동"));
    EXPECT_FALSE(w.node("오른쪽으로 이동")->enabled) << "the last chip";
    ASSERT_TRUE(w.click("왼쪽으로 이동"));
    EXPECT_EQ(app.desktop.spaces[1].id, ids[2]);

    w.right_click(w.tab("beta"));
    const auto* close = w.node("닫기", ui_toolkit::AccessRole::MenuItem);
    ASSERT_NE(close, nullptr);
    w.click_at(close->rect.center());
    w.frames(2);
    ASSERT_EQ(app.desktop.spaces.size(), 2u);
    EXPECT_TRUE(std::ranges::none_of(app.desktop.spaces, [&](const auto& s) { return s.id == ids[1]; }));
}

TEST(TabMenus, SpaceNamesAreTrimmedCutAndDefaulted) {
    const std::string fifty(50, 'n');
    // Each "공" takes 3 bytes in UTF-8, so 45 of them are 135 bytes and the expected 40 characters
    // are 120. A limit counted in bytes would stop after 13 characters and one byte of the next.
    std::string korean;
    for (int i = 0; i < 45; ++i)
        korean += "공";
    struct Case {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"   ", "기본"},
        {"", "기본"},
        {"  팀 A  ", "팀 A"},
        {fifty, std::string(40, 'n')},
        {korean, korean.substr(0, 40 * 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalize_space_name(c.name, "기본"), c.expected) << c.name;
}

TEST(TabMenus, ANameFieldEmptiedAndLeftTakesTheWordWorkspace) {
    testing::DialogWindow w;
    std::string name = "db";
    std::uint8_t colour = 0;
    // The form edits name and colour through these references in each frame, so both must outlive
    // the window's last frame.
    w.draw = [&](ui_toolkit::Ui& ui) { space_naming_form(ui, name, colour); };
    w.frames(3);
    // The field has the keys as soon as it is shown.
    w.key(ui_toolkit::Key::End);
    w.key(ui_toolkit::Key::Backspace);
    w.key(ui_toolkit::Key::Backspace);
    EXPECT_EQ(name, "") << "still being edited";
    // A swatch's click leaves the keyboard in the field: still edited.
    w.click_node(w.node("탭 색 4"));
    // The labels count from 1 and the stored colour from 0, so "탭 색 4" stores 3.
    EXPECT_EQ(colour, 3);
    EXPECT_EQ(name, "") << "still being edited";
    // Tab leaves it for the swatches.
    w.key(ui_toolkit::Key::Tab);
    // The default word is filled in when the field loses the keyboard and not while it is empty
    // under the caret, or a user could not clear the old name to type a new one.
    EXPECT_EQ(name, "작업 공간");
}

TEST(TabMenus, TheKeyboardReachesAndChoosesASwatchOfTheSpaceNamingForm) {
    testing::DialogWindow w;
    std::string name = "db";
    // Out of range, as a hand-edited file may leave it: no swatch is shown chosen.
    std::uint8_t colour = 9;
    w.draw = [&](ui_toolkit::Ui& ui) { space_naming_form(ui, name, colour); };
    w.frames(3);
    for (int i = 1; i <= 6; ++i) {
        const auto* swatch = w.node("탭 색 " + std::to_string(i));
        ASSERT_NE(swatch, nullptr) << i;
        EXPECT_EQ(swatch->selected, false) << i;
    }
    // From the name field, Tab goes on to the first swatch and Space takes it.
    w.key(ui_toolkit::Key::Tab);
    w.key(ui_toolkit::Key::Space);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(w.node("탭 색 1")->selected, true);
    EXPECT_EQ(name, "db");
}

TEST(TabMenus, TheSwatchesAreRound22PointDotsOfTheSixTabColours) {
    testing::DialogWindow w;
    std::uint8_t colour = 2;
    kestrune_ui_kit::Palette palette{};
    w.draw = [&](ui_toolkit::Ui& ui) {
        palette = kestrune_ui_kit::current_palette(ui.ctx());
        vorlinth_app_widgets::colour_swatch_row(ui, colour);
    };
    w.frames(2);
    // At scale 1 a point is a pixel, so the rectangles of the nodes can be used as picture
    // coordinates.
    const ui_toolkit::Image shot = *w.app->screenshot(w.window, 1);
    auto near = [](ui_toolkit::Color a, ui_toolkit::Color b) {
        return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
    };
    for (int i = 0; i < 6; ++i) {
        const auto* node = w.node("탭 색 " + std::to_string(i + 1));
        ASSERT_NE(node, nullptr) << i;
        EXPECT_FLOAT_EQ(node->rect.width(), 22) << i;
        EXPECT_EQ(node->selected, i == 2) << i;
        const ui_toolkit::Vec2 c = node->rect.center();
        const auto fill = tab_group_colour(palette, static_cast<std::uint8_t>(i));
        EXPECT_TRUE(near(shot.pixel(static_cast<int>(c.x), static_cast<int>(c.y)), fill)) << i;
        // The dot has a radius of 11. A point 1 in from both edges is about 10 across and 10 down
        // from the centre, some 14 away, so it falls outside a circle but inside a square.
        EXPECT_FALSE(near(shot.pixel(static_cast<int>(node->rect.min.x) + 1, static_cast<int>(node->rect.min.y) + 1), fill))
            << i << ": round, not square";
    }
    w.click_node(w.node("탭 색 6"));
    EXPECT_EQ(colour, 5);
}

TEST(TabMenus, PicturesOfTheMenusAndTheirSubmenus) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        const std::string name = theme == vorlinth_desktop_prefs::ThemeMode::Light ? "light" : "dark";
        MenuWindow w({std::nullopt, Uuid::new_v4()}, theme);
        DesktopApp& app = *w.app;
        add_workspace(app);
        add_workspace(app);
        app.desktop.spaces[1].name = "운영";
        app.desktop.spaces[1].color = 2;
        const auto group = add_tab_group(app);
        (void)add_tab_group(app);
        set_tab_group(app, app.session_registry.sessions[1].session_id, group);
        app.current_tab = {DesktopTab::Session{0}};
        w.frames(3);

        // The two submenus are opened in turn from the same tab, and a row known to be in each is
        // checked before its picture is kept.
        for (const char* submenu : {"탭 그룹", "작업 공간에 배치"}) {
            w.right_click(w.tab("tab-0"));
            ASSERT_TRUE(w.click(submenu));
            w.frames(2);
            EXPECT_TRUE(w.node(submenu == std::string_view("탭 그룹") ? "새 그룹" : "작업 공간 만들기")) << submenu;
            testing::keep_screenshot(w.shot(), std::string("tab-menu-") +
                                                   (submenu == std::string_view("탭 그룹") ? "groups-" : "placement-") +
                                                   name);
            // A submenu and its parent are open here, so Escape is pressed twice before the next
            // right-click.
            w.key(ui_toolkit::Key::Escape);
            w.key(ui_toolkit::Key::Escape);
        }
        w.right_click(w.tab("그룹 1"));
        EXPECT_TRUE(w.node("그룹 닫기"));
        w.frames(2);
        testing::keep_screenshot(w.shot(), "tab-menu-group-chip-" + name);
        w.key(ui_toolkit::Key::Escape);
        w.right_click(w.tab("운영"));
        EXPECT_TRUE(w.node("닫기", ui_toolkit::AccessRole::MenuItem));
        w.frames(2);
        testing::keep_screenshot(w.shot(), "tab-menu-space-chip-" + name);
        w.key(ui_toolkit::Key::Escape);
    }
}

}  // namespace tab_menus_test
}  // namespace vorlinth_desktop
