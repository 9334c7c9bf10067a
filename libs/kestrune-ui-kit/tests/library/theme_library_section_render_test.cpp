// The theme library section's dialogs painted for real (headless): the
// library with an applied and an installed entry, and the removal
// confirmation over it, in Korean and English, light and dark. With
// UI_TOOLKIT_SCREENSHOTS set the images are saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/library/theme_library_section.hpp"
#include "kestrune_ui_kit/themes/theme_style.hpp"
#include "settings_shot_fixture.hpp"
#include "ui_toolkit/application.hpp"

namespace kestrune_ui_kit {
namespace {

using account::AccountSnapshot;
using account::LibraryItem;

// One picture to take. The name serves as both window title and image file name, so two cases with
// the same name would overwrite each other's image.
struct SectionShotCase {
    const char* name;
    std::string_view language;
    bool dark;
    bool confirm;
};

// The three entries cover different situations: the first is applied and has an update, the second
// is installed but not applied, and the third is in the library without being installed.
AccountSnapshot section_shot_state() {
    AccountSnapshot s;
    s.user = account::User{"u1", "mina@example.com"};
    s.persisted = true;
    s.theme_library = {
        {.pack_id = "deep-ocean", .version_id = "v3", .version = 3, .name = "Deep Ocean Blue",
         .update_available = true, .swatches = {"#0B3C5D", "#328CC1", "#D9B310", "#1D2731"}},
        {.pack_id = "forest", .version_id = "v1", .version = 1, .name = "Forest Floor",
         .swatches = {"#2E4600", "#486B00", "#A2C523", "#7D4427"}},
        {.pack_id = "paper", .version_id = "v0", .version = 0, .name = "Paper and Ink",
         .swatches = {"#FAFAF7", "#222222", "#B0413E"}},
    };
    // These pairs must match the pack and version ids above, or the "Applied" and "Installed"
    // labels that the shots look for would have no entry to belong to.
    s.installed_theme_ids = {{"deep-ocean", "v3"}, {"forest", "v1"}};
    s.applied_theme = account::ThemeVersion{"deep-ocean", "v3"};
    return s;
}

// Looks for an access label equal to the whole text; a part of a longer label does not count.
bool section_shot_has(const ui_toolkit::FrameOutput& out, std::string_view label) {
    for (const auto& n : out.access)
        if (n.label == label) return true;
    return false;
}

// Draws one case, checks its labels and takes its picture. It returns nothing because the ASSERT
// macros leave the function with a plain return.
void section_shot(const SectionShotCase& c) {
    auto app = std::move(*ui_toolkit::Application::create({.headless = true}));
    const auto made = account::AccountService::make(nullptr, "ssh", {});
    // The whole snapshot is replaced before the window opens, so the first frame already sees the
    // three entries.
    made.service.update([&](AccountSnapshot& s) { s = section_shot_state(); });
    const WidgetTheme theme = widget_theme(c.dark ? builtin_dark_palette() : builtin_light_palette());
    const ui_toolkit::Vec2 size{900, 680};
    bool opened = false;
    auto w = app->open_window({.title = c.name, .size = size}, [&](ui_toolkit::Ui& ui) {
        // The context is reached from inside the draw callback, so the setup happens there, in the
        // first frame alone. Repeating it would open the library and ask for the removal again in
        // every frame.
        if (!opened) {
            opened = true;
            account::install_account_service(ui.ctx(), made.service);
            account::store_account_language(ui.ctx(), c.language);
            account::set_library_open(ui.ctx(), true);
            // Asks about the first entry, Deep Ocean Blue, whose name and version the check below
            // expects.
            if (c.confirm) account::set_theme_remove_pending(ui.ctx(), section_shot_state().theme_library[0]);
        }
        apply_theme_style(ui, c.dark);
        ui.painter().rect(ui.screen_rect(), 0, theme.surface);
        // The section itself gets a strip 64 high; the dialogs are opened by the flags set above,
        // not by a click in the row.
        ui.child({{24, 16}, {size.x - 24, 80}}, ui.make_id("row"),
                 [&](ui_toolkit::Ui& row) { theme_library_section(row, theme); });
    });
    // Several steps give the dialogs time to open and lay out before the output is read.
    for (int i = 0; i < 4; ++i)
        app->step(true);
    const auto* out = app->last_output(w);
    ASSERT_TRUE(out);
    // Catches text the loaded fonts cannot draw, which matters most for the Korean cases.
    EXPECT_FALSE(testing::kit_rows_missing_glyphs(*out)) << c.name;
    const bool english = c.language == "en";
    // Both labels are also required when the confirmation is open, so the library has to remain
    // drawn behind it.
    EXPECT_TRUE(section_shot_has(*out, english ? "Applied" : "적용 중")) << c.name;
    EXPECT_TRUE(section_shot_has(*out, english ? "Installed" : "설치됨")) << c.name;
    if (c.confirm) {
        // The name and version number are joined the same way in both languages, so one text
        // serves for all confirmation cases.
        EXPECT_TRUE(section_shot_has(*out, "Deep Ocean Blue · v3")) << c.name;
        EXPECT_TRUE(section_shot_has(*out, english ? "Remove this imported theme?" : "가져온 테마를 제거할까요?"))
            << c.name;
    }
    // The picture is taken even when it will not be saved, so a failed capture fails the test on
    // each run.
    auto shot = app->screenshot(w, 1);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("UI_TOOLKIT_SCREENSHOTS"))
        (void)ui_toolkit::save_png(*shot, std::string(dir) + "/" + c.name + ".png");
}

TEST(ThemeLibrarySectionRender, TheLibraryAndTheRemovalConfirmationInBothLanguagesAndLooks) {
    // Two languages, two looks and two dialogs make 2 * 2 * 2 = 8 cases.
    const SectionShotCase cases[] = {
        {"theme-library-ko-light", "ko", false, false}, {"theme-library-en-dark", "en", true, false},
        {"theme-library-ko-dark", "ko", true, false},   {"theme-library-en-light", "en", false, false},
        {"theme-remove-ko-light", "ko", false, true},   {"theme-remove-en-dark", "en", true, true},
        {"theme-remove-ko-dark", "ko", true, true},     {"theme-remove-en-light", "en", false, true},
    };
    // An ASSERT that fails inside section_shot ends that case alone; the remaining ones still run.
    for (const SectionShotCase& c : cases)
        section_shot(c);
}

}  // namespace
}  // namespace kestrune_ui_kit
