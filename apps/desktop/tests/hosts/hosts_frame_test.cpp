/*
 * Drives the hosts page's frame logic from both sides: calls to move_host_selection,
 * apply_hosts_page_requests, apply_host_drop and hosts_drop_end, and key presses sent through a
 * drawn window. The tests set up app state first, either as hosts put straight into the cached
 * list or as a data file that a fresh service opens. They then check the selection, the drawer
 * flag, the armed group, the sort and the manual order. Card rectangles are mostly written by
 * hand, so a drop position can be checked against plain numbers without drawing the page. Changes
 * that must last are read back through a newly opened service, not from the app's cache.
 */
#include "vorlinth_desktop/hosts/hosts_frame.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "../../../../libs/vorlinth-secrets/tests/memory_secret_store.hpp"
#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_secrets/accounts.hpp"

namespace vorlinth_desktop {
namespace {

using vorlinth_desktop_prefs::HostSort;
using vorlinth_vault_service::VaultService;

// Builds a host in memory only; nothing is written to a data file. The random id is new on each
// call, so a test has to read ids back from the list rather than predict them.
vorlinth_domain::Host hosts_frame_host(const Uuid& vault, std::string name, std::optional<Uuid> group = {}) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.vault_id = vault;
    host.name = std::move(name);
    // Enter opens the selected host: only loopback, on a port nothing serves.
    host.address = "127.0.0.1";
    host.username = "ops";
    host.port = 9;
    host.group_id = group;
    return host;
}

// Three hosts without a group and one in a group, in stored order.
struct HostsFrameFixture {
    // Declared before the app, so it is constructed first and destroyed last: the folder is there
    // for the app's whole life.
    testing::PrefsFolder prefs;
    // The app gets an error text in place of a service, so the lists below are filled by hand and
    // do not come from a file.
    std::unique_ptr<DesktopApp> app = testing::make_desktop_app(std::string("no data file"));
    Uuid vault = Uuid::new_v4();
    Uuid group = Uuid::new_v4();
    HostsFrameFixture() {
        app->vault_view.hosts = {hosts_frame_host(vault, "a"), hosts_frame_host(vault, "b"),
                                 hosts_frame_host(vault, "c"), hosts_frame_host(vault, "grouped", group)};
        // The tests address hosts by position, and Oldest keeps the order of the vector above. It
        // also gives the drop tests a known start: a drop that took effect changes it to Manual.
        app->vault_view.hosts_page.sort = HostSort::Oldest;
    }
    // Runs before the members are destroyed, so the app shuts down while its preferences folder
    // still exists.
    ~HostsFrameFixture() { app->shutdown(); }
    // Positions 0 to 2 are the hosts without a group and 3 is the grouped one. The reference
    // points into the cached list and holds only as long as that list is not replaced.
    const Uuid& host(std::size_t i) const { return app->vault_view.hosts[i].id; }
};

TEST(HostsFrame, ArrowKeysWalkTheNavigableHostsAndStopAtTheEnds) {
    HostsFrameFixture f;
    DesktopApp& app = *f.app;
    // At the top level the walk covers only hosts without a group, so the last one is "c" at
    // position 2, not "grouped" at 3.
    move_host_selection(app, HostsArrow::Up, 1200);
    EXPECT_EQ(app.selected_host, f.host(2)) << "Up without a selection: the last";
    move_host_selection(app, HostsArrow::Down, 1200);
    EXPECT_EQ(app.selected_host, f.host(2)) << "Down on the last stays";
    // From position 2 the three presses give 1, 0 and 0 again; the third one is there to hit the
    // upper end.
    move_host_selection(app, HostsArrow::Up, 1200);
    move_host_selection(app, HostsArrow::Up, 1200);
    move_host_selection(app, HostsArrow::Up, 1200);
    EXPECT_EQ(app.selected_host, f.host(0)) << "Up on the first stays";
    EXPECT_FALSE(app.aux_overlay_open) << "wide window: no overlay drawer";

    // The grouped host is not part of the top-level walk, so the selection counts as none and Down
    // starts at the first host instead of stepping on from position 3.
    app.selected_host = f.host(3);
    move_host_selection(app, HostsArrow::Down, 1000);
    EXPECT_EQ(app.selected_host, f.host(0)) << "a selection outside the list: Down takes the first";
    EXPECT_TRUE(app.aux_overlay_open) << "narrow window: the drawer opens over the page";

    // With a group open the walk holds only that group's hosts, here just position 3.
    app.selected_group = f.group;
    app.selected_host.reset();
    move_host_selection(app, HostsArrow::Down, 1200);
    EXPECT_EQ(app.selected_host, f.host(3));
    app.selected_group.reset();
    // The search text is set without a refresh, so the cached list still holds all four hosts
    // although none contains "x". The walk takes the cached list as already filtered and steps
    // from 2 to 3 across the group border.
    app.vault_view.search = "x";
    app.selected_host = f.host(2);
    move_host_selection(app, HostsArrow::Down, 1200);
    EXPECT_EQ(app.selected_host, f.host(3)) << "searching: every host, whatever the group";
}

// The arrows open the drawer by the click's rule: below 1,100 points on the
// vault tab, and not from 860 points on while another tab is current.
TEST(HostsFrame, ArrowKeysOpenTheDrawerByTheWidthAndTab) {
    struct Case {
        float width;
        DesktopTab tab;
        bool opens;
    };
    // The widths sit in pairs on both sides of each limit: 1099 and 1100 for the vault tab, 859
    // and 860 for the serial tab. At 900 the vault tab still opens the drawer, while at 860 the
    // other tabs no longer do.
    const Case cases[] = {
        {1099, {DesktopTab::Vaults{}}, true},     {1100, {DesktopTab::Vaults{}}, false},
        {900, {DesktopTab::Vaults{}}, true},      {859, {DesktopTab::Serial{}}, true},
        {860, {DesktopTab::Serial{}}, false},     {860, {DesktopTab::Session{0}}, false},
        {1000, {DesktopTab::Workspace{}}, false}, {600, {DesktopTab::NewTab{}}, true},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, because a drawer opened by one case would still be open in
        // the next and hide a wrong result.
        HostsFrameFixture f;
        f.app->current_tab = c.tab;
        move_host_selection(*f.app, HostsArrow::Down, c.width);
        // The width and the tab decide only about the drawer; the selection moves in each case.
        EXPECT_EQ(f.app->selected_host, f.host(0)) << c.width;
        EXPECT_EQ(f.app->aux_overlay_open, c.opens) << c.width << " tab " << c.tab.value.index();
    }
}

TEST(HostsFrame, KeysReachThePageOnlyWithoutFocusOrModal) {
    testing::FrameWindow w(1200);
    w.app->store_error.reset();
    const Uuid vault = Uuid::new_v4();
    w.app->vault_view.hosts = {hosts_frame_host(vault, "one"), hosts_frame_host(vault, "two")};
    w.app->vault_view.hosts_page.sort = HostSort::Oldest;
    w.app->current_tab = {DesktopTab::Vaults{}};
    w.app->vault_section = VaultSection::Hosts;
    w.frame();
    // The open form stands for any modal: the same key that selects a host further down must do
    // nothing while it is shown.
    w.app->new_host_form_open = true;
    w.press(ui_toolkit::Key::ArrowDown);
    EXPECT_FALSE(w.app->selected_host.has_value());
    w.app->new_host_form_open = false;
    // The first press has no selection to start from and takes the first host; the second moves on
    // to position 1.
    w.press(ui_toolkit::Key::ArrowDown);
    w.press(ui_toolkit::Key::ArrowDown);
    EXPECT_EQ(w.app->selected_host, w.app->vault_view.hosts[1].id);
    w.press(ui_toolkit::Key::Enter);
    // The opening was tried: without a data file to read the host from
    // there is no host to connect, which the status line says.
    const auto& shown = w.app->toasts().items();
    // Looks through all shown toasts rather than at the last one, so another message beside it
    // does not matter. The text asks the user to pick a host to connect.
    EXPECT_TRUE(std::ranges::any_of(shown, [](const auto& t) { return t.message == "연결할 호스트를 고르세요" && t.level == kestrune_ui_kit::ToastLevel::Error; }));
    // A random id is enough here: Escape clears the armed group without looking up whether such a
    // group exists.
    w.app->hosts_frame.armed_group = Uuid::new_v4();
    w.press(ui_toolkit::Key::Escape);
    EXPECT_FALSE(w.app->hosts_frame.armed_group.has_value());
    w.shoot("hosts-page-frame");
}

// A data file with a group "prod" of three hosts and a host outside it.
struct HostsGroupFile {
    test_support::TempDir dir{"vorlinth-hosts-frame"};
    Uuid prod;
    std::vector<Uuid> members;
    // Each step opens the file anew, so a later step can only build on what the earlier one has
    // written. The members keep the order of creation (web, db, cache), which is not the order by
    // name.
    HostsGroupFile() {
        prod = service().create_group("prod", std::nullopt, std::nullopt, std::nullopt, {})->id;
        for (const char* name : {"web", "db", "cache"}) {
            const Uuid id = service().create_host_in_default_vault(name, "10.0.0.2", 22, "ops", prod)->id;
            members.push_back(id);
        }
        service().create_host_in_default_vault("lone", "10.0.0.3", 22, "ops", std::nullopt);
    }
    // Opens the same file on each call. Tests use a second call after an action to see what was
    // stored, independent of the service the app holds.
    VaultService service() const { return VaultService::open(dir.path() / "vault.json"); }
};

TEST(HostsFrame, DeletingAGroupMovesItsHostsOutThenRemovesIt) {
    HostsGroupFile file;
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(file.service());
    // Its proxy password goes with it; a host's password stays.
    auto secrets = std::make_shared<vorlinth_secrets::testing::MemorySecretStore>();
    // Two entries go in, one of the group and one of a member host. The deletion must leave
    // exactly one, so the size check and the check for the host's entry together show that the
    // right one went.
    secrets->entries[vorlinth_secrets::group_proxy_password_account(file.prod)] = "group proxy";
    secrets->entries[vorlinth_secrets::host_password_account(file.members[0])] = "web";
    app->session_registry.secrets = secrets;
    ui_toolkit::Context ctx;
    app->selected_group = file.prod;
    app->hosts_frame.armed_group = file.prod;
    // Only the field named here is set; the other requests of the page keep their defaults and ask
    // for nothing.
    apply_hosts_page_requests(*app, ctx, {.delete_group = file.prod});
    EXPECT_EQ(app->status_message, "그룹을 삭제했습니다");
    EXPECT_EQ(secrets->entries.size(), 1u);
    EXPECT_TRUE(secrets->entries.contains(vorlinth_secrets::host_password_account(file.members[0])));
    EXPECT_FALSE(app->status_is_error);
    EXPECT_FALSE(app->hosts_frame.armed_group.has_value());
    EXPECT_FALSE(app->selected_group.has_value());
    EXPECT_TRUE(app->vault_view.groups.empty()) << "the cached lists were reloaded";
    for (const auto& host : app->vault_view.hosts)
        EXPECT_FALSE(host.group_id.has_value()) << host.name;
    // The three former members and "lone": deleting the group must not delete hosts.
    EXPECT_EQ(app->vault_view.hosts.size(), 4u);
    app->shutdown();
}

TEST(HostsFrame, AFailedGroupDeletionSaysWhyAndChangesNothing) {
    HostsGroupFile file;
    // The nested group is what makes the deletion of "prod" fail. It is asserted, because without
    // it the deletion below would go through and the test would check nothing.
    ASSERT_TRUE(file.service().create_group("child", file.prod, std::nullopt, std::nullopt, {}));
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(file.service());
    ui_toolkit::Context ctx;
    app->hosts_frame.armed_group = file.prod;
    apply_hosts_page_requests(*app, ctx, {.delete_group = file.prod});
    EXPECT_TRUE(app->status_is_error);
    // The question is withdrawn on failure too, so a second try has to arm the group again.
    EXPECT_FALSE(app->hosts_frame.armed_group.has_value());
    // Read from the file and not from the app's cache, which shows that no host was moved out
    // before the deletion was refused.
    const auto stored = file.service().search_hosts(std::nullopt);
    ASSERT_TRUE(stored.has_value());
    for (const auto& host : *stored) {
        if (host.name != "lone") {
            EXPECT_EQ(host.group_id, file.prod) << host.name << " stays in the group";
        }
    }

    // Selecting a group disarms; arming marks the focus for the screen.
    app->hosts_frame.armed_group = file.prod;
    apply_hosts_page_requests(*app, ctx, {.select_group = std::optional<Uuid>(file.prod)});
    EXPECT_EQ(app->selected_group, file.prod);
    EXPECT_FALSE(app->hosts_frame.armed_group.has_value());
    apply_hosts_page_requests(*app, ctx, {.arm_group = std::optional<Uuid>(file.prod)});
    EXPECT_EQ(app->hosts_frame.armed_group, file.prod);
    // The flag is left in the interface's memory under this id. The fallback is false, so a true
    // value can only have been written.
    EXPECT_TRUE(ctx.memory().get_or<bool>(ui_toolkit::Id::from("hosts-group-armed-focus-cancel"), false));
    app->shutdown();
}

TEST(HostsFrame, HostDropsReorderWithinAGroupOrMoveIntoAnother) {
    HostsGroupFile file;
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(file.service());
    app->vault_view.hosts_page.sort = HostSort::Oldest;
    const auto& m = file.members;
    // Each card is 100 wide with a gap of 10, so the centres are at x = 50 and x = 160; the drops
    // below are placed against these.
    const ui_toolkit::Rect card_web{{0, 0}, {100, 60}}, card_db{{110, 0}, {210, 60}};
    Uuid lone{};
    for (const auto& h : app->vault_view.hosts)
        if (h.name == "lone") lone = h.id;
    app->hosts_frame.host_card_rects = {{m[0], card_web}, {m[1], card_db}, {lone, {{220, 0}, {320, 60}}}};

    apply_host_drop(*app, {m[0], {50, 30}});
    EXPECT_EQ(app->vault_view.hosts_page.sort, HostSort::Oldest) << "on itself: nothing";
    apply_host_drop(*app, {lone, {150, 30}});
    EXPECT_EQ(app->vault_view.hosts_page.sort, HostSort::Oldest) << "on another group's host: nothing";
    // x = 200 lies in the card of "db" (110 to 210) and right of its centre at 160, so "cache"
    // goes behind "db". This is the first drop in the test that changes the sort to Manual.
    apply_host_drop(*app, {m[2], {200, 30}});
    EXPECT_EQ(app->vault_view.hosts_page.sort, HostSort::Manual);
    // The expected order is derived from the app's own list: the dragged host is taken out and put
    // back behind its target. The rest must keep their places, including the host of the other
    // group.
    std::vector<Uuid> expected;
    for (const auto& h : app->vault_view.hosts)
        if (h.id != m[2]) expected.push_back(h.id);
    expected.insert(std::find(expected.begin(), expected.end(), m[1]) + 1, m[2]);
    EXPECT_EQ(app->vault_view.hosts_page.hosts_order, expected) << "right of the centre: just after the target";

    // The host cards are cleared so that only the group's card can be hit. Both drops at (50, 130)
    // fall inside it, and only the host that is not yet a member changes group.
    app->hosts_frame.host_card_rects.clear();
    app->hosts_frame.group_card_rects = {{file.prod, {{0, 100}, {200, 160}}}};
    apply_host_drop(*app, {m[0], {50, 130}});
    EXPECT_FALSE(app->status_is_error) << "already in the group: nothing";
    apply_host_drop(*app, {lone, {50, 130}});
    const auto stored = file.service().search_hosts(std::nullopt);
    ASSERT_TRUE(stored.has_value());
    for (const auto& host : *stored) {
        if (host.name == "lone") {
            EXPECT_EQ(host.group_id, file.prod);
        }
    }
    app->shutdown();
}

// Five hosts without a group, which the data lists by name: "db-1", "db-2",
// "web-1", "web-2", "web-3"; their addresses give another order (db-1, db-2,
// web-3, web-2, web-1). A search for "web" hides the two others.
struct HostsSearchFile {
    test_support::TempDir dir{"vorlinth-hosts-frame-search"};
    std::vector<Uuid> ids;
    // The ids are kept in order of creation, so position 0 is web-1, 1 is db-1, 2 is web-2, 3 is
    // db-2 and 4 is web-3.
    HostsSearchFile() {
        using Named = std::pair<const char*, const char*>;
        for (const auto& [name, address] :
             {Named{"web-1", "10.0.0.5"}, Named{"db-1", "10.0.0.1"}, Named{"web-2", "10.0.0.4"},
              Named{"db-2", "10.0.0.2"}, Named{"web-3", "10.0.0.3"}})
            ids.push_back(service().create_host_in_default_vault(name, address, 22, "ops", std::nullopt)->id);
    }
    VaultService service() const { return VaultService::open(dir.path() / "vault.json"); }
};

TEST(HostsFrame, AReorderWhileSearchingKeepsTheHiddenHostsWhereTheSortHadThem) {
    HostsSearchFile file;
    const auto& id = file.ids;
    const Uuid &w1 = id[0], &d1 = id[1], &w2 = id[2], &d2 = id[3], &w3 = id[4];
    struct Case {
        const char* what;
        const char* search;
        HostSort sort;
        // The manual order as it stands before the drop; empty where another sort is in use.
        std::vector<Uuid> stored;
        Uuid dragged, target;
        bool after;
        std::vector<Uuid> order;
    };
    // The drop is applied to the full order, hidden hosts included. By address that order is d1,
    // d2, w3, w2, w1, and putting w1 before w3 gives d1, d2, w1, w3, w2. A stored order of w2, d1
    // is first completed with the rest in listed order to w2, d1, d2, w1, w3; putting w3 before w2
    // then gives w3, w2, d1, d2, w1.
    const Case cases[] = {
        {"oldest", "web", HostSort::Oldest, {}, w3, w1, false, {d1, d2, w3, w1, w2}},
        {"newest", "web", HostSort::Newest, {}, w1, w3, false, {w1, w3, w2, d2, d1}},
        {"by address", "web", HostSort::AddressAz, {}, w1, w3, false, {d1, d2, w1, w3, w2}},
        {"by address, after the target", "web", HostSort::AddressAz, {}, w3, w1, true, {d1, d2, w2, w1, w3}},
        {"manual", "web", HostSort::Manual, {d2, w2, d1, w3, w1}, w1, w2, true, {d2, w2, w1, d1, w3}},
        {"a manual order without every host", "web", HostSort::Manual, {w2, d1}, w3, w2, false, {w3, w2, d1, d2, w1}},
        {"no search", "", HostSort::Za, {}, d1, w3, false, {d1, w3, w2, w1, d2}},
    };
    testing::PrefsFolder prefs;
    for (const Case& c : cases) {
        auto app = testing::make_desktop_app(file.service());
        auto& page = app->vault_view.hosts_page;
        page.sort = c.sort;
        page.hosts_order = c.stored;
        app->vault_view.search = c.search;
        // Needed after setting the search: it cuts the cached list to the matches, which the count
        // below confirms before the drop is made.
        app->refresh_vault_view();
        ASSERT_EQ(app->vault_view.hosts.size(), std::string_view(c.search).empty() ? 5u : 3u) << c.what;
        // One card, the target's; the drop lands left or right of its middle.
        const ui_toolkit::Rect card{{0, 0}, {100, 60}};
        app->hosts_frame.host_card_rects = {{c.target, card}};
        // The middle of the card is at x = 50, so 90 means after the target and 10 means before
        // it.
        apply_host_drop(*app, {c.dragged, {c.after ? 90.0f : 10.0f, 30}});
        EXPECT_EQ(page.sort, HostSort::Manual) << c.what;
        EXPECT_EQ(page.hosts_order, c.order) << c.what;
        app->shutdown();
    }
}

TEST(HostsFrame, EscapeCancelsADragAndItsReleaseDropsNothing) {
    HostsFrameFixture f;
    testing::DialogWindow w({600, 400});
    const ui_toolkit::Rect card_a{{0, 0}, {100, 60}}, card_b{{110, 0}, {210, 60}};
    // No page is drawn here, so the rectangles are set again in each frame and the drag is
    // reported by hand; hosts_drop_end is the only code that acts on the release.
    w.draw = [&](ui_toolkit::Ui& ui) {
        f.app->hosts_frame.host_card_rects = {{f.host(0), card_a}, {f.host(1), card_b}};
        hosts_drop_end(ui, *f.app);
    };
    // Leaves the button down over the second card at x = 180, right of its centre at 160. A
    // release there would put the first host behind the second.
    const auto press_and_drag = [&] {
        w.app->input(w.window)->push(ui_toolkit::PointerMoved{{50, 30}});
        w.app->input(w.window)->push(ui_toolkit::PointerButtonEvent{.pos = {50, 30}, .pressed = true});
        w.frames(1);
        f.app->hosts_frame.dragging_host = f.host(0);
        w.app->input(w.window)->push(ui_toolkit::PointerMoved{{180, 30}});
        w.frames(1);
    };
    const auto release = [&] {
        w.app->input(w.window)->push(ui_toolkit::PointerButtonEvent{.pos = {180, 30}, .pressed = false});
        w.frames(1);
    };
    press_and_drag();
    // Pressed while the button is still down, so the release that follows belongs to a press that
    // has been cancelled.
    w.app->input(w.window)->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Escape, .pressed = true});
    w.frames(1);
    EXPECT_FALSE(f.app->hosts_frame.dragging_host.has_value());
    f.app->hosts_frame.dragging_host = f.host(0);  // the screen still reports its drag
    release();
    EXPECT_EQ(f.app->vault_view.hosts_page.sort, HostSort::Oldest) << "a cancelled press drops nothing";

    // The same movement without Escape, to show that the position itself is a valid drop: "a"
    // lands behind "b".
    press_and_drag();
    release();
    EXPECT_EQ(f.app->vault_view.hosts_page.sort, HostSort::Manual);
    EXPECT_EQ(f.app->vault_view.hosts_page.hosts_order,
              (std::vector<Uuid>{f.host(1), f.host(0), f.host(2), f.host(3)}));

    f.app->vault_view.hosts_page.list_view = true;
    // The sort is already Manual from the drop before, so it can no longer show whether something
    // happened; the emptied order can. This holds for hosts_drop_end alone: in the whole page,
    // rows can still be dragged to a new place.
    f.app->vault_view.hosts_page.hosts_order.clear();
    press_and_drag();
    release();
    EXPECT_TRUE(f.app->vault_view.hosts_page.hosts_order.empty()) << "no host drops in list view";
}

}  // namespace
}  // namespace vorlinth_desktop
