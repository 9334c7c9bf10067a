// The top menu and the header in the real window: an open menu with a
// submenu, and the header's controls at a narrow and a wide width.
#include <gtest/gtest.h>

#include <string>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "kestrune_ui_kit/menus/menu_position.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

// The app in a headless window with pointer input and its access tree.
class MenuRenderWindow {
public:
    // The app is built in the body, after the members are initialised, because it opens its vault
    // inside data_, which is declared after it. Two frames are drawn before the constructor
    // returns, so last_output and image() already have something to give.
    MenuRenderWindow(float width, vorlinth_desktop_prefs::ThemeMode theme) : platform_(testing::headless_app()) {
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = theme;
        app = testing::make_desktop_app(vorlinth_vault_service::VaultService::open(data_.path() / "vault.json"),
                                        std::move(prefs));
        // The platform reads this hand-driven clock, which only frame() advances, so timing in the
        // tests does not depend on how fast the machine runs. The lambda keeps a pointer to this
        // object.
        platform_->context().set_clock([this] { return clock_; });
        window_ = platform_->open_window({.title = "VORLINTH - menu", .size = {width, 640}},
                                         [this](ui_toolkit::Ui& ui) { (void)app->update(ui); });
        frame();
        frame();
    }
    ~MenuRenderWindow() {
        // The window goes first, since its frame callback uses app. The app is then shut down
        // while data_ and the preferences folder still exist; members are destroyed only after
        // this body.
        platform_->close_window(window_);
        app->shutdown();
    }
    // The clock and the frame callback hold this object's address, so a copy would leave them
    // pointing at the first one.
    MenuRenderWindow(const MenuRenderWindow&) = delete;
    MenuRenderWindow& operator=(const MenuRenderWindow&) = delete;

    void frame() {
        // Time moves on before the step, so each frame sees a later time than the one before:
        // 0.016 a frame, or 0.16 after ten.
        clock_ += 0.016;
        platform_->step(true);
    }
    void move(ui_toolkit::Vec2 p) {
        platform_->input(window_)->push(ui_toolkit::PointerMoved{p});
        frame();
    }
    void click(ui_toolkit::Vec2 p) {
        // The pointer rests on the spot for a frame before the press, and press and release fall
        // in separate frames. One click therefore costs three frames and moves the clock by 0.048.
        move(p);
        platform_->input(window_)->pointer_button(p, ui_toolkit::PointerButton::Primary, true, clock_);
        frame();
        platform_->input(window_)->pointer_button(p, ui_toolkit::PointerButton::Primary, false, clock_);
        frame();
    }
    std::optional<ui_toolkit::Rect> rect_of(ui_toolkit::AccessRole role, std::string_view label) const {
        // Searches the last drawn frame for an exact role and label and takes the first match. The
        // rectangle is returned by value, so it outlives later frames, but it does not follow a
        // layout that changes after it.
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.role == role && n.label == label) return n.rect;
        return std::nullopt;
    }
    // Opens the menu under this title and hovers one of its submenu rows;
    // the row's place, if the menu showed it.
    std::optional<ui_toolkit::Rect> hover_submenu_row(ui_toolkit::Rect title, std::string_view row) {
        click(title.center());
        frame();
        const auto found = rect_of(ui_toolkit::AccessRole::MenuItem, row);
        if (!found) return found;
        // The hover is what opens the submenu, and the two further frames give it time to be laid
        // out. The rectangle returned is the row's place from before the hover, which callers
        // compare with the submenu's left edge.
        move(found->center());
        frame();
        frame();
        return found;
    }
    // Gives an empty image when the window has presented nothing yet.
    ui_toolkit::Image image() { return platform_->presented(window_).value_or(ui_toolkit::Image{}); }
    kestrune_ui_kit::Palette palette() { return kestrune_ui_kit::current_palette(platform_->context()); }
    ui_toolkit::Context& ctx() { return platform_->context(); }
    std::vector<ui_toolkit::AccessNode> menus() const {
        std::vector<ui_toolkit::AccessNode> found;
        for (const auto& n : platform_->last_output(window_)->access)
            if (n.role == ui_toolkit::AccessRole::Menu) found.push_back(n);
        return found;
    }

    // Declared first, so it is destroyed last and the preferences folder outlasts the app.
    testing::PrefsFolder prefs;
    std::unique_ptr<DesktopApp> app;

private:
    test_support::TempDir data_{"vorlinth-menu-render"};
    double clock_ = 0;
    std::unique_ptr<ui_toolkit::Application> platform_;
    ui_toolkit::WindowHandle window_{};
};

TEST(TopMenuRender, AnOpenMenuWithItsSubmenuAndTheHeaderAtTwoWidths) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        const std::string tone = theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light";
        for (const float width : {1500.0f, 900.0f, 700.0f}) {
            MenuRenderWindow w(width, theme);
            // The cast drops the decimals that std::to_string would write for a float: 1500 in
            // dark gives "top-menu-1500-dark", not "top-menu-1500.000000-dark".
            const std::string name = "top-menu-" + std::to_string(static_cast<int>(width)) + "-" + tone;
            w.app->header_search = "admin@10.1.2.3:2222";
            w.frame();
            w.frame();
            testing::keep_screenshot(w.image(), name + "-header");
            const auto connect = w.rect_of(ui_toolkit::AccessRole::Button, "연결");
            ASSERT_TRUE(connect) << name;
            // The right edge may reach 1362 at a width of 1500, and 562 at a width of 700.
            EXPECT_LE(connect->max.x, width - 138) << name << ": left of the caption buttons";

            const auto view = w.rect_of(ui_toolkit::AccessRole::Menu, "보기");
            if (width < 800) {
                // A narrow header folds the later titles behind "…".
                const auto more = w.rect_of(ui_toolkit::AccessRole::Menu, "\u2026");
                ASSERT_TRUE(more) << name;
                w.click(more->center());
                w.frame();
                testing::keep_screenshot(w.image(), name + "-overflow");
                // Of the three widths only 700 ends here; 1500 and 900 go on to the submenu
                // checks.
                continue;
            }
            const auto vault = w.hover_submenu_row(*view, "볼트");
            ASSERT_TRUE(vault) << name;
            const auto keychain = w.rect_of(ui_toolkit::AccessRole::MenuItem, "키체인");
            ASSERT_TRUE(keychain) << name << ": the submenu opened";
            // One point of overlap is allowed: with the row ending at x = 300, the submenu may
            // start at 299 or further right.
            EXPECT_GE(keychain->min.x, vault->max.x - 1) << "beside its row";
            const ui_toolkit::Image shot = w.image();
            testing::keep_screenshot(shot, name + "-menu");
            // The menu is painted over the page: its surface under a row.
            const auto zoom = w.rect_of(ui_toolkit::AccessRole::MenuItem, "화면 배율 100%");
            ASSERT_TRUE(zoom);
            // The point lies 6 in from the row's right edge at half its height, on a row the
            // pointer is not over, so neither text nor hover colour should be there. A row ending
            // at x = 400 with its centre at y = 213 is read at (394, 213). Points are used
            // directly as pixel indexes.
            const auto px = shot.pixel(static_cast<int>(zoom->max.x - 6), static_cast<int>(zoom->center().y));
            const auto surface = w.palette().bg_surface;
            EXPECT_TRUE(px.r == surface.r && px.g == surface.g && px.b == surface.b) << name;
        }
    }
}

// The workspace menu with two saved configurations, their submenu open
// beside "저장된 보기", the active one ticked.
TEST(TopMenuRender, TheWorkspaceMenuWithItsSavedConfigurations) {
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        const std::string name = std::string("top-menu-saved-configurations-") +
                                 (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light");
        MenuRenderWindow w(1280, theme);
        auto& settings = w.app->workspace.settings;
        settings.saved.push_back({.id = Uuid::new_v4(), .name = "업무 서버 2 × 2", .layout = {}, .desktop = {}});
        settings.saved.push_back({.id = Uuid::new_v4(), .name = "Night watch", .layout = {}, .desktop = {}});
        // The second entry is made active, so the tick in the picture shows that it follows the id
        // and not the first place.
        settings.active = settings.saved[1].id;
        w.frame();
        const auto title = w.rect_of(ui_toolkit::AccessRole::Menu, "작업 공간");
        ASSERT_TRUE(title) << name;
        const auto views = w.hover_submenu_row(*title, "저장된 보기");
        ASSERT_TRUE(views) << name;
        const auto first = w.rect_of(ui_toolkit::AccessRole::MenuItem, "업무 서버 2 × 2");
        const auto second = w.rect_of(ui_toolkit::AccessRole::MenuItem, "Night watch");
        ASSERT_TRUE(first && second) << name << ": the submenu opened";
        EXPECT_GE(first->min.x, views->max.x - 1) << name << ": beside its row";
        // Sorted by name, "Night watch" would come first, as Latin letters precede Hangul. The
        // order seen here can therefore only be the stored one.
        EXPECT_LT(first->min.y, second->min.y) << name << ": in stored order";
        const ui_toolkit::Image shot = w.image();
        testing::keep_screenshot(shot, name);
        // The submenu is painted: its surface at the right end of a row.
        const auto px = shot.pixel(static_cast<int>(first->max.x - 6), static_cast<int>(first->center().y));
        const auto surface = w.palette().bg_surface;
        EXPECT_TRUE(px.r == surface.r && px.g == surface.g && px.b == surface.b) << name;
    }
}

// The bar of its own under the header, at three widths: 30 points high,
// its titles from 8 points in, folding behind "…" when narrow.
TEST(TopMenuRender, TheSeparateBarAtThreeWidths) {
    test_support::TempDir store{"vorlinth-menu-store"};
    // Set before the first window opens and kept for all six. It is declared after the folder, so
    // the variable is put back before the folder goes.
    const test_support::ScopedEnv variable{"KESTRUNE_THEME_STORE", (store.path() / "color-themes.json").string()};
    for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
        const std::string tone = theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light";
        for (const float width : {1500.0f, 900.0f, 420.0f}) {
            MenuRenderWindow w(width, theme);
            ASSERT_TRUE(kestrune_ui_kit::save_menu_position(w.ctx(), "ssh", false));
            // The constructor has already drawn two frames with the earlier menu position, so two
            // more are needed to show the bar in its new place.
            w.frame();
            w.frame();
            const std::string name = "top-menu-separate-" + std::to_string(static_cast<int>(width)) + "-" + tone;
            testing::keep_screenshot(w.image(), name);
            const auto titles = w.menus();
            ASSERT_FALSE(titles.empty()) << name;
            // The "…" title comes last when the bar is folded, so the last entry tells. back()
            // needs a non-empty list, hence the ASSERT above.
            const bool folded = titles.back().label == "\u2026";
            if (width > 1000) {
                EXPECT_FALSE(folded) << name;
            }
            if (width < 500) {
                EXPECT_TRUE(folded) << name;
            }
            // The width of 900 may fold or not, since neither check above covers it. If it does
            // not fold, the full set of eight titles must be there.
            if (!folded) {
                EXPECT_EQ(titles.size(), 8u) << name;
            }
            // header_search is left alone here, unlike in the first test, so the button is treated
            // as optional and the position check is skipped without it.
            const auto header = w.rect_of(ui_toolkit::AccessRole::Button, "연결");
            for (const auto& t : titles) {
                EXPECT_FLOAT_EQ(t.rect.height(), 28) << name;
                // The same 8-point margin holds at the right end: at a width of 420 no title may
                // pass x = 412.
                EXPECT_LE(t.rect.max.x, width - 8) << name;
                if (header) {
                    EXPECT_GE(t.rect.min.y, header->max.y) << name << ": below the header";
                }
            }
            EXPECT_FLOAT_EQ(titles.front().rect.min.x, 8) << name;
        }
    }
}

}  // namespace
}  // namespace vorlinth_desktop
