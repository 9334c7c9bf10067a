// The fleet page's view popup, column menu and naming row in a headless
// window: the rules of the column menu, and "ui.json" written in the very
// frame a view change is made.
#include "vorlinth_desktop/monitoring/fleet/views/view_popup.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/style.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"
#include "vorlinth_monitoring/saved_views.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

// The view popup's content on its frame, the naming row above it, as the
// fleet page would draw them.
class FleetViewWindow {
public:
    // The style goes on the context before any frame runs, so the first drawing already has the
    // right palette. The app has to exist before the window opens, because the draw callback
    // dereferences it.
    explicit FleetViewWindow(bool dark) : platform_(testing::headless_app()) {
        auto style = ui_toolkit::style(platform_->context());
        style.visuals = dark ? ui_toolkit::Visuals::dark() : ui_toolkit::Visuals::light();
        ui_toolkit::set_style(platform_->context(), style);
        app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data_.path() / "vault.json"));
        // Time comes from clock_, which moves only in frame(), so anything timed in the toolkit
        // depends on the number of frames run and not on the machine's speed.
        platform_->context().set_clock([this] { return clock_; });
        window_ = platform_->open_window({.title = "fleet views", .size = {760, 560}}, [this](ui_toolkit::Ui& ui) {
            const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
            ui.painter().rect(ui.screen_rect(), 0, palette.bg_panel);
            fleet_naming_row(*app, ui);
            // The popup's content as the toolbar's view button shows it, on
            // its frame, at a fixed place.
            const ui_toolkit::Rect box = ui_toolkit::Rect::from_min_size({16, 90}, {316, 150});
            ui.painter().rect(box, 8, palette.bg_surface, {1, palette.border_strong});
            // The content is inset 8 on each side: the box spans 16 to 332 by 90 to 240, which
            // leaves the popup 300 by 134.
            ui.child({{box.min.x + 8, box.min.y + 8}, {box.max.x - 8, box.max.y - 8}}, ui.make_id("content"),
                     [&](ui_toolkit::Ui& content) { view_popup(*app, content); });
        });
        // Frames run here so that last_output already holds access nodes when a test looks up its
        // first rect.
        frame();
        frame();
    }
    // The window closes first because its draw callback uses the app.
    ~FleetViewWindow() {
        platform_->close_window(window_);
        app->shutdown();
    }
    // The clock and draw callbacks capture this, so a copy or a move would leave them pointing at
    // the old object.
    FleetViewWindow(const FleetViewWindow&) = delete;
    FleetViewWindow& operator=(const FleetViewWindow&) = delete;

    // Advances the clock by 16 ms before stepping, so input pushed beforehand is handled at the
    // new time.
    void frame() {
        clock_ += 0.016;
        platform_->step(true);
    }
    void move(ui_toolkit::Vec2 p) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{p});
        frame();
    }
    // Press and release; the release's frame is the one that acts.
    void click(ui_toolkit::Vec2 p) {
        // The pointer is brought over the target in a frame of its own, then press and release get
        // one each: a click takes three frames, or 48 ms of clock_.
        move(p);
        platform_->input(window_)->pointer_button(p, ui_toolkit::PointerButton::Primary, true, clock_);
        frame();
        platform_->input(window_)->pointer_button(p, ui_toolkit::PointerButton::Primary, false, clock_);
        frame();
    }
    // Matches role and label exactly and returns copies, so a caller can still use the rects after
    // later frames have replaced the output.
    std::vector<ui_toolkit::AccessNode> nodes(AccessRole role, std::string_view label) const {
        std::vector<ui_toolkit::AccessNode> found;
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.role == role && n.label == label) found.push_back(n);
        return found;
    }
    // Takes the first match when several nodes share a label. Whether the node is enabled is not
    // looked at, so a test can also aim at a disabled control.
    std::optional<ui_toolkit::Rect> rect_of(AccessRole role, std::string_view label) const {
        const auto found = nodes(role, label);
        if (found.empty()) return std::nullopt;
        return found.front().rect;
    }
    // Gives an empty image when the window has presented nothing yet.
    ui_toolkit::Image image() { return platform_->presented(window_).value_or(ui_toolkit::Image{}); }
    std::filesystem::path ui_json() const { return prefs.path() / "ui.json"; }

    // Declared before app, so the folder is there before the app is made and is removed only after
    // the app is destroyed.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app;

private:
    test_support::TempDir data_{"vorlinth-fleet-views"};
    // Declared before platform_, whose clock callback reads it, and so destroyed after it.
    double clock_ = 0;
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

TEST(FleetViewPopup, TheColumnMenuKeepsHostFirstAndHostAndStatusShown) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Each pass gets a new window and preferences folder, so the dark pass starts without the
        // file the light pass wrote.
        FleetViewWindow w(dark);
        const auto columns = w.rect_of(AccessRole::Button, "열 설정");
        ASSERT_TRUE(columns);
        EXPECT_FALSE(std::filesystem::exists(w.ui_json())) << "opening the popup untouched writes nothing";
        w.click(columns->center());
        w.frame();
        testing::keep_screenshot(w.image(), std::string("fleet-view-columns-") + (dark ? "dark" : "light"));

        const auto ups = w.nodes(AccessRole::Button, "위로");
        const auto downs = w.nodes(AccessRole::Button, "아래로");
        ASSERT_EQ(ups.size(), 8u) << "one row per column";
        ASSERT_EQ(downs.size(), 8u);
        // Row 0 can move neither way and row 1 only down, since moving it up would push Host off
        // the first place. Rows 2 to 6 move both ways, row 7 only up.
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(ups[i].enabled, i > 1) << "up of row " << i;
            EXPECT_EQ(downs[i].enabled, i != 0 && i != 7) << "down of row " << i;
        }
        EXPECT_FALSE(std::filesystem::exists(w.ui_json())) << "opening the column menu changes nothing";

        for (const char* fixed : {"호스트", "상태"}) {
            const auto box = w.rect_of(AccessRole::CheckBox, fixed);
            ASSERT_TRUE(box) << fixed;
            w.click(box->center());
        }
        // A reference to the page's live columns, so the checks after later clicks see the current
        // order. Here Host is at 0, Group at 1 and Status at 2.
        const auto& shown = w.app->monitoring.fleet.views.presentation.columns;
        EXPECT_TRUE(shown[0].visible);
        EXPECT_TRUE(shown[2].visible);
        EXPECT_FALSE(std::filesystem::exists(w.ui_json())) << "a disabled box changed nothing";

        // Moving Group down puts Status second, and the file says so at once.
        w.click(downs[1].rect.center());
        ASSERT_EQ(shown[1].column, vorlinth_desktop_prefs::Column::Status);
        ASSERT_TRUE(std::filesystem::exists(w.ui_json()));
        // Read back from disk, since the check on shown covers only the app's memory.
        EXPECT_EQ(vorlinth_desktop_prefs::load_ui_prefs().monitor_views.presentation.columns[1].column,
                  vorlinth_desktop_prefs::Column::Status);
        w.frame();
        // Group now sits in the third row, so its box is looked up again after a fresh frame;
        // index 2 below is Group, no longer Status.
        const auto group = w.rect_of(AccessRole::CheckBox, "그룹");
        ASSERT_TRUE(group);
        w.click(group->center());
        EXPECT_FALSE(shown[2].visible) << "Group can be hidden";
        EXPECT_FALSE(vorlinth_desktop_prefs::load_ui_prefs().monitor_views.presentation.columns[2].visible);
    }
}

TEST(FleetViewPopup, TickingGroupByGroupSavesUiJsonInThatFrame) {
    FleetViewWindow w(false);
    const auto grouped = w.rect_of(AccessRole::CheckBox, "그룹별 구분");
    ASSERT_TRUE(grouped);
    w.click(grouped->center());
    // No frame runs between the click and these checks, so a save put off to a later frame would
    // fail here.
    ASSERT_TRUE(w.app->monitoring.fleet.views.presentation.grouped);
    ASSERT_TRUE(std::filesystem::exists(w.ui_json())) << "written in the click's frame";
    EXPECT_TRUE(vorlinth_desktop_prefs::load_ui_prefs().monitor_views.presentation.grouped);
}

TEST(FleetViewPopup, TheNamingRowShowsItsErrorAndSavesANewViewAtOnce) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        FleetViewWindow w(dark);
        auto& fleet = w.app->monitoring.fleet;
        // Puts a first view straight into the page's state, so the name typed below has something
        // to collide with.
        ASSERT_TRUE(vorlinth_monitoring::save_new_view(fleet.views, "Web", {}));
        fleet.naming_mode = vorlinth_monitoring::NamingMode::SaveNew;
        // Differs from "Web" only in case, which is enough to be refused.
        fleet.naming_text = "web";
        w.frame();
        const auto save = w.rect_of(AccessRole::Button, "저장");
        ASSERT_TRUE(save);
        w.click(save->center());
        w.frame();
        EXPECT_EQ(fleet.naming_error, std::string(vorlinth_monitoring::kViewNameTakenMessage));
        EXPECT_TRUE(w.rect_of(AccessRole::Label, "같은 이름의 보기가 있습니다")) << "the message under the row";
        EXPECT_EQ(fleet.naming_mode, vorlinth_monitoring::NamingMode::SaveNew) << "the row stays open";
        testing::keep_screenshot(w.image(), std::string("fleet-view-naming-error-") + (dark ? "dark" : "light"));

        // The outer spaces are dropped and the inner one kept: the stored name is "Linux servers".
        fleet.naming_text = " Linux servers ";
        w.frame();
        // The error appears under the row, so the button's earlier rect still holds.
        w.click(save->center());
        EXPECT_EQ(fleet.naming_mode, vorlinth_monitoring::NamingMode::Closed);
        EXPECT_FALSE(fleet.naming_error);
        ASSERT_TRUE(std::filesystem::exists(w.ui_json())) << "the new view is on disk in the same frame";
        const auto stored = vorlinth_desktop_prefs::load_ui_prefs().monitor_views;
        // "Web" and the new view: the new one is appended at index 1 and becomes the active view.
        ASSERT_EQ(stored.saved.size(), 2u);
        EXPECT_EQ(stored.saved[1].name, "Linux servers");
        EXPECT_EQ(stored.active, stored.saved[1].id);
        w.frame();
        EXPECT_TRUE(w.rect_of(AccessRole::Label, "Linux servers")) << "the popup names the active view";
    }
}

}  // namespace
}  // namespace vorlinth_desktop

namespace vorlinth_desktop {
namespace {

// The stored views reach the fleet page repaired, and a save writes them
// from there.
TEST(FleetViewState, TheStoredViewsAreNormalisedAtStartAndSavedFromThePage) {
    testing::PrefsFolder prefs;
    test_support::TempDir data("vorlinth-fleet-view-state");
    vorlinth_desktop_prefs::UiPrefs stored;
    auto& views = stored.monitor_views;
    // A width that is not a number falls back to 360.
    views.presentation.detail_width = std::numeric_limits<float>::quiet_NaN();
    // A single column, far too wide: Host is put in front of it, its 1000 is cut to 480 at index
    // 1, and the missing columns bring the list to eight.
    views.presentation.columns = {{vorlinth_desktop_prefs::Column::Cpu, true, 1000}};
    const auto id = vorlinth_domain::Uuid::new_v4();
    // The names differ but the id is the same, so only one of the two survives.
    views.saved = {{.id = id, .name = "A", .snapshot = {}}, {.id = id, .name = "again", .snapshot = {}}};
    // Both entries belong to the same state, no active view, so one is dropped.
    views.working = {{.active = std::nullopt, .snapshot = {}}, {.active = std::nullopt, .snapshot = {}}};
    // A fresh id that no saved view has, so the active view is cleared.
    views.active = vorlinth_domain::Uuid::new_v4();
    auto app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data.path() / "vault.json"),
                                         stored);
    const auto& page = app->monitoring.fleet.views;
    EXPECT_EQ(page.presentation.detail_width, 360);
    ASSERT_EQ(page.presentation.columns.size(), 8u);
    EXPECT_EQ(page.presentation.columns[0].column, vorlinth_desktop_prefs::Column::Host);
    EXPECT_EQ(page.presentation.columns[1].width, 480);
    EXPECT_EQ(page.saved.size(), 1u);
    EXPECT_EQ(page.working.size(), 1u);
    EXPECT_FALSE(page.active);

    // Changed on the page after the start, so the snapshot matches only if it is taken from the
    // page and not from the preferences passed in.
    app->monitoring.fleet.views.presentation.grouped = true;
    EXPECT_EQ(app->prefs_snapshot().monitor_views, app->monitoring.fleet.views);
    app->shutdown();
}

}  // namespace
}  // namespace vorlinth_desktop
