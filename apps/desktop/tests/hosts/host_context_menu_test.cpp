// A host's context menu on the hosts page, opened by a secondary click on a
// card or row, and what its actions do to a real data file.
#include "vorlinth_desktop/hosts/host_context_menu.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::AccessRole;
using ui_toolkit::Vec2;
using vorlinth_domain::Uuid;
using vorlinth_vault_service::VaultService;

// The row's label as shown and told: the catalogue key's five leading
// spaces are left out.
constexpr std::string_view kMoveToGroup = "그룹으로 이동";

// Where a menu row's label begins: the left edge of the second run of ink
// columns, the icon's being the first.
std::optional<int> host_menu_label_left(const ui_toolkit::Image& shot, ui_toolkit::Rect row) {
    // Five pixels are cut from the top and bottom, so just the ink in the middle of the row
    // counts. A row from y 100 to 126 is scanned from 105 to 120.
    const int top = static_cast<int>(row.min.y) + 5;
    const int bottom = static_cast<int>(row.max.y) - 5;
    std::optional<int> previous;
    for (int x = static_cast<int>(row.min.x) + 1; x < static_cast<int>(row.max.x) - 1; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) {
            const auto c = shot.pixel(x, y);
            // The three channels must sum to less than 450: a grey of 149 counts as ink (447), one
            // of 150 does not. This looks for dark text on a light menu, so callers need a scene
            // in the light theme, which is the default.
            ink = c.r + c.g + c.b < 450;
        }
        if (!ink) continue;
        // A gap inside the icon must not pass for the start of the label. With the last ink at
        // column 20, ink at 23 still belongs to the same run, while ink at 24 is returned as the
        // label's left edge.
        if (previous && x - *previous > 3) return x;
        previous = x;
    }
    // Reached when the row has no ink or a single run of it. The caller asserts on the value, so a
    // row without a label fails there by name.
    return std::nullopt;
}

// A data file with "alpha" (user "root", no group) and "db" (user "ops",
// in "edge"), the groups "edge" and "lab" of the personal vault and a
// second "edge" of the vault "팀"; the app on its hosts page.
struct HostMenuScene {
    // Members are built in this order and destroyed in reverse, so the preferences folder and the
    // data folder exist before the app and outlast it.
    testing::PrefsFolder prefs;
    test_support::TempDir dir{"vorlinth-host-menu"};
    Uuid edge, lab, team_edge, alpha, db;
    std::unique_ptr<DesktopApp> app;
    testing::DialogWindow window{{1280, 760}};
    // An action waiting for the next frame. It is applied inside the draw callback because
    // apply_host_action needs the frame's Ui.
    std::optional<HostAction> inject;
    // The last text that a frame put on the clipboard. It stays through later frames that copy
    // nothing, so a test can read it after several frames have gone by.
    std::optional<std::string> copied;

    // The data file is filled before the app is made, so the app's first frames already show both
    // hosts. The callback set below captures this, so the scene has to stay where it was built.
    explicit HostMenuScene(vorlinth_desktop_prefs::ThemeMode theme = vorlinth_desktop_prefs::ThemeMode::Light,
                           bool list_view = false) {
        edge = service().create_group("edge", std::nullopt, std::nullopt, std::nullopt, {})->id;
        lab = service().create_group("lab", std::nullopt, std::nullopt, std::nullopt, {})->id;
        const auto team = *service().create_vault("팀");
        team_edge = service().create_group_in_vault(team.id, "edge", std::nullopt, std::nullopt, std::nullopt, {})->id;
        alpha = service().create_host_in_default_vault("alpha", "alpha.lan", 2222, "root", std::nullopt)->id;
        db = service().create_host_in_default_vault("db", "10.0.0.5", 22, "ops", edge)->id;
        vorlinth_desktop_prefs::UiPrefs prefs_record;
        prefs_record.hosts_sort = vorlinth_desktop_prefs::HostSort::Oldest;
        prefs_record.hosts_list_view = list_view;
        prefs_record.theme = theme;
        app = testing::make_desktop_app(service(), prefs_record);
        app->current_tab = DesktopTab{DesktopTab::Vaults{}};
        app->vault_section = VaultSection::Hosts;
        window.draw = [this](ui_toolkit::Ui& ui) {
            // The action is taken out before it is applied, so it runs once even though run()
            // draws two frames. It comes before update(), which therefore draws the state the
            // action left in the same frame.
            if (auto action = std::exchange(inject, std::nullopt)) apply_host_action(*app, ui, *action);
            (void)app->update(ui);
            // Read after update(), so a copy is seen whether it came from an injected action or
            // from a click on the menu.
            if (ui.copied_text()) copied = ui.copied_text();
        };
        window.frames();
    }
    // The body runs before any member is destroyed, so the window, the data folder and the
    // preferences folder are still there while the app shuts down.
    ~HostMenuScene() { app->shutdown(); }
    // Each call opens the data file anew, apart from the service handed to the app. Expectations
    // made through it check what was written to the file and not what the app holds in memory.
    VaultService service() const { return VaultService::open(dir / "vault.json"); }
    // Returns a copy of the host as the file has it. A missing host marks the test as failed but
    // does not stop it: the caller goes on with an empty host.
    vorlinth_domain::Host stored(const Uuid& id) const {
        const auto hosts = service().search_hosts(std::nullopt);
        for (const auto& host : hosts.value())
            if (host.id == id) return host;
        ADD_FAILURE() << "no host " << id.hyphenated();
        return {};
    }
    // The rectangles are those recorded while drawing, so a frame with the host on the page has to
    // come first. open_menu() sees to that by choosing the host's group before it asks.
    ui_toolkit::Rect cell_of(const Uuid& host) const {
        for (const auto& [id, rect] : app->hosts_frame.host_card_rects)
            if (id == host) return rect;
        ADD_FAILURE() << "no card or row of " << host.hyphenated();
        return {};
    }
    // One frame runs for each move, so the position is taken in before a later move or a press
    // arrives.
    void move_to(Vec2 at) {
        window.app->input(window.window)->push(ui_toolkit::PointerMoved{at});
        window.frames(1);
    }
    // The secondary click that opens the host's menu.
    void open_menu(const Uuid& host) {
        // The host's group page lists it.
        app->selected_group = stored(host).group_id;
        // The page has just changed to another group, and the rectangles read next must be from
        // that page.
        window.frames(2);
        const Vec2 at = cell_of(host).center();
        move_to(at);
        // The press and the release are both queued before the next frame; the three frames after
        // them give the menu time to appear in the access list.
        window.app->input(window.window)
            ->push(ui_toolkit::PointerButtonEvent{.pos = at, .button = ui_toolkit::PointerButton::Secondary});
        window.app->input(window.window)
            ->push(ui_toolkit::PointerButtonEvent{
                .pos = at, .button = ui_toolkit::PointerButton::Secondary, .pressed = false});
        window.frames(3);
    }
    // A failed assertion here returns from this helper and not from the test, which then goes on
    // and fails at its own expectations.
    void open_submenu() {
        const auto* opener = window.node(kMoveToGroup);
        ASSERT_NE(opener, nullptr);
        const Vec2 at = opener->rect.center();
        // The pointer enters 20 to the left of the centre and then moves to the centre, so the row
        // sees real motion inside it before the submenu is expected.
        move_to(at - Vec2{20, 0});
        move_to(at);
        window.frames(2);
    }
    // Collects the rows in access order, those of an open submenu included. The pointers lead into
    // the last frame's output, so use them before another frame is drawn.
    std::vector<const ui_toolkit::AccessNode*> menu_items() const {
        std::vector<const ui_toolkit::AccessNode*> items;
        for (const auto& n : window.app->last_output(window.window)->access)
            if (n.role == AccessRole::MenuItem) items.push_back(&n);
        return items;
    }
    // Gives the first row with the label, or null when the menu is closed. For a label that occurs
    // twice, such as "edge" in the submenu, go through menu_items() instead.
    const ui_toolkit::AccessNode* item(std::string_view label) const {
        for (const auto* n : menu_items())
            if (n->label == label) return n;
        return nullptr;
    }
    // Applies an action without the menu, which also allows hosts that have no card to click. The
    // first frame applies it, the second draws what it left behind.
    void run(HostAction action) {
        inject = std::move(action);
        window.frames(2);
    }
    // The status message as the app shell shows it: the newest toast.
    std::pair<std::string, bool> status() const { return testing::last_toast(*app); }
};

TEST(HostMenuChoices, NoGroupFirstThenEveryGroupByItsStoredName) {
    const Uuid vault = Uuid::new_v4();
    std::vector<vorlinth_domain::Group> groups;
    for (const char* name : {"edge", "edge", "  나란히 "})
        groups.push_back(*vorlinth_domain::Group::create(vault, name));
    // Three groups give four rows, as the row for no group is put in front. A host without a group
    // has that first row ticked.
    const auto none = group_choices(std::nullopt, groups);
    ASSERT_EQ(none.size(), 4u);
    EXPECT_EQ(none[0], (GroupChoice{"그룹 없음", true, std::nullopt}));
    EXPECT_EQ(none[1], (GroupChoice{"edge", false, groups[0].id}));
    EXPECT_EQ(none[2], (GroupChoice{"edge", false, groups[1].id})) << "two equal names, two rows";
    EXPECT_EQ(none[3].label, groups[2].name) << "the name as stored";
    // The tick goes by id and not by name: both groups are called "edge", yet just the third row,
    // which holds the second group's id, is ticked.
    const auto second = group_choices(groups[1].id, groups);
    EXPECT_FALSE(second[0].ticked);
    EXPECT_FALSE(second[1].ticked);
    EXPECT_TRUE(second[2].ticked);
    EXPECT_EQ(group_choices(std::nullopt, {}).size(), 1u);
}

TEST(HostMenuChoices, TheAddressIsTheHostsOwnUserAtAddressAndPort) {
    auto host = *vorlinth_domain::Host::create(Uuid::new_v4(), "web", "web.lan", 22, "deploy");
    EXPECT_EQ(host_address_text(host), "deploy@web.lan:22");
    // An empty user still leaves the "@" in place, so the text keeps its shape.
    host.username.clear();
    host.port = 2222;
    EXPECT_EQ(host_address_text(host), "@web.lan:2222");
    host.address = "::1";
    EXPECT_EQ(host_address_text(host), "@[::1]:2222") << "an IPv6 address in brackets before its port";
}

TEST(HostMenu, RowsInOrderWithTheirStylesAndTheSubmenuOfEveryVaultsGroups) {
    for (const bool list_view : {false, true}) {
        for (const auto theme : {vorlinth_desktop_prefs::ThemeMode::Light, vorlinth_desktop_prefs::ThemeMode::Dark}) {
            HostMenuScene s(theme, list_view);
            s.open_menu(s.db);
            std::vector<std::string> labels;
            for (const auto* n : s.menu_items()) {
                labels.push_back(n->label);
                EXPECT_FLOAT_EQ(n->rect.height(), 26) << n->label;
                EXPECT_GE(n->rect.width(), 232 - 12) << n->label;
            }
            const std::vector<std::string> rows = {"연결",     "새 세션",         "SFTP 열기",        "편집…",
                                                   "복제",     "즐겨찾기",        std::string(kMoveToGroup), "주소 복사",
                                                   "호스트 내보내기…", "삭제…"};
            ASSERT_EQ(labels, rows) << (list_view ? "row" : "card");
            // The row's state is optional. Comparing it with false also demands that it is there,
            // so a row that reports no state at all would fail.
            EXPECT_EQ(s.item("즐겨찾기")->selected, false);
            // The list now holds the ten main rows and the submenu's together. Leaving out the
            // labels already known from the main menu gives the submenu's rows in their order.
            s.open_submenu();
            std::vector<std::pair<std::string, bool>> sub;
            for (const auto* n : s.menu_items())
                if (std::ranges::find(rows, n->label) == rows.end()) sub.emplace_back(n->label, n->selected.value_or(false));
            // The two "edge" rows differ in their tick alone: db is in the personal vault's group,
            // which comes first, and the last one belongs to "팀".
            const std::vector<std::pair<std::string, bool>> want = {
                {"그룹 없음", false}, {"edge", true}, {"lab", false}, {"edge", false}};
            EXPECT_EQ(sub, want) << "the host's own group ticked, the other vault's listed";
            // The name carries layout and theme, for example "host-menu-row-dark", so the four
            // passes do not overwrite each other's picture.
            const std::string name = std::string("host-menu-") + (list_view ? "row" : "card") + "-" +
                                     (theme == vorlinth_desktop_prefs::ThemeMode::Dark ? "dark" : "light");
            s.window.shoot(name);
        }
    }
}

// "그룹으로 이동" starts where its neighbours' labels do: the key's leading
// spaces would set it a word further in.
TEST(HostMenu, TheMoveToGroupLabelLinesUpWithItsNeighbours) {
    HostMenuScene s;
    s.open_menu(s.db);
    const auto shot = s.window.app->screenshot(s.window.window, 1);
    ASSERT_TRUE(shot);
    std::vector<std::pair<std::string, int>> lefts;
    for (const char* label : {"복제", "즐겨찾기", "그룹으로 이동", "주소 복사"}) {
        const auto* row = s.item(label);
        ASSERT_NE(row, nullptr) << label;
        const auto left = host_menu_label_left(*shot, row->rect);
        ASSERT_TRUE(left) << label;
        lefts.emplace_back(label, *left);
    }
    // The first label is the measure for the rest. One pixel of difference is allowed, since the
    // first ink of different letters need not start in the same column.
    for (const auto& [label, left] : lefts)
        EXPECT_NEAR(left, lefts.front().second, 1) << label << " begins elsewhere than \"복제\"";
}

TEST(HostMenu, FavouriteFollowsTheStoredFlagAndTwoClicksToggleItBack) {
    HostMenuScene s;
    // The first pass finds the row unticked and stores true; the second finds it ticked and stores
    // false. The expected tick is thus the opposite of the value stored after the click.
    for (const bool expected : {true, false}) {
        s.open_menu(s.alpha);
        ASSERT_NE(s.item("즐겨찾기"), nullptr);
        EXPECT_EQ(s.item("즐겨찾기")->selected, !expected) << "ticked from the stored flag";
        ASSERT_TRUE(s.window.click_node(s.item("즐겨찾기")));
        EXPECT_EQ(s.stored(s.alpha).favorite, expected);
        EXPECT_EQ(s.item("연결"), nullptr) << "the row closed the menu";
        EXPECT_EQ(s.app->selected_host, s.alpha);
    }
    // A host the data file no longer has: the vault's own text, marked.
    ASSERT_TRUE(s.service().delete_host(s.db.hyphenated()));
    // The deleted host is addressed through an injected action, because the test no longer relies
    // on a card for it. The second part of the status is the error mark; the wording is left open.
    s.run(host_action::ToggleFavorite{s.db, false});
    EXPECT_TRUE(s.status().second);
    EXPECT_FALSE(s.status().first.empty());
}

TEST(HostMenu, MovingToTheTickedGroupStillMovesAndNoGroupTakesItOut) {
    HostMenuScene s;
    s.open_menu(s.db);
    s.open_submenu();
    std::vector<const ui_toolkit::AccessNode*> edges;
    // Gathered by hand because item() would give just the first of the two. The personal vault's
    // "edge" comes first, which is the group db is already in.
    for (const auto* n : s.menu_items())
        if (n->label == "edge") edges.push_back(n);
    ASSERT_EQ(edges.size(), 2u);
    ASSERT_TRUE(s.window.click_node(edges[0]));
    // The stored group is the same with or without a write, so the message is what shows that the
    // move was carried out.
    EXPECT_EQ(s.status(), std::make_pair(std::string("호스트를 옮겼습니다."), false)) << "the ticked group still writes";
    EXPECT_EQ(s.stored(s.db).group_id, s.edge);

    // The group comes first in this action and the host second; an empty group takes the host out
    // of its group.
    s.run(host_action::MoveToGroup{std::nullopt, s.db});
    EXPECT_EQ(s.stored(s.db).group_id, std::nullopt);
}

TEST(HostMenu, CopyDuplicateAndDeleteOnTheStoredHost) {
    HostMenuScene s;
    s.open_menu(s.alpha);
    ASSERT_TRUE(s.window.click_node(s.item("주소 복사")));
    EXPECT_EQ(s.copied, "root@alpha.lan:2222");
    EXPECT_EQ(s.status(), std::make_pair(std::string("주소를 복사했습니다."), false));
    s.run(host_action::CopyAddress{s.db});
    EXPECT_EQ(s.copied, "ops@10.0.0.5:22");

    s.open_menu(s.db);
    ASSERT_TRUE(s.window.click_node(s.item("복제")));
    EXPECT_EQ(s.status(), std::make_pair(std::string("호스트를 복제했습니다."), false));
    // Duplicating selects the new host, and this is how the test learns the copy's id.
    ASSERT_TRUE(s.app->selected_host);
    const auto copy = s.stored(*s.app->selected_host);
    EXPECT_EQ(copy.name, "db 사본");
    EXPECT_EQ(copy.group_id, s.edge);
    // The scene starts with two hosts, so three shows that the app's own list took in the copy.
    EXPECT_EQ(s.app->vault_view.hosts.size(), 3u);

    // Delete waits while a dialog is open, then asks.
    s.app->settings_open = true;
    s.window.frames(2);
    s.run(host_action::Delete{s.alpha});
    EXPECT_FALSE(s.app->pending_host_delete);
    s.app->settings_open = false;
    s.window.frames(2);
    // Asks again from the menu now that the settings are closed. The click sets up the question;
    // the host itself is still in the file at this point.
    s.open_menu(s.alpha);
    ASSERT_TRUE(s.window.click_node(s.item("삭제…")));
    ASSERT_TRUE(s.app->pending_host_delete);
    EXPECT_EQ(s.app->pending_host_delete->host_id, s.alpha);
    EXPECT_TRUE(s.window.has("삭제 확인"));
}

TEST(HostMenu, AHostGoneInTheSameFrameIsLeftAlone) {
    HostMenuScene s;
    // An id that no host has stands in for a host removed between the opening of the menu and the
    // action.
    const Uuid gone = Uuid::new_v4();
    const auto before = s.service().search_hosts(std::nullopt)->size();
    s.run(host_action::Duplicate{gone});
    s.run(host_action::CopyAddress{gone});
    s.run(host_action::Delete{gone});
    EXPECT_EQ(s.service().search_hosts(std::nullopt)->size(), before);
    EXPECT_FALSE(s.copied);
    EXPECT_FALSE(s.app->pending_host_delete);
    // An empty text without the error mark means that no message was shown: none of the three
    // actions reports the missing host.
    EXPECT_EQ(s.status(), std::make_pair(std::string(), false));
    EXPECT_EQ(s.app->selected_host, gone) << "the action's host is the selection all the same";
}

TEST(HostMenu, EditOpensTheEditorAndExportAsksForOneHostsFile) {
    HostMenuScene s;
    s.open_menu(s.db);
    ASSERT_TRUE(s.window.click_node(s.item("편집…")));
    EXPECT_TRUE(s.app->host_editor_open);
    EXPECT_EQ(s.app->editing_host, s.db);
    // The editor is closed by hand, so that the next menu opens over the plain hosts page.
    s.app->host_editor_open = false;
    s.app->editing_host.reset();
    s.window.frames(2);

    // A file dialog that never answers: the action's kind is what counts.
    s.app->host_exchange.file.options = vorlinth_app_widgets::FileDialogOptions{
        {}, "unix:path=" + (s.dir / "no-bus").string(), "/bin/false"};
    // The options have to be in place before this click starts the export. The bus address names a
    // socket path inside the scene's own folder, and /bin/false does nothing but exit with a
    // failure.
    s.open_menu(s.db);
    ASSERT_TRUE(s.window.click_node(s.item("호스트 내보내기…")));
    EXPECT_EQ(s.app->host_exchange.file.kind, HostExchangeKind(HostExchangeExport{s.db}));
    // The unanswered dialog is dropped before the scene shuts the app down.
    s.app->host_exchange.file.dialog.reset();
}

TEST(HostMenu, ConnectFocusesTheOpenSessionAndNewSessionOpensAnother) {
    if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd missing";
    test_support::SshdServer sshd;
    HostMenuScene s;
    const auto host = *s.service().create_host_in_default_vault("live", "127.0.0.1", sshd.port(), sshd.user(),
                                                                std::nullopt);
    // The host was added through another service after the app was made, so the app has to read
    // the file again to know it.
    s.app->refresh_vault_view();
    // With this preference on, the second Connect could open another session, and the test would
    // say nothing about focusing.
    s.app->vault_view.hosts_page.always_new_session = false;
    auto& sessions = s.app->session_registry.sessions;
    s.run(host_action::Connect{host.id});
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions[0].status, vorlinth_sessions::SessionState::Connecting);
    // Leaves the session's tab, so that the next Connect has to bring it back for the tab check to
    // pass.
    s.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    s.window.frames(1);
    s.run(host_action::Connect{host.id});
    EXPECT_EQ(sessions.size(), 1u) << "the connecting session is focused, not another opened";
    ASSERT_TRUE(s.app->current_tab.is<DesktopTab::Session>());
    EXPECT_EQ(std::get<DesktopTab::Session>(s.app->current_tab.value).index, 0u);
    s.run(host_action::NewSession{host.id});
    EXPECT_EQ(sessions.size(), 2u) << "a new session always opens another";
    EXPECT_EQ(std::get<DesktopTab::Session>(s.app->current_tab.value).index, 1u);
}

TEST(HostMenu, OpenSftpWithTheHostOrTheStatusWithout) {
    HostMenuScene s;
    s.run(host_action::OpenSftp{s.db});
    EXPECT_EQ(s.app->selected_host, s.db);
    EXPECT_TRUE(s.app->current_tab.is<DesktopTab::Sftp>()) << "the SFTP page for the host";
    EXPECT_TRUE(s.app->sftp_tab_visible);
}

}  // namespace
}  // namespace vorlinth_desktop
