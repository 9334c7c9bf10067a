// A library theme from the fake account service to the screen and back: the
// worker installs and applies it, the next frame's upkeep and palette show
// it, and removing it returns the built-in theme. Painted headless in light
// and dark; with UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "account_peer.hpp"
#include "kestrune_ui_kit/themes/library_theme.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::account {
namespace {

// A window that runs the frame's theme step as the app does and paints a
// card in the frame's palette.
struct ThemeFlowWindow {
    std::unique_ptr<ui_toolkit::Application> app = std::move(*ui_toolkit::Application::create({.headless = true}));
    ui_toolkit::WindowHandle window{};
    std::uint8_t theme;
    std::optional<bool> styled_dark{};
    Palette palette{};
    ThemeUpkeep last{};

    ThemeFlowWindow(const AccountService& service, std::uint8_t id, ui_toolkit::SystemTheme system) : theme(id) {
        window = app->open_window({.title = "theme flow", .size = {420, 200}}, [this, service, system](ui_toolkit::Ui& ui) {
            install_account_service(ui.ctx(), service);
            last = ThemeUpkeep::unpack(sync_theme_state(ui.ctx(), "ssh", theme, system));
            theme = last.theme;
            if (last.changed || styled_dark != last.dark) {
                apply_theme_style(ui, last.dark);
                styled_dark = last.dark;
            }
            palette = current_palette(ui.ctx());
            const WidgetTheme colors = widget_theme(to_kit_colors(palette));
            ui.painter().rect(ui.screen_rect(), 0, colors.surface);
            ui.child({{24, 24}, {396, 176}}, ui.make_id("card"), [&](ui_toolkit::Ui& card) {
                card.painter().rect(card.available(), 8, colors.inset, {1, colors.border, ui_toolkit::StrokeKind::Inside});
                card.child({{40, 40}, {380, 160}}, card.make_id("inner"), [&](ui_toolkit::Ui& inner) {
                    (void)button(inner, colors, ButtonKind::Primary, {}, "Apply", true, 34);
                    (void)button(inner, colors, ButtonKind::Secondary, {}, "Cancel", true, 34);
                });
            });
        });
    }
    void frame() {
        for (int i = 0; i < 2; ++i)
            app->step(true);
    }
    void shoot(const std::string& name) {
        auto shot = app->screenshot(window, 1);
        ASSERT_TRUE(shot);
        if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
            (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + name + ".png");
    }
};

TEST(ThemeLibraryFlow, AnAppliedThemeShowsOnTheNextFrameAndRemovingItRestoresTheBuiltInOne) {
    ASSERT_TRUE(test_support::SecretServiceSession::shared().ok());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        testing::AccountPeer peer;
        peer.signed_in();
        peer.control({{"packs",
                       {{"themes/dusk/v1", {{"payload", testing::theme_package("Dusk", "#C2410C", "#34D399")},
                                            {"version", 3}}}}}});
        // After a removal the look follows the system until another library
        // theme is applied, so the system agrees with the built-in theme here.
        const std::uint8_t id = dark ? 2 : 1;
        ThemeFlowWindow w(peer.made.service, id, dark ? ui_toolkit::SystemTheme::Dark : ui_toolkit::SystemTheme::Light);
        w.frame();
        const Color built_in = w.palette.accent;
        EXPECT_EQ(built_in, (dark ? builtin_dark_palette() : builtin_light_palette()).accent);
        EXPECT_EQ(w.styled_dark, dark);
        w.shoot(std::string("theme-flow-before-") + (dark ? "dark" : "light"));

        ASSERT_FALSE(handle_account_command(peer.worker(), {AccountCommand::InstallLibraryTheme{"dusk", "v1"}}));
        ASSERT_FALSE(handle_account_command(peer.worker(), {AccountCommand::ApplyLibraryTheme{"dusk", "v1"}}));
        ASSERT_EQ(peer.snapshot().applied_theme, (ThemeVersion{"dusk", "v1"}));
        w.frame();
        EXPECT_EQ(w.palette.accent, *parse_hex_color(dark ? "#34D399" : "#C2410C"))
            << "the next frame paints the library theme";
        EXPECT_EQ(applied_library_theme_info(w.app->context()), "Dusk");
        w.shoot(std::string("theme-flow-applied-") + (dark ? "dark" : "light"));

        ASSERT_FALSE(handle_account_command(peer.worker(), {AccountCommand::RemoveLibraryTheme{"dusk", "v1"}}));
        EXPECT_TRUE(peer.snapshot().applied_reset);
        w.frame();
        EXPECT_TRUE(w.last.changed || w.styled_dark == dark);
        // The reset look is the system look's default set (for light the
        // very built-in theme).
        EXPECT_NE(w.palette.accent, *parse_hex_color(dark ? "#34D399" : "#C2410C"));
        EXPECT_EQ(w.palette.accent, default_theme_palette(dark).accent()) << "the built-in look is back";
        if (!dark) {
            EXPECT_EQ(w.palette.accent, built_in);
        }
        EXPECT_EQ(w.theme, id);
        EXPECT_EQ(w.styled_dark, dark);
        w.shoot(std::string("theme-flow-removed-") + (dark ? "dark" : "light"));
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::account
