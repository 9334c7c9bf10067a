// The hosts toolbar on a real X server driven by X input alone: a person
// opens the new-item menu from the split button's arrow, makes a group
// through its "새 그룹…" and sees the group's card on the page.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "desktop_on_x.hpp"
#include "vorlinth_desktop/library/entity_editors.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;

std::pair<int, int> hosts_toolbar_x11_center(const std::optional<ui_toolkit::Rect>& r) {
    return {static_cast<int>(r->center().x), static_cast<int>(r->center().y)};
}

// Where a widget lies in the program's window, drawn headless on a data
// file like the program's: the host "web-01", and the groups `groups`.
std::optional<ui_toolkit::Rect> hosts_toolbar_x11_place(
    const std::vector<std::string>& groups, const std::function<void(testing::FrameWindow&)>& setup,
    const std::function<const ui_toolkit::AccessNode*(const testing::FrameWindow&)>& find) {
    const test_support::TempDir data{"vorlinth-hosts-toolbar-x11-place"};
    auto service = vorlinth_vault_service::VaultService::open(data / "vault.json");
    EXPECT_TRUE(service.create_host_in_default_vault("web-01", "10.0.0.11", 22, "deploy", std::nullopt));
    for (const auto& name : groups)
        EXPECT_TRUE(service.create_group(name, std::nullopt, std::nullopt, std::nullopt, {}));
    return testing::headless_place(std::move(service), setup, find);
}

// A modal dialog's scrim darkens the window's light title bar.
bool hosts_toolbar_x11_dialog_open(const ui_toolkit::Image& shot) {
    return shot.pixel(600, 20).r < 200;
}

// An enabled primary button is filled with the accent; a disabled one is
// only outlined, the dialog's surface showing through.
bool hosts_toolbar_x11_save_enabled(const ui_toolkit::Image& shot, const ui_toolkit::Rect& save) {
    const auto p = shot.pixel(static_cast<int>(save.min.x) + 6, static_cast<int>(save.center().y));
    return p.b > p.r + 80;
}

bool hosts_toolbar_x11_differs(const ui_toolkit::Image& a, const ui_toolkit::Image& b, std::pair<int, int> at) {
    const auto p = a.pixel(at.first, at.second), q = b.pixel(at.first, at.second);
    return p.r != q.r || p.g != q.g || p.b != q.b;
}

TEST(HostsToolbarOnX11, TheNewItemMenuMakesAGroupWhoseCardShows) {
    const auto arrow = hosts_toolbar_x11_place({}, [](testing::FrameWindow&) {}, [](const testing::FrameWindow& w) {
        return w.node(AccessRole::Button, "새 그룹 · 가져오기");
    });
    const auto new_group = hosts_toolbar_x11_place(
        {},
        [](testing::FrameWindow& w) {
            w.frame();
            w.click(w.node(AccessRole::Button, "새 그룹 · 가져오기"));
            w.frame();
        },
        [](const testing::FrameWindow& w) { return w.node(AccessRole::MenuItem, "새 그룹…"); });
    const auto open_editor = [](testing::FrameWindow& w) { open_new_group_editor(*w.app); };
    const auto name = hosts_toolbar_x11_place({}, open_editor,
                                              [](const testing::FrameWindow& w) { return w.field("Production"); });
    const auto save = hosts_toolbar_x11_place({}, open_editor,
                                              [](const testing::FrameWindow& w) { return w.button("그룹 저장"); });
    const auto card = hosts_toolbar_x11_place({"staging"}, [](testing::FrameWindow&) {},
                                              [](const testing::FrameWindow& w) { return w.button("staging"); });
    ASSERT_TRUE(arrow && new_group && name && save && card);

    testing::DesktopOnXRun run;
    run.cli({"host-add", "web-01", "10.0.0.11", "-u", "deploy"});
    ASSERT_TRUE(run.start());
    auto& x = *run.x;
    // The page is drawn once the split button shows its accent.
    ui_toolkit::Image before;
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        before = shot;
        const auto [ax, ay] = hosts_toolbar_x11_center(arrow);
        return shot.pixel(ax - 6, ay).b > shot.pixel(ax - 6, ay).r + 60;
    })) << run.log();
    // The card: its folder-coloured tile where the headless page drew it.
    const std::pair<int, int> tile{static_cast<int>(card->min.x) + 14, static_cast<int>(card->center().y) - 14};
    const auto folder_tile = [&](const ui_toolkit::Image& shot) {
        const auto p = shot.pixel(tile.first, tile.second);
        return p.r > p.b + 60;
    };
    EXPECT_FALSE(folder_tile(before)) << "no group card yet";

    const auto [ax, ay] = hosts_toolbar_x11_center(arrow);
    x.click(ax, ay);
    const auto row = hosts_toolbar_x11_center(new_group);
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) { return hosts_toolbar_x11_differs(before, shot, row); }))
        << "the arrow opens the new-item menu\n" << run.log();
    testing::keep_screenshot(run.shot(), "x11-hosts-new-item-menu");
    x.click(row.first, row.second);
    ASSERT_TRUE(run.wait_for_shot(hosts_toolbar_x11_dialog_open)) << "\"새 그룹…\" opens the group editor\n" << run.log();
    // The name field has the keys as the editor opens.
    ASSERT_TRUE(x.type("staging"));
    // The editor's first frame, caught on a busy machine, is no sign that it
    // took the keys: its window is not yet at its place (it is laid out for
    // a height it does not know yet), and where its name field will be the
    // host cards' texts show through the scrim. A click sent then came in
    // the frame that took the keys, whose save button, laid out before the
    // body reads them, was still disabled and let the press through: the
    // editor stayed open. So the click waits for the save button's accent
    // where the settled editor draws it: a frame has begun with the name in
    // the form, and the button takes the click.
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return hosts_toolbar_x11_save_enabled(shot, *save);
    })) << "the typed name enables the save button\n"
        << run.log();
    ASSERT_TRUE(run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        return testing::pixels_where(shot, static_cast<int>(name->min.x) + 4, static_cast<int>(name->min.y) + 4,
                                     static_cast<int>(name->max.x) - 4, static_cast<int>(name->max.y) - 4,
                                     [](ui_toolkit::Color c) { return c.r + c.g + c.b < 300; }) > 20;
    })) << "the name is typed into the editor";
    testing::keep_screenshot(run.shot(), "x11-hosts-new-group-editor");
    const auto [sx, sy] = hosts_toolbar_x11_center(save);
    x.click(sx, sy);
    ASSERT_TRUE(run.wait_for_shot([](const ui_toolkit::Image& shot) { return !hosts_toolbar_x11_dialog_open(shot); }))
        << "the save closes the editor\n"
        << run.log();

    ui_toolkit::Image after;
    const bool shown = run.wait_for_shot([&](const ui_toolkit::Image& shot) {
        after = shot;
        return folder_tile(shot);
    });
    testing::keep_screenshot(after, "x11-hosts-new-group-card");
    EXPECT_TRUE(shown) << "the group's card shows";
    EXPECT_NE(run.cli({"groups"}).find("staging"), std::string::npos) << run.cli({"groups"});
}

}  // namespace
}  // namespace vorlinth_desktop
