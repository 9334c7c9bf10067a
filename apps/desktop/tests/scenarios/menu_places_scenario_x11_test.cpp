// Menus open where they fit, in the built program through X input alone: a
// host card's context menu opened near the window's bottom opens upwards
// whole, without a scroll bar, and its last entry ("삭제…") is reached.
#include <gtest/gtest.h>

#include <string>

#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace menu_places_scenario_x11_test {

// The danger colour of the menu's "삭제…" (the light palette's #B8372A).
bool danger_red(ui_toolkit::Color c) {
    return c.r > 140 && c.g < 110 && c.b < 100;
}

TEST(MenuPlacesScenarioOnX11, AHostsContextMenuNearTheBottomOpensUpwardsWhole) {
    testing::ScenarioOnX scenario("menu-places");
    auto& run = scenario.run;
    {
        // Enough hosts that their cards reach the window's bottom.
        const auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        for (int i = 1; i <= 30; ++i) {
            const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
            ASSERT_TRUE(service.create_host_in_default_vault("web-" + n, "10.0.0." + std::to_string(i), 22, "deploy",
                                                             std::nullopt));
        }
    }

    // The lowest card the window shows whole, and a point near its bottom.
    std::optional<ui_toolkit::Vec2> at;
    const auto lowest_card = [&](const testing::FrameWindow& w) {
        const ui_toolkit::AccessNode* lowest = nullptr;
        for (const auto& n : const_cast<testing::FrameWindow&>(w).last_output().access)
            if (n.role == ui_toolkit::AccessRole::ListItem && n.label.starts_with("web-") && n.rect.max.y < 720 &&
                (!lowest || n.rect.max.y > lowest->rect.max.y))
                lowest = &n;
        return lowest;
    };
    const auto card = testing::headless_place(open_named_data_file(run.data_file()), [](testing::FrameWindow&) {},
                                              lowest_card);
    ASSERT_TRUE(card);
    at = ui_toolkit::Vec2{card->center().x, card->max.y - 8};
    ASSERT_GT(at->y, 560) << "the card lies near the bottom";
    // Where the menu's last entry lies once it opened there.
    const auto open_menu = [&](testing::FrameWindow& w) {
        auto* input = w.platform().input(w.window());
        input->push(ui_toolkit::PointerMoved{*at});
        w.frame();
        input->pointer_button(*at, ui_toolkit::PointerButton::Secondary, true, w.clock);
        input->pointer_button(*at, ui_toolkit::PointerButton::Secondary, false, w.clock);
        w.frame();
    };
    // (The hovered card's own trash button bears the same label.)
    const auto delete_entry = testing::headless_place(
        open_named_data_file(run.data_file()), open_menu,
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::MenuItem, "삭제…"); });
    ASSERT_TRUE(delete_entry) << "the menu's last entry is shown";
    EXPECT_LT(delete_entry->max.y, at->y + 1) << "it opened upwards from the pointer";
    // And where the confirmation's "삭제" lies once the entry took the click.
    std::optional<ui_toolkit::Rect> confirm;
    {
        testing::FrameWindow w(open_named_data_file(run.data_file()), 1180);
        open_menu(w);
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        ASSERT_TRUE(w.click(w.node(ui_toolkit::AccessRole::MenuItem, "삭제…")));
        for (int i = 0; i < 4; ++i)
            w.frame(0.5);
        EXPECT_TRUE(w.app->any_modal_open()) << "headless, the entry takes the click";
        if (const auto* button = w.button("삭제")) confirm = button->rect;
    }
    ASSERT_TRUE(confirm);

    ASSERT_TRUE(scenario.start());
    ASSERT_TRUE(run.wait_for_shot(testing::scenario_header_plain)) << scenario.log();
    const auto vault_tab = testing::headless_place([](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) {
        return w.node(ui_toolkit::AccessRole::ListItem, "볼트");
    });
    ASSERT_TRUE(vault_tab);
    ASSERT_TRUE(scenario.click_until(vault_tab, [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(card->min.x), static_cast<int>(card->min.y),
                                     static_cast<int>(card->max.x), static_cast<int>(card->max.y),
                                     [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; }) > 20;
    })) << "the hosts screen shows the cards\n" << scenario.log();
    scenario.shoot("hosts");

    const auto entry_red = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(delete_entry->min.x), static_cast<int>(delete_entry->min.y),
                                     static_cast<int>(delete_entry->max.x), static_cast<int>(delete_entry->max.y),
                                     danger_red) > 10;
    };
    auto& x = *run.x;
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        x.right_click(static_cast<int>(at->x), static_cast<int>(at->y));
        shown = run.wait_for_shot(entry_red, std::chrono::seconds(10));
    }
    ASSERT_TRUE(shown) << "the menu opened upwards whole, its last entry above the pointer\n" << scenario.log();
    scenario.shoot("context-menu");

    // The last entry takes the click: the menu goes and the delete
    // confirmation asks with its red "삭제".
    const auto confirm_red = [&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(confirm->min.x), static_cast<int>(confirm->min.y),
                                     static_cast<int>(confirm->max.x), static_cast<int>(confirm->max.y),
                                     danger_red) > 10;
    };
    x.click(static_cast<int>(delete_entry->center().x), static_cast<int>(delete_entry->center().y));
    const bool asked =
        run.wait_for_shot([&](const ui_toolkit::Image& shot) { return !entry_red(shot) && confirm_red(shot); });
    scenario.shoot("delete-asked");
    ASSERT_TRUE(asked) << "\"삭제…\" asks for confirmation\n" << scenario.log();
    // Escape: the question goes and nothing is deleted.
    EXPECT_TRUE(x.key(0xff1b));
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return !confirm_red(shot); }));
    const auto hosts = vorlinth_vault_service::VaultService::open(run.data_file()).search_hosts(std::nullopt);
    EXPECT_TRUE(hosts && hosts->size() == 30);
}

}  // namespace menu_places_scenario_x11_test
}  // namespace vorlinth_desktop
