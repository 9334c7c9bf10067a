// The software update dialog, drawn headless (the about dialog is the about
// page's, tested with it).
#include "vorlinth_desktop/dialogs/app_info_dialogs.hpp"

#include <gtest/gtest.h>

#include "dialog_harness.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::dialogs {
namespace {

using ui_toolkit::Ui;
using vorlinth_i18n::UiLanguage;

// Sets the interface language for a scope. The destructor goes back to Korean, not to the language
// before it, so nested scopes would not restore the outer one.
struct InfoLanguage {
    explicit InfoLanguage(UiLanguage language) { vorlinth_i18n::set_ui_language(language); }
    ~InfoLanguage() { vorlinth_i18n::set_ui_language(UiLanguage::Ko); }
};

TEST(UpdateDialog, ScrollAreaKeepsEightyPointsInAShortWindow) {
    struct Case {
        float available;
        float height;
    };
    // The height is the available space less 180, but at least 80: 260 gives 80, 261 gives 81 and
    // 700 gives 520.
    for (const Case c : {Case{0, 80}, Case{200, 80}, Case{260, 80}, Case{261, 81}, Case{700, 520}})
        EXPECT_EQ(update_dialog_scroll_height(c.available), c.height) << c.available;

    testing::DialogWindow short_window({700, 240});
    float area_height = 0;
    short_window.draw = [&](Ui& ui) {
        // The body's height is how far it pushes down the top of the space that is left.
        const float top = ui.available().min.y;
        update_dialog_body(ui, [](Ui& card) { (void)card.allocate({300, 400}); });
        area_height = ui.available().min.y - top;
    };
    short_window.frames();
    EXPECT_GE(area_height, 80.0f);
}

TEST(UpdateDialog, DrawsTheCardItIsGivenAndClosesWithItsOneButton) {
    for (const auto language : {UiLanguage::Ko, UiLanguage::En}) {
        InfoLanguage scoped(language);
        const bool ko = language == UiLanguage::Ko;
        testing::DialogWindow w({900, 640});
        int card_frames = 0;
        bool closed = false;
        w.draw = [&](Ui& ui) {
            // Stops drawing once closed. A click runs several frames, and a later one would
            // otherwise overwrite the true result.
            if (closed) return;
            closed = software_update_modal(ui, [&](Ui& card) {
                ++card_frames;
                (void)card.allocate({200, 60});
            });
        };
        w.frames(6);
        EXPECT_GT(card_frames, 0);
        EXPECT_FALSE(closed);
        EXPECT_TRUE(w.click(ko ? "닫기" : "Close"));
        EXPECT_TRUE(closed);
    }
}

}  // namespace
}  // namespace vorlinth_desktop::dialogs
