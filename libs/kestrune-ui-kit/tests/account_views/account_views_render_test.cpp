// The account page, the sign-in approval and the library browser painted
// for real (headless) in Korean and English, light and dark; with
// UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/library/library_view.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit::account {
namespace {

enum class AccountShot : std::uint8_t { Page, Library };

// One picture to paint. The name doubles as window title and file name, so it must be unique among
// the cases.
struct AccountShotCase {
    const char* name;
    std::string_view language;
    bool dark;
    AccountShot kind;
    AccountSnapshot state;
    // Last and with a default, so that cases which do not need the grid can leave it out.
    bool grid = false;
};

// Items chosen to strain the layout: three to five swatches, a long name, an available update, a
// blocked item and a swatch that is not a colour.
std::vector<LibraryItem> account_shot_items() {
    const std::vector<std::string> sea{"#0B3C5D", "#328CC1", "#D9B310", "#1D2731", "#F5F5F5"};
    const std::vector<std::string> forest{"#2E4600", "#486B00", "#A2C523", "#7D4427"};
    return {
        {.pack_id = "deep-ocean", .version_id = "v3", .version = 3, .name = "Deep Ocean Blue", .swatches = sea},
        {.pack_id = "forest", .version_id = "v1", .version = 1, .name = "Forest Floor", .update_available = true,
         .swatches = forest},
        {.pack_id = "paper", .version_id = "v2", .version = 2, .name = "Paper and Ink with a rather long name",
         .swatches = {"#FAFAF7", "#222222", "#B0413E"}},
        {.pack_id = "neon", .version_id = "v1", .version = 1, .name = "Neon", .state = "blocked",
         .swatches = {"#FF00FF", "#00FFFF", "not-a-colour", "#FFFF00"}},
    };
}

AccountSnapshot account_shot_library() {
    AccountSnapshot s;
    s.user = User{"u1", "mina@example.com"};
    s.persisted = true;
    s.theme_library = account_shot_items();
    // Together with the applied theme this gives three conditions in one picture: deep-ocean
    // installed and applied, forest installed with an update waiting, paper and neon not
    // installed.
    s.installed_theme_ids = {{"deep-ocean", "v3"}, {"forest", "v1"}};
    s.applied_theme = ThemeVersion{"deep-ocean", "v3"};
    return s;
}

// Looks through the text shapes of every layer for characters the loaded fonts cannot draw, which
// matters most for the Korean pictures. Other shapes give null from get_if and are passed over.
bool account_shot_missing_glyphs(const ui_toolkit::FrameOutput& out) {
    bool missing = false;
    for (const auto& layer : out.layers)
        for (const auto& shape : layer.shapes)
            if (const auto* text = std::get_if<ui_toolkit::TextShape>(&shape.shape))
                missing |= text->galley->has_missing_glyphs();
    return missing;
}

// Paints one case in an application of its own. A failed ASSERT leaves only this function, so the
// loop in the test still goes on to the next case.
void account_shot(const AccountShotCase& c) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto made = AccountService::make(nullptr, "ssh", {});
    // Set before the window opens, so that the very first frame already draws this state.
    made.service.update([&](AccountSnapshot& s) { s = c.state; });
    const WidgetTheme theme = widget_theme(c.dark ? builtin_dark_palette() : builtin_light_palette());
    const settings::SettingsColors colors = settings::settings_colors_of(theme);
    const ui_toolkit::Vec2 size = c.kind == AccountShot::Page ? ui_toolkit::Vec2{680, 460} : ui_toolkit::Vec2{760, 560};
    // The closure holds the locals above by reference, so frames may be run only while this
    // function is active.
    auto w = app->open_window({.title = c.name, .size = size}, [&](ui_toolkit::Ui& ui) {
        install_account_service(ui.ctx(), made.service);
        // library_view has no parameter for the mode, so the choice goes in through the UI memory,
        // before the view is drawn.
        ui.memory().insert(ui_toolkit::Id::from("kestrune-library-grid-view"), c.grid);
        apply_theme_style(ui, c.dark);
        // Painted before the child, so that the background lies beneath it.
        ui.painter().rect(ui.screen_rect(), 0, colors.surface);
        // Margins of 24 at the sides and 16 above and below: the 680 by 460 page leaves 632 by 428
        // for the content.
        ui.child({{24, 16}, {size.x - 24, size.y - 16}}, ui.make_id("shot"), [&](ui_toolkit::Ui& g) {
            if (c.kind == AccountShot::Page)
                settings_page(g, colors, c.language);
            else
                library_view(g, theme, c.language);
        });
    });
    // Only the output of the third frame is examined, which leaves two for the layout to settle.
    for (int i = 0; i < 3; ++i)
        app->step(true);
    ASSERT_TRUE(app->last_output(w));
    // Not an ASSERT, so that a picture with missing characters is still saved and can be looked
    // at.
    EXPECT_FALSE(account_shot_missing_glyphs(*app->last_output(w))) << c.name;
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot);
    // Without the variable the picture is still rendered and checked, just not written. The result
    // of saving is ignored and does not decide the test.
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + c.name + ".png");
}

TEST(AccountViewsRender, PagesApprovalAndLibraryInBothLanguagesAndLooks) {
    const User mina{"u1", "mina@example.com"};
    AccountSnapshot signed_out_empty;
    // The pending code makes the page show the approval dialog as well.
    AccountSnapshot pending{.user_code = "WDJB-MJHT", .verification_url = "https://example.test/device"};
    // A user without persisted and an inline error, so the row's note and the error note appear in
    // the same picture.
    AccountSnapshot signed_in{.user = mina, .error = "network", .error_serial = 1};
    AccountSnapshot library = account_shot_library();
    // Six screens, each once in Korean and once in English with the opposite look: twelve pictures
    // cover both languages and both looks, where every combination would take twenty-four.
    const AccountShotCase cases[] = {
        {"account-signed-out-ko-light", "ko", false, AccountShot::Page, signed_out_empty},
        {"account-signed-out-en-dark", "en", true, AccountShot::Page, signed_out_empty},
        {"account-pending-ko-light", "ko", false, AccountShot::Page, pending},
        {"account-pending-en-dark", "en", true, AccountShot::Page, pending},
        {"account-signed-in-ko-dark", "ko", true, AccountShot::Page, signed_in},
        {"account-signed-in-en-light", "en", false, AccountShot::Page, signed_in},
        {"library-list-ko-light", "ko", false, AccountShot::Library, library},
        {"library-list-en-dark", "en", true, AccountShot::Library, library},
        {"library-grid-ko-dark", "ko", true, AccountShot::Library, library, true},
        {"library-grid-en-light", "en", false, AccountShot::Library, library, true},
        {"library-empty-ko-dark", "ko", true, AccountShot::Library, signed_out_empty},
        {"library-empty-en-light", "en", false, AccountShot::Library, signed_out_empty},
    };
    for (const AccountShotCase& c : cases)
        account_shot(c);
}

}  // namespace
}  // namespace kestrune_ui_kit::account
