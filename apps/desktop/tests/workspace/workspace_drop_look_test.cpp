// The drop preview and the drag label drawn over the area grid in a
// headless window: where they are, their colours, the refusal's text, what
// a release does, and screenshots in both palettes and both languages.
#include <gtest/gtest.h>

#include <filesystem>

#include "app_state_fixture.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/workspace/area_geometry.hpp"
#include "vorlinth_desktop/workspace/drag_previews.hpp"
#include "vorlinth_desktop/workspace/workspace_body.hpp"
#include "vorlinth_desktop/workspace/workspace_drop.hpp"
#include "vorlinth_desktop/workspace/workspace_spaces.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_workspace::SplitSide;
using workspace_records::Arrangement;
using workspace_records::Pane;

// The workspace tab of a headless window with the arrangement the test
// sets, driven by pointer events.
struct DropGridWindow {
    explicit DropGridWindow(Arrangement arrangement, bool dark = false)
        : w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1280) {
        if (dark) w.app->theme = vorlinth_desktop_prefs::ThemeMode::Dark;
        // The space the screen would make first, made before the layout is set.
        ensure_workspace(*w.app);
        w.app->current_tab = DesktopTab{DesktopTab::Workspace{}};
        w.app->workspace.settings.current.arrangement = arrangement;
        w.frame();
        w.frame();
    }
    DesktopApp& app() { return *w.app; }
    TerminalWorkspace& workspace() { return w.app->workspace; }
    Rect area(std::uint8_t slot) {
        // The screen makes the first space when there is none, and reports the page under its name.
        const auto& spaces = app().desktop.spaces;
        const auto* page = w.node(ui_toolkit::AccessRole::Label, spaces.empty() ? vorlinth_i18n::translate_current("작업 공간")
                                                                                : spaces.front().name);
        EXPECT_TRUE(page) << "the workspace page reports itself";
        if (!page) return {};
        const auto& ws = workspace();
        for (const AreaRect& a : layout_workspace_areas(workspace_body_rect(page->rect, ws.tool_panel_open, ws.fullscreen),
                                                        ws.settings.current, ws.zoomed_area))
            if (a.slot == slot) return a.rect;
        ADD_FAILURE() << "no area " << int(slot);
        return {};
    }
    void move(Vec2 at) {
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{at});
        w.frame();
    }
    void button(Vec2 at, bool pressed) {
        w.platform().input(w.window())->push(ui_toolkit::PointerButtonEvent{.pos = at, .pressed = pressed});
        w.frame();
    }
    // A session of this title in the list, shown nowhere yet.
    Uuid add_session(std::string title) {
        auto session = testing::open_session(std::nullopt);
        session.title = std::move(title);
        session.status = vorlinth_sessions::SessionState::Connected;
        const Uuid id = session.session_id;
        app().session_registry.sessions.push_back(std::move(session));
        return id;
    }
    // The tab strip's part of a drag: the button held over the grid with
    // the session set as the dragged one, then the pointer at `to`.
    void drag_session(Uuid session, Vec2 to) {
        button(to, true);
        app().workspace_drag = {.session = session, .host = {}};
        move(to);
    }
    // The first rectangle painted on the tooltip layer `id` in the last
    // frame, if that layer was painted.
    std::optional<ui_toolkit::RectShape> layer_rect(ui_toolkit::Id id) {
        for (const auto& layer : w.last_output().layers) {
            if (layer.layer != ui_toolkit::LayerId{ui_toolkit::Order::Tooltip, id}) continue;
            for (const auto& shape : layer.shapes)
                if (const auto* r = std::get_if<ui_toolkit::RectShape>(&shape.shape)) return *r;
        }
        return std::nullopt;
    }
    std::optional<ui_toolkit::RectShape> drop_preview() { return layer_rect(drop_preview_layer(workspace_key(app()))); }
    std::optional<ui_toolkit::RectShape> drag_label() { return layer_rect(ui_toolkit::Id::from("workspace-drag-preview")); }
    kestrune_ui_kit::Palette palette() { return kestrune_ui_kit::current_palette(w.platform().context()); }
    void shoot(const std::string& name) { w.shoot(name); }

    test_support::TempDir data{"vorlinth-desktop-workspace-drop-look"};
    testing::FrameWindow w;
};

struct DropLookLanguage {
    explicit DropLookLanguage(vorlinth_i18n::UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~DropLookLanguage() { vorlinth_i18n::set_ui_language(vorlinth_i18n::UiLanguage::Ko); }
};

TEST(WorkspaceDropLook, ThePreviewIsTheHalfOfTheZoneOrTheWholeArea) {
    const Rect area{{100, 50}, {500, 350}};
    const struct {
        SplitSide zone;
        Rect expected;
    } cases[] = {
        {SplitSide::Left, {{100, 50}, {300, 350}}},   {SplitSide::Right, {{300, 50}, {500, 350}}},
        {SplitSide::Above, {{100, 50}, {500, 200}}},    {SplitSide::Below, {{100, 200}, {500, 350}}},
        {SplitSide::None, area},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drop_preview_rect(area, c.zone), c.expected) << static_cast<int>(c.zone);
}

TEST(WorkspaceDropLook, TheLabelStaysTwelvePointsFromThePointerAlsoAtTheWindowsEdges) {
    const Vec2 text{60, 16};
    for (const Vec2 pointer : {Vec2{300, 200}, Vec2{1275, 755}, Vec2{1279, 200}}) {
        const Rect box = workspace_drag_label_rect(pointer, text);
        EXPECT_EQ(box.min, (pointer + Vec2{12, 12}));
        EXPECT_EQ(box.size(), (Vec2{76, 24}));
    }
    // Drawn: beside the pointer at the window's bottom right corner too.
    DropGridWindow g(Arrangement::Single);
    g.move({1270, 750});
    g.w.frame();
    EXPECT_FALSE(g.drag_label()) << "nothing dragged, no label";
    g.workspace().settings.current.arrangement = Arrangement::Grid;
    g.w.frame();
    g.workspace().area_move = 0;
    g.move({1270, 750});
    const auto label = g.drag_label();
    ASSERT_TRUE(label) << "an area carried by its header";
    EXPECT_EQ(label->rect.min, (Vec2{1282, 762})) << "not moved back into the window";
    g.move({600, 400});
    g.shoot("workspace-drag-label");
}

TEST(WorkspaceDropLook, ARefusedCentreIsPaintedInTheDangerColourAndTheReleaseChangesNothing) {
    DropGridWindow g(Arrangement::Single);
    const Uuid shown = g.add_session("shown@local");
    const Uuid dragged = g.add_session("dragged@local");
    g.workspace().slots[0] = shown;
    g.w.frame();
    const Rect area = g.area(0);
    g.drag_session(dragged, area.center());
    const auto preview = g.drop_preview();
    ASSERT_TRUE(preview) << "the centre is previewed";
    EXPECT_EQ(preview->rect, area);
    EXPECT_EQ(preview->stroke.color, g.palette().danger) << "refused";
    EXPECT_EQ(preview->stroke.width, 2);
    EXPECT_EQ(preview->fill, g.palette().danger.faded(0.18f));
    g.button(area.center(), false);
    EXPECT_EQ(g.workspace().slots[0], shown);
    EXPECT_EQ(g.workspace().settings.current.arrangement, Arrangement::Single);
    EXPECT_FALSE(g.app().workspace_drag.session) << "the drag ended with the release";
    g.w.frame();
    EXPECT_FALSE(g.drop_preview());
}

TEST(WorkspaceDropLook, AnAllowedEdgeSplitIsPaintedInTheAccentAndTheReleaseSplits) {
    DropGridWindow g(Arrangement::Single);
    const Uuid shown = g.add_session("shown@local");
    const Uuid dragged = g.add_session("dragged@local");
    g.workspace().slots[0] = shown;
    g.w.frame();
    const Rect area = g.area(0);
    const Vec2 right_edge{area.max.x - area.width() * 0.1f, area.center().y};
    g.drag_session(dragged, right_edge);
    const auto preview = g.drop_preview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->rect, drop_preview_rect(area, SplitSide::Right));
    EXPECT_EQ(preview->stroke.color, g.palette().accent) << "allowed";
    g.button(right_edge, false);
    EXPECT_EQ(g.workspace().settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(g.workspace().slots[0], shown);
    EXPECT_EQ(g.workspace().slots[1], dragged);
    EXPECT_FALSE(g.app().workspace_drag.session);
}

TEST(WorkspaceDropLook, EscapeEndsADragAndADragOutsideEveryAreaShowsNothing) {
    DropGridWindow g(Arrangement::Columns);
    const Uuid dragged = g.add_session("dragged@local");
    g.drag_session(dragged, {g.area(1).center().x, 4});
    EXPECT_FALSE(g.drop_preview()) << "above the grid";
    EXPECT_TRUE(g.app().workspace_drag.session);
    g.w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(g.app().workspace_drag.session);
    g.button(g.area(1).center(), false);
    EXPECT_FALSE(g.workspace().slots[1]) << "a drag ended by Escape drops nothing";
}

TEST(WorkspaceDropLook, TheFleetAndMonitorAreasDrawTheirPages) {
    DropGridWindow g(Arrangement::Columns);
    g.workspace().settings.current.panes[0] = {Pane::Kind::Fleet, {}};
    g.workspace().settings.current.panes[1] = Pane::monitor(Uuid::new_v4());
    g.w.frame();
    g.w.frame();
    EXPECT_EQ(g.w.node("show_fleet_page"), nullptr) << "the fleet page itself, no stand-in";
    const auto* gone = g.w.node("호스트를 찾을 수 없습니다");
    ASSERT_NE(gone, nullptr) << "the monitor of a host that is gone says so";
    EXPECT_TRUE(g.area(1).contains(gone->rect.center()));
}

TEST(WorkspaceDropLook, AnAreaMovedByItsHeaderIsNamedBesideThePointer) {
    DropGridWindow g(Arrangement::Columns);
    const Uuid build = g.add_session("build@local");
    g.workspace().slots[1] = build;
    g.workspace().settings.current.panes[0] = {Pane::Kind::Fleet, {}};
    EXPECT_EQ(area_move_label(g.app(), 1), "build@local");
    EXPECT_EQ(area_move_label(g.app(), 0), "서버 모니터링");
    g.workspace().settings.current.panes[0] = Pane::monitor(Uuid::new_v4());
    EXPECT_EQ(area_move_label(g.app(), 0), "모니터링");
    g.workspace().settings.current.panes[0] = {};
    EXPECT_EQ(area_move_label(g.app(), 0), "빈 영역");
    g.workspace().slots[0] = Uuid::new_v4();
    EXPECT_EQ(area_move_label(g.app(), 0), "빈 영역") << "a session no longer in the list";
    g.workspace().slots[0].reset();

    const Rect source = g.area(1);
    const Vec2 header{source.center().x, source.min.y + 14};
    g.move(header);
    g.button(header, true);
    const Vec2 over = g.area(0).center();
    for (int step = 1; step <= 4; ++step)
        g.move(header + (over - header) * (static_cast<float>(step) / 4));
    ASSERT_EQ(g.workspace().area_move, 1);
    const auto label = g.drag_label();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->rect.min, (over + Vec2{12, 12}));
    EXPECT_EQ(label->fill, g.palette().bg_surface);
    EXPECT_EQ(label->stroke.color, g.palette().border);
    EXPECT_EQ(g.w.last_output().cursor, ui_toolkit::CursorShape::Grabbing);
    g.button(over, false);
    EXPECT_EQ(g.workspace().slots[0], build);
    g.w.frame();
    EXPECT_FALSE(g.drag_label()) << "the label goes with the move";
}

// The session whose terminal takes the keyboard is the app's active one,
// the one the status line and the title bar's requests speak of.
TEST(WorkspaceDropLook, TheTerminalThatTakesTheKeyboardIsTheActiveSession) {
    DropGridWindow g(Arrangement::Columns);
    const Uuid left = g.add_session("left@local");
    const Uuid right = g.add_session("right@local");
    g.workspace().slots[0] = left;
    g.workspace().slots[1] = right;
    g.w.frame();
    for (const auto& [slot, session] : {std::pair{std::uint8_t{1}, right}, std::pair{std::uint8_t{0}, left}}) {
        const Vec2 inside = g.area(slot).center();
        g.button(inside, true);
        g.button(inside, false);
        g.w.frame();
        EXPECT_EQ(g.app().active_session, session) << int(slot);
    }
}

// Screenshots of the previews, to be looked at: light and dark, Korean and
// English.
class WorkspaceDropLooks : public ::testing::TestWithParam<std::tuple<bool, bool>> {};

TEST_P(WorkspaceDropLooks, CentreRefusalEdgeSplitAndLabel) {
    const auto [dark, english] = GetParam();
    DropLookLanguage language(english ? vorlinth_i18n::UiLanguage::En : vorlinth_i18n::UiLanguage::Ko);
    const std::string suffix = std::string(dark ? "dark" : "light") + (english ? "-en" : "-ko");
    DropGridWindow g(Arrangement::Columns, dark);
    const Uuid shown = g.add_session("build@local");
    const Uuid dragged = g.add_session("logs@local");
    g.app().session_registry.sessions.front().screen.feed("$ make -j4\r\n[100%] Linking\r\n$ ");
    g.workspace().slots[0] = shown;
    g.w.frame();

    // The empty right area takes the session.
    g.drag_session(dragged, g.area(1).center());
    ASSERT_TRUE(g.drop_preview());
    EXPECT_EQ(g.drop_preview()->stroke.color, g.palette().accent);
    g.shoot("workspace-drop-centre-" + suffix);
    // The left area shows a session: refused.
    g.move(g.area(0).center());
    ASSERT_TRUE(g.drop_preview());
    EXPECT_EQ(g.drop_preview()->stroke.color, g.palette().danger);
    g.shoot("workspace-drop-refused-" + suffix);
    // The bottom edge of the left column makes a grid.
    const Rect left = g.area(0);
    g.move({left.center().x, left.max.y - left.height() * 0.1f});
    ASSERT_TRUE(g.drop_preview());
    EXPECT_EQ(g.drop_preview()->stroke.color, g.palette().accent);
    g.shoot("workspace-drop-split-" + suffix);
    g.w.press(ui_toolkit::Key::Escape);
    g.button(g.area(1).center(), false);

    // The left area moved by its header, named beside the pointer.
    const Vec2 header{left.center().x, left.min.y + 14};
    g.move(header);
    g.button(header, true);
    const Vec2 over = g.area(1).center();
    for (int step = 1; step <= 4; ++step)
        g.move(header + (over - header) * (static_cast<float>(step) / 4));
    ASSERT_TRUE(g.drag_label());
    g.shoot("workspace-drag-label-" + suffix);
    g.button(over, false);
}

INSTANTIATE_TEST_SUITE_P(PalettesAndLanguages, WorkspaceDropLooks,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A host dropped on the right edge of a single area: the areas split, the
// host's monitor page fills the new right one and the session keeps the
// left. Then a second space is made and the first shown again: the strip's
// chips name both. Screenshots in both palettes.
class WorkspaceSplitLooks : public ::testing::TestWithParam<bool> {};

TEST_P(WorkspaceSplitLooks, AMonitorSplitAndTwoSpacesChips) {
    const bool dark = GetParam();
    const std::string suffix = dark ? "dark" : "light";
    DropGridWindow g(Arrangement::Single, dark);
    const Uuid shown = g.add_session("build@local");
    g.app().session_registry.sessions.front().screen.feed("$ make -j4\r\n[100%] Linking\r\n$ ");
    g.workspace().slots[0] = shown;
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.name = "db-01";
    host.address = "10.0.0.7";
    g.app().vault_view.hosts.push_back(host);
    g.w.frame();

    const Rect area = g.area(0);
    const Vec2 right_edge{area.max.x - area.width() * 0.1f, area.center().y};
    g.button(right_edge, true);
    g.app().workspace_drag = {.session = {}, .host = host.id};
    g.move(right_edge);
    ASSERT_TRUE(g.drop_preview());
    EXPECT_EQ(g.drop_preview()->rect, drop_preview_rect(area, SplitSide::Right));
    g.button(right_edge, false);
    g.w.frame();
    ASSERT_EQ(g.workspace().settings.current.arrangement, Arrangement::Columns);
    EXPECT_EQ(g.workspace().slots[0], shown);
    EXPECT_EQ(g.workspace().settings.current.panes[1], Pane::monitor(host.id));
    // The monitor page's toolbar band (raised surface) runs across the top
    // of the new area, below its header; the old area shows the terminal.
    const Rect right = g.area(1);
    const ui_toolkit::Image picture = g.w.presented();
    const auto pixel = [&](float x, float y) {
        return picture.pixel(static_cast<int>(x), static_cast<int>(y));
    };
    const ui_toolkit::Color band = g.palette().bg_panel;
    const auto seen = pixel(right.max.x - 20, right.min.y + 45);
    EXPECT_NEAR(seen.r, band.r, 3);
    EXPECT_NEAR(seen.g, band.g, 3);
    EXPECT_NEAR(seen.b, band.b, 3);
    g.shoot("workspace-monitor-split-" + suffix);

    const Uuid first = g.app().desktop.spaces.front().id;
    add_workspace(g.app());
    ASSERT_EQ(g.app().desktop.spaces.size(), 2u);
    g.w.frame();
    switch_space(g.app(), first);
    g.w.frame();
    g.w.frame();
    EXPECT_EQ(g.app().selected_space, first);
    EXPECT_EQ(g.workspace().settings.current.panes[1], Pane::monitor(host.id)) << "the split came back with its space";
    EXPECT_TRUE(g.w.node(ui_toolkit::AccessRole::Label, g.app().desktop.spaces[0].name))
        << "the page is the first space's";
    g.shoot("workspace-space-chips-" + suffix);
}

INSTANTIATE_TEST_SUITE_P(Palettes, WorkspaceSplitLooks, ::testing::Bool());

}  // namespace
}  // namespace vorlinth_desktop
