// A dialog opened and closed at twice the scale, in the built program through
// X input alone (QT_SCALE_FACTOR=2 on a 2560 x 1600 screen): a host card's
// "편집…" opens the host editor over the hosts page and Escape closes it.
// Each time the window shows what it shows once painted whole (after a
// resize there and back): no half-size copy of the page under the editor's
// scrim, no tiny whole window in the top-left quarter after it closed.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "../../../../libs/ui-toolkit/tests/image_difference.hpp"
#include "on_x_places.hpp"
#include "scenario_on_x.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace scaled_dialog_scenario_x11_test {

using ui_toolkit::testing::image_difference;

constexpr int kScale = 2;

// The window once its picture has held for a while: what a fade or the
// frame after input changed is on screen. Two equal pictures in a row are
// not enough, as a loaded machine may draw less often than they are taken.
std::optional<ui_toolkit::Image> settled(testing::DesktopOnXRun& run) {
    constexpr auto kQuiet = std::chrono::milliseconds(1500);
    ui_toolkit::Image last = run.shot();
    auto since = std::chrono::steady_clock::now();
    std::optional<ui_toolkit::Image> out;
    run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        const auto now = std::chrono::steady_clock::now();
        if (!image_difference(shot, last).empty()) {
            last = shot;
            since = now;
            return false;
        }
        if (now - since < kQuiet) return false;
        out = shot;
        return true;
    });
    return out;
}

// The window resized and given its size back, which paints it whole: empty
// once it shows `shown` again, else how the last picture differed.
std::string difference_from_whole_paint(testing::DesktopOnXRun& run, const ui_toolkit::Image& shown) {
    const auto& place = run.place;
    run.x->resize(*run.window, static_cast<std::uint32_t>(place.width - 100 * kScale),
                  static_cast<std::uint32_t>(place.height - 60 * kScale));
    const bool smaller = testing::wait_until([&] {
        const auto g = run.probe->geometry(*run.window);
        return g && g->width == place.width - 100 * kScale;
    });
    EXPECT_TRUE(smaller) << "the window takes the smaller size";
    // Its frame at that size, before the size goes back.
    EXPECT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return !image_difference(shot, shown).empty(); },
                                  std::chrono::seconds(20)))
        << "the window paints at the smaller size";
    run.x->resize(*run.window, static_cast<std::uint32_t>(place.width), static_cast<std::uint32_t>(place.height));
    // A caret may blink in the dialog: the picture comes back among the
    // blinks once the window is whole again.
    std::string difference;
    run.wait_for_shot(
        [&](const ui_toolkit::Image& shot) {
            difference = image_difference(shot, shown);
            return difference.empty();
        },
        std::chrono::seconds(30));
    return difference;
}

TEST(ScaledDialogScenarioOnX11, TheHostEditorOpensAndClosesAtTwiceTheScaleAsTheWindowPaintedWhole) {
    testing::ScenarioOnX scenario("scaled-dialog", kScale);
    auto& run = scenario.run;
    {
        const auto service = vorlinth_vault_service::VaultService::open(run.data_file());
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(service.create_host_in_default_vault("web-" + std::to_string(i), "10.0.0." + std::to_string(i),
                                                             22, "deploy", std::nullopt));
    }
    // Places in points from the same window drawn headless at 1x; the
    // program's window has them at twice as many device pixels. The card
    // is chosen first (its drawer opens and the cards move), so that the
    // page under the editor stays as it is while the editor shows.
    std::optional<ui_toolkit::Rect> card, chosen, pencil;
    {
        testing::FrameWindow w(open_named_data_file(run.data_file()), 1180);
        const auto settle = [&] {
            for (int i = 0; i < 4; ++i)
                w.frame(0.5);
        };
        const auto first_card = [&]() -> const ui_toolkit::AccessNode* {
            for (const auto& n : w.last_output().access)
                if (n.role == ui_toolkit::AccessRole::ListItem && n.label.starts_with("web-1")) return &n;
            return nullptr;
        };
        settle();
        ASSERT_TRUE(first_card());
        card = first_card()->rect;
        ASSERT_TRUE(w.click(first_card()));
        settle();
        ASSERT_TRUE(first_card());
        chosen = first_card()->rect;
        w.platform().input(w.window())->push(ui_toolkit::PointerMoved{chosen->center()});
        settle();
        for (const auto& n : w.last_output().access)
            if (n.role == ui_toolkit::AccessRole::Button && n.label == "편집…" && chosen->contains(n.rect.center()))
                pencil = n.rect;
        ASSERT_TRUE(pencil) << "the hovered card shows its pencil";
    }
    const auto vault_tab = testing::headless_place(
        [](testing::FrameWindow&) {},
        [](const testing::FrameWindow& w) { return w.node(ui_toolkit::AccessRole::ListItem, "볼트"); });
    ASSERT_TRUE(vault_tab);
    const auto scaled = [](const ui_toolkit::Rect& r) {
        return ui_toolkit::Rect{r.min * static_cast<float>(kScale), r.max * static_cast<float>(kScale)};
    };
    const auto pixels_in = [](const ui_toolkit::Image& shot, const ui_toolkit::Rect& r,
                              const std::function<bool(ui_toolkit::Color)>& test) {
        return testing::pixels_where(shot, static_cast<int>(r.min.x), static_cast<int>(r.min.y),
                                     static_cast<int>(r.max.x), static_cast<int>(r.max.y), test);
    };

    ASSERT_TRUE(scenario.start());
    ASSERT_EQ(run.shot().width, 1180 * kScale) << "the window is twice its size in device pixels";
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(28 * kScale, 25 * kScale);
        return p.b > p.r + 60;
    })) << scenario.log();
    const ui_toolkit::Rect card_px = scaled(*card);
    ASSERT_TRUE(scenario.click_until(scaled(*vault_tab),
                                     [&](const ui_toolkit::Image& shot) {
                                         return pixels_in(shot, card_px, [](ui_toolkit::Color c) {
                                                    return c.r + c.g + c.b < 300;
                                                }) > 40;
                                     }))
        << "the hosts screen shows the cards\n"
        << scenario.log();
    scenario.shoot("hosts");
    // The card chosen: its drawer opens, and the card moves with its
    // accent's outline.
    const ui_toolkit::Rect chosen_px = scaled(*chosen);
    ASSERT_TRUE(scenario.click_until(card_px,
                                     [&](const ui_toolkit::Image& shot) {
                                         return pixels_in(shot, chosen_px,
                                                          [](ui_toolkit::Color c) { return c.b > c.r + 60; }) > 300;
                                     }))
        << "the card is chosen\n"
        << scenario.log();

    // Its pencil takes the click: the scrim darkens the window's far corner.
    const auto corner_brightness = [](const ui_toolkit::Image& shot) {
        const auto c = shot.pixel(shot.width - 8 * kScale, shot.height - 8 * kScale);
        return c.r + c.g + c.b;
    };
    const int plain = corner_brightness(run.shot());
    run.x->move(static_cast<int>(chosen_px.center().x), static_cast<int>(chosen_px.center().y));
    ASSERT_TRUE(scenario.click_until(
        scaled(*pencil), [&](const ui_toolkit::Image& shot) { return corner_brightness(shot) + 60 < plain; }))
        << "the pencil opens the host editor\n"
        << scenario.log();
    const auto open = settled(run);
    ASSERT_TRUE(open) << "the editor settles";
    scenario.shoot("editor-open");
    EXPECT_EQ(difference_from_whole_paint(run, *open), "") << "the window with the editor open, painted whole";
    scenario.shoot("editor-open-painted-whole");

    // Escape closes it: the frame that takes the scrim away.
    const auto before_escape = run.shot();
    ASSERT_TRUE(run.x->key(0xff1b));
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return !image_difference(shot, before_escape).empty();
    })) << "Escape closes the editor\n"
        << scenario.log();
    // The pointer off the cards, so that no card's hover nor a tooltip comes
    // and goes while the page is compared; moving it does not repair a
    // picture the close left wrong.
    run.x->move(400 * kScale, 680 * kScale);
    const auto closed = settled(run);
    ASSERT_TRUE(closed) << "the page settles";
    scenario.shoot("editor-closed");
    EXPECT_GT(corner_brightness(*closed) + 20, plain) << "the scrim is gone";
    EXPECT_EQ(difference_from_whole_paint(run, *closed), "") << "the window after the editor closed, painted whole";
    scenario.shoot("editor-closed-painted-whole");
}

}  // namespace scaled_dialog_scenario_x11_test
}  // namespace vorlinth_desktop
