// The toast after a save keeps clear of the host drawer, whose footer's
// "연결" is what the user most likely clicks next; without a drawer it
// stands in the window's bottom-right corner as before.
#include <gtest/gtest.h>

#include <string>

#include "desktop_test_support.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace toast_clearance_test {

using vorlinth_desktop_prefs::ThemeMode;

bool overlaps(ui_toolkit::Rect a, ui_toolkit::Rect b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The lowest button of that label: the drawer's footer holds the last one.
const ui_toolkit::AccessNode* lowest_button(testing::FrameWindow& w, std::string_view label) {
    const ui_toolkit::AccessNode* found = nullptr;
    for (const auto& n : w.last_output().access)
        if (n.role == ui_toolkit::AccessRole::Button && n.label == label && (!found || n.rect.min.y > found->rect.min.y))
            found = &n;
    return found;
}

TEST(ToastClearance, TheSaveToastKeepsOffTheOpenDrawerAndTakesTheCornerWithoutOne) {
    test_support::TempDir dir{"vorlinth-toast-clearance"};
    const auto service = [&] { return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json"); };
    const auto web = service().create_host_in_default_vault("web", "10.0.0.5", 22, "deploy", std::nullopt)->id;
    struct Case {
        ThemeMode theme;
        float width;
    };
    for (const Case c : {Case{ThemeMode::Light, 1180}, Case{ThemeMode::Dark, 1180}, Case{ThemeMode::Light, 1500}}) {
        const std::string name = std::string(c.theme == ThemeMode::Dark ? "dark" : "light") + "-" +
                                 std::to_string(static_cast<int>(c.width));
        SCOPED_TRACE(name);
        vorlinth_desktop_prefs::UiPrefs prefs;
        prefs.theme = c.theme;
        testing::FrameWindow w(service(), c.width, prefs);
        w.app->selected_host = web;
        w.app->set_status("호스트를 저장했습니다", false);
        w.frame();
        w.frame(0.5);  // past its fade in
        const auto* toast = w.node(ui_toolkit::AccessRole::Other, "호스트를 저장했습니다");
        const auto* connect = lowest_button(w, "연결");
        const auto* drawer = w.node("호스트 상세");
        ASSERT_TRUE(toast && connect && drawer);
        const ui_toolkit::Rect card = toast->rect;
        EXPECT_FALSE(overlaps(card, connect->rect)) << "the drawer's 연결 stays clickable";
        EXPECT_LT(card.max.x, connect->rect.min.x) << "the stack stands left of the drawer";
        EXPECT_GT(card.max.y, connect->rect.min.y) << "at the same height as before, only moved aside";
        w.shoot("toast-clear-of-drawer-" + name);

        // The drawer closed: the corner, 12 points from the right edge.
        w.app->selected_host.reset();
        w.frame();
        w.frame();
        const auto* alone = w.node(ui_toolkit::AccessRole::Other, "호스트를 저장했습니다");
        ASSERT_TRUE(alone);
        EXPECT_FLOAT_EQ(alone->rect.max.x, c.width - 12);
        EXPECT_FLOAT_EQ(alone->rect.max.y, card.max.y);
        w.shoot("toast-without-drawer-" + name);
    }
}

}  // namespace toast_clearance_test
}  // namespace vorlinth_desktop
