// The hosts page as a person sees and uses it: headless, in the whole app's
// frame, over a data file; its decisions on plain data beside.
#include "vorlinth_desktop/hosts/hosts_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app_state_fixture.hpp"
#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/hosts/host_cards.hpp"
#include "vorlinth_desktop_prefs/prefs_file.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Color;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_desktop_prefs::Density;
using vorlinth_desktop_prefs::HostSort;
using vorlinth_desktop_prefs::ThemeMode;
using vorlinth_sessions::SessionState;

TEST(HostsPage, ListColumnsByWidthAndRowHeightByDensity) {
    struct Case {
        float width;
        HostListColumns columns;
    };
    // In these cases the status column is a quarter of the width, held between 100 and 180: 125 at
    // 500, 100 at 300, 180 at 852. Status, name, tags, address and a fixed 156 add up to the width
    // while there is room: at 852 that is 180 + 180 + 160 + 156, which leaves 176 for the address.
    // At 500 the sum is 121 too large, so the tags shrink from 160 to 39.
    const Case cases[] = {
        // 500: c = 125, x = 295 − 416 = −121: the tags give way first.
        {500, {.status = 125, .name = 180, .address = 0, .tags = 39}},
        // The tags gone, the name gives up to 60 points.
        {300, {.status = 100, .name = 120, .address = 0, .tags = 0}},
        {100, {.status = 100, .name = 120, .address = 0, .tags = 0}},
        // Wide: the address takes what is left.
        {1400, {.status = 180, .name = 180, .address = 724, .tags = 160}},
        {852, {.status = 180, .name = 180, .address = 176, .tags = 160}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host_list_columns(c.width), c.columns) << c.width;

    EXPECT_FLOAT_EQ(host_row_height(Density::Comfortable), 30);
    EXPECT_FLOAT_EQ(host_row_height(Density::Default), 26);
    EXPECT_FLOAT_EQ(host_row_height(Density::Compact), 22);
    // Without a stored density the rows are as high as with the default one.
    EXPECT_FLOAT_EQ(host_row_height(std::nullopt), 26);
}

TEST(HostsPage, GridColumnsEmptyTextsAndTheDrawerRule) {
    // Columns are at least 240 wide with gaps of 8. At 1000 four columns fit, 4 × 244 + 3 × 8 =
    // 1000, while five would be under 194 wide. Two need 2 × 240 + 8 = 488, so 487 still gives
    // one. A width of zero gives one column of no width, not zero columns.
    EXPECT_EQ(card_grid(1000), (CardGrid{4, 244}));
    EXPECT_EQ(card_grid(487), (CardGrid{1, 487}));
    EXPECT_EQ(card_grid(488), (CardGrid{2, 240}));
    EXPECT_EQ(card_grid(0), (CardGrid{1, 0}));

    // The first flag wins over the other two: while searching, the text is about the search, even
    // on a group's page. After it the second flag picks the group's text, and only then does the
    // third decide between a text and none.
    EXPECT_EQ(hosts_empty_text(true, true, true), "검색과 일치하는 호스트가 없습니다.");
    EXPECT_EQ(hosts_empty_text(false, true, false), "이 그룹에는 아직 호스트가 없습니다.");
    EXPECT_EQ(hosts_empty_text(false, false, true), "그룹에 속하지 않은 호스트가 없습니다.");
    EXPECT_EQ(hosts_empty_text(false, false, false), std::nullopt) << "the quick-target card stands there";
    EXPECT_TRUE(host_section_shown(true, false, true)) << "an empty card view still has its quick-target card";
    EXPECT_FALSE(host_section_shown(true, true, true));
    EXPECT_FALSE(host_section_shown(true, false, false));

    struct Case {
        float width;
        bool vaults_tab;
        bool opens;
    };
    // The limit depends on the flag: 1100 with it and 860 without, both exclusive. A width of 900
    // therefore gives no drawer here, although it is well below the limit of the vault tab.
    for (const Case c : {Case{1000, true, true}, Case{1200, true, false}, Case{1099, true, true},
                         Case{1100, true, false}, Case{900, false, false}, Case{859, false, true},
                         Case{860, false, false}})
        EXPECT_EQ(selection_opens_drawer(c.width, c.vaults_tab), c.opens) << c.width << " " << c.vaults_tab;
}

// A data file with a group "prod" of two hosts and three hosts without a
// group, all on loopback at a port nothing serves.
struct HostsPageFile {
    test_support::TempDir dir{"vorlinth-hosts-page"};
    Uuid prod;
    // The ids in order of creation, alpha, bravo, charlie, which is also the order by name. Tests
    // use positions in this list as row and card positions.
    std::vector<Uuid> top;
    std::vector<Uuid> grouped;
    // Each host is written through a newly opened service, and the group comes first because the
    // grouped hosts need its id.
    HostsPageFile() {
        prod = service().create_group("prod", std::nullopt, std::nullopt, std::nullopt, {})->id;
        for (const char* name : {"alpha", "bravo", "charlie"})
            top.push_back(service().create_host_in_default_vault(name, "127.0.0.1", 9, "ops", std::nullopt)->id);
        for (const char* name : {"db", "web"})
            grouped.push_back(service().create_host_in_default_vault(name, "127.0.0.1", 9, "deploy", prod)->id);
    }
    // Opened anew on each call, so several windows in one test start from the same stored hosts
    // and not from each other's cached lists.
    vorlinth_vault_service::VaultService service() const {
        return vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    }
};

vorlinth_desktop_prefs::UiPrefs page_prefs(bool list_view = false, ThemeMode theme = ThemeMode::Light) {
    vorlinth_desktop_prefs::UiPrefs prefs;
    // Fixes the order the cards start in and is not Manual, so a test can tell from the sort alone
    // that a drop was stored.
    prefs.hosts_sort = HostSort::Oldest;
    prefs.hosts_list_view = list_view;
    prefs.theme = theme;
    return prefs;
}

constexpr ThemeMode kHostsPageThemes[] = {ThemeMode::Light, ThemeMode::Dark};

// "light" or "dark", for the screenshots' names.
std::string hosts_page_theme(ThemeMode theme) {
    return theme == ThemeMode::Dark ? "dark" : "light";
}

// The app on its hosts page, drawn.
void show_hosts_page(testing::FrameWindow& w) {
    // The tab and section have to be set before drawing: the card rectangles are recorded while
    // the page is drawn, so slot_of finds nothing until this has run.
    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    w.app->vault_section = VaultSection::Hosts;
    w.frame();
    w.frame();
}

// Gives the rectangle recorded in the last frame, for a card and for a row alike. It is a copy, so
// ask again after anything that moves the layout. An unknown host marks the test as failed but
// lets it run on with an empty rectangle.
Rect slot_of(const DesktopApp& app, const Uuid& host) {
    for (const auto& [id, rect] : app.hosts_frame.host_card_rects)
        if (id == host) return rect;
    ADD_FAILURE() << "no card or row of " << host.hyphenated();
    return {};
}

// Draws a frame after the movement, so the page has seen the pointer at its new place before the
// next event comes.
void move_to(testing::FrameWindow& w, Vec2 at) {
    w.platform().input(w.window())->push(ui_toolkit::PointerMoved{at});
    w.frame();
}
// Press and release are separate calls with a frame each. A test that needs both within one frame
// has to push the events itself.
void button(testing::FrameWindow& w, Vec2 at, bool down) {
    w.platform().input(w.window())->pointer_button(at, ui_toolkit::PointerButton::Primary, down, w.clock);
    w.frame();
}
// Takes three frames: the pointer arrives, the button goes down, the button comes up. Things that
// react to the pointer resting on them therefore get one frame before the press.
void click_at(testing::FrameWindow& w, Vec2 at) {
    move_to(w, at);
    button(w, at, true);
    button(w, at, false);
}
// Presses at `from` and moves to `to` in steps, still holding the button.
void hold_and_drag(testing::FrameWindow& w, Vec2 from, Vec2 to) {
    move_to(w, from);
    button(w, from, true);
    // Moves by quarters, so a drag of 100 points passes 25, 50 and 75 and ends at the target. The
    // page sees a movement over several frames and not one jump. The caller has to release the
    // button.
    for (int step = 1; step <= 4; ++step)
        move_to(w, from + (to - from) * (static_cast<float>(step) / 4));
}

// Compares red, green and blue one by one and ignores the opacity. With the default tolerance the
// colours must be equal; callers allow a few steps where blending or rounding can shift a channel.
bool page_same(Color a, Color b, int tolerance = 0) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(HostsPage, SearchHidesTheGroupsAndAGroupPageLeadsBack) {
    HostsPageFile file;
    for (const ThemeMode theme : kHostsPageThemes) {
        SCOPED_TRACE(hosts_page_theme(theme));
        // A new window for each theme, so the search and the selected group from one round do not
        // reach the next.
        testing::FrameWindow w(file.service(), 1280, page_prefs(false, theme));
        show_hosts_page(w);
        EXPECT_TRUE(w.node("그룹")) << "the group section at the top level";
        EXPECT_EQ(w.app->hosts_frame.host_card_rects.size(), 3u) << "the hosts without a group";

        // Setting the text alone changes nothing in the cached list; the refresh applies it, and
        // the frame then records the new cards. The three steps belong together wherever the tests
        // search.
        w.app->vault_view.search = "no-such-host";
        w.app->refresh_vault_view();
        w.frame();
        EXPECT_TRUE(w.node("검색과 일치하는 호스트가 없습니다."));
        EXPECT_TRUE(w.node("검색 결과"));
        EXPECT_FALSE(w.node("그룹"));
        EXPECT_TRUE(w.app->hosts_frame.host_card_rects.empty()) << "no quick-target card while searching";

        w.app->vault_view.search.clear();
        w.app->refresh_vault_view();
        // Set directly instead of clicking the group's card, since only the group's page is of
        // interest here.
        w.app->selected_group = file.prod;
        w.frame();
        w.frame();
        const ui_toolkit::AccessNode* back = w.node("모든 호스트");
        ASSERT_TRUE(back);
        EXPECT_EQ(back->role, ui_toolkit::AccessRole::Button);
        EXPECT_EQ(w.app->hosts_frame.host_card_rects.size(), 2u) << "the group's own hosts";
        // The group's tile in the folder colour, right of the way back.
        const ui_toolkit::Image shot = w.presented();
        w.shoot("hosts-page-group-" + hosts_page_theme(theme));
        const Color folder = kestrune_ui_kit::current_palette(w.platform().context()).caution;
        // Walks along the row of pixels at the button's mid height, from its right edge for up to
        // 60 pixels, and stops at the first one in the folder colour. This leaves the tile's exact
        // place open. Points and pixels are the same here because the window is not zoomed.
        bool tile = false;
        const int y = static_cast<int>(back->rect.center().y);
        for (int x = static_cast<int>(back->rect.max.x); x < static_cast<int>(back->rect.max.x) + 60 && !tile; ++x)
            tile = page_same(shot.pixel(x, y), folder, 2);
        EXPECT_TRUE(tile);

        // The group is still selected during this search; the results take over the page and hide
        // the way back. Clearing the search below brings the button back, which is why it can be
        // clicked then.
        w.app->vault_view.search = "web";
        w.app->refresh_vault_view();
        w.frame();
        EXPECT_TRUE(w.node("검색 결과")) << "a search on a group's page";
        EXPECT_FALSE(w.node("모든 호스트"));

        w.app->vault_view.search.clear();
        w.app->refresh_vault_view();
        w.frame();
        ASSERT_TRUE(w.click("모든 호스트"));
        EXPECT_FALSE(w.app->selected_group.has_value()) << "back to the top level";
    }
}

TEST(HostsPage, AClickOpensTheDrawerOnlyInANarrowWindowAndADoubleClickOpensTheHost) {
    HostsPageFile file;
    // One width on each side of the limit of 1100: the click selects the host in both, but the
    // drawer opens only at 1000.
    for (const float width : {1000.0f, 1200.0f}) {
        testing::FrameWindow w(file.service(), width, page_prefs());
        show_hosts_page(w);
        click_at(w, slot_of(*w.app, file.top[1]).center());
        EXPECT_EQ(w.app->selected_host, file.top[1]) << width;
        EXPECT_EQ(w.app->aux_overlay_open, width < 1100) << width;
    }

    testing::FrameWindow w(file.service(), 1280, page_prefs(true));
    show_hosts_page(w);
    // Counted beforehand, so the check holds whatever number of sessions the app starts with.
    const std::size_t sessions = w.app->session_registry.sessions.size();
    const Vec2 at = slot_of(*w.app, file.top[2]).center();
    // One movement and then two clicks on the same spot. click_at is not used twice, so no pointer
    // movement comes between the clicks.
    move_to(w, at);
    for (int i = 0; i < 2; ++i) {
        button(w, at, true);
        button(w, at, false);
    }
    w.frame();
    EXPECT_EQ(w.app->selected_host, file.top[2]);
    ASSERT_EQ(w.app->session_registry.sessions.size(), sessions + 1) << "the row's double click opened a session";
    // Checks which host the new session belongs to. Whether it ever connects plays no part, as
    // nothing answers at the host's port.
    EXPECT_EQ(w.app->session_registry.sessions.back().host_id, file.top[2]);
}

TEST(HostsPage, TheDraggedRowFadesButItsBackgroundDoesNot) {
    HostsPageFile file;
    for (const ThemeMode theme : kHostsPageThemes) {
        SCOPED_TRACE(hosts_page_theme(theme));
        testing::FrameWindow w(file.service(), 1280, page_prefs(true, theme));
        show_hosts_page(w);
        // Bravo is the second row: its background is the inset surface, unlike
        // the list's frame.
        const Rect bravo = slot_of(*w.app, file.top[1]);
        const Rect charlie = slot_of(*w.app, file.top[2]);
        // Dragged from bravo to 4 points below the middle of charlie. That small offset decides
        // the result: below the middle means after charlie, above it would mean before. The
        // pointer stays 300 points from the left edge, far from the pixels sampled below.
        hold_and_drag(w, {bravo.min.x + 300, bravo.center().y}, {charlie.min.x + 300, charlie.center().y + 4});
        EXPECT_EQ(w.app->hosts_frame.dragging_host, file.top[1]);
        w.frame();
        const ui_toolkit::Image shot = w.presented();
        w.shoot("hosts-page-list-drag-" + hosts_page_theme(theme));
        const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(w.platform().context());
        // Offsets count from the row's left edge and its vertical centre: 7 to the right is still
        // plain background, and (17, -9) falls on the tile's upper part.
        const auto at = [&](Rect row, float dx, float dy) {
            return shot.pixel(static_cast<int>(row.min.x + dx), static_cast<int>(row.center().y + dy));
        };
        EXPECT_TRUE(page_same(at(bravo, 7, 0), palette.bg_inset)) << "the background at full strength";
        // A corner of the green tile, clear of its glyph.
        const Color green = Color::rgb(0x16, 0xa3, 0x4a);
        const Rect alpha = slot_of(*w.app, file.top[0]);
        EXPECT_TRUE(page_same(at(alpha, 17, -9), green, 1)) << "another row's tile";
        // Half green and half row background, which is what a tile at half strength looks like
        // over an unfaded row. Had the background faded as well, the check at offset 7 would fail.
        // The tolerance of 3 leaves room for rounding in the blending.
        const Color faded = kestrune_ui_kit::mix(green, palette.bg_inset, 0.5f);
        EXPECT_TRUE(page_same(at(bravo, 17, -9), faded, 3)) << "the dragged row's tile at half strength";
        // Released exactly where the drag ended, so the drop position is the one the drag has
        // shown.
        button(w, {charlie.min.x + 300, charlie.center().y + 4}, false);
        w.frame();
        EXPECT_FALSE(w.app->hosts_frame.dragging_host.has_value());
        // The stored order covers the grouped hosts too, although the page does not show them at
        // the top level. They follow behind in their old order.
        EXPECT_EQ(w.app->vault_view.hosts_page.hosts_order,
                  (std::vector<Uuid>{file.top[0], file.top[2], file.top[1], file.grouped[0], file.grouped[1]}))
            << "a row dropped past the middle of another goes after it";
    }
}

TEST(HostsPage, ACardDroppedOnAnotherStoresTheManualOrderForTheNextRun) {
    HostsPageFile file;
    for (const ThemeMode theme : kHostsPageThemes) {
        SCOPED_TRACE(hosts_page_theme(theme));
        // Starts from the Oldest sort in each theme, so the manual order written in the first
        // round does not decide how the second one begins.
        testing::FrameWindow w(file.service(), 1280, page_prefs(false, theme));
        show_hosts_page(w);
        const Rect alpha = slot_of(*w.app, file.top[0]);
        const Rect charlie = slot_of(*w.app, file.top[2]);
        // Grabbed near its left edge, the ghost that follows the pointer leaves
        // the target's left edge in view.
        const Vec2 release{alpha.min.x + 30, alpha.min.y + 56};
        // The release point is 30 points from alpha's left edge and so left of its centre: charlie
        // goes before alpha. The button is still held after this, because the bar on the target is
        // only there to be seen during the drag.
        hold_and_drag(w, {charlie.min.x + 20, charlie.min.y + 56}, release);
        w.frame();
        const ui_toolkit::Image shot = w.presented();
        w.shoot("hosts-page-card-drag-" + hosts_page_theme(theme));
        const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(w.platform().context());
        // The bar is narrow and sits on the card's left edge, so x is rounded to the nearest pixel
        // instead of being cut down.
        EXPECT_TRUE(page_same(shot.pixel(static_cast<int>(std::round(alpha.min.x)), static_cast<int>(alpha.center().y)),
                              palette.accent, 2))
            << "the bar on the left edge of the target";
        button(w, release, false);
        w.frame();
        // From alpha, bravo, charlie the drop makes charlie, alpha, bravo, with the two grouped
        // hosts unchanged behind them.
        const std::vector<Uuid> first{file.top[2], file.top[0], file.top[1], file.grouped[0], file.grouped[1]};
        EXPECT_EQ(w.app->vault_view.hosts_page.sort, HostSort::Manual);
        EXPECT_EQ(w.app->vault_view.hosts_page.hosts_order, first);

        // Press and release in one frame: the scan of the frame's events drops
        // alpha after bravo.
        const Rect moved_alpha = slot_of(*w.app, file.top[0]);
        // Both rectangles are asked for again, since the first drop has moved the cards.
        const Rect bravo = slot_of(*w.app, file.top[1]);
        // Four events are queued without a frame between them, so the page never draws a state
        // with the button held. The release is 20 points from bravo's right edge, past its centre,
        // so charlie, alpha, bravo becomes charlie, bravo, alpha.
        auto* input = w.platform().input(w.window());
        input->push(ui_toolkit::PointerMoved{moved_alpha.center()});
        input->pointer_button(moved_alpha.center(), ui_toolkit::PointerButton::Primary, true, w.clock);
        input->push(ui_toolkit::PointerMoved{{bravo.max.x - 20, bravo.center().y}});
        input->pointer_button({bravo.max.x - 20, bravo.center().y}, ui_toolkit::PointerButton::Primary, false, w.clock);
        w.frame();
        const std::vector<Uuid> second{file.top[2], file.top[1], file.top[0], file.grouped[0], file.grouped[1]};
        EXPECT_EQ(w.app->vault_view.hosts_page.hosts_order, second);

        // Reads the preferences back as the next start would. The second app is built from these
        // values alone and shares nothing with the window except the data file.
        const vorlinth_desktop_prefs::UiPrefs stored = vorlinth_desktop_prefs::load_ui_prefs();
        EXPECT_EQ(stored.hosts_sort, HostSort::Manual);
        auto next = testing::make_desktop_app(file.service(), stored);
        EXPECT_EQ(next->vault_view.hosts_page.sort, HostSort::Manual);
        EXPECT_EQ(next->vault_view.hosts_page.hosts_order, second) << "read back from the written preference file";
        next->shutdown();
    }
}

// The centre of a status badge's dot, drawn at the start of the badge.
ui_toolkit::Color status_dot_pixel(const ui_toolkit::Image& shot, const ui_toolkit::AccessNode& badge) {
    // The offset of 4 is in points and used as pixels, so this fits only a window without zoom;
    // the part at twice the scale works out its own position.
    return shot.pixel(static_cast<int>(badge.rect.min.x + 4), static_cast<int>(badge.rect.center().y));
}

TEST(HostsPage, SampleHostsLightAndDarkAsCardsAndRows) {
    HostsPageFile file;
    // Two more hosts at the top level: one whose only session closed, one
    // without a session.
    const Uuid delta = file.service().create_host_in_default_vault("delta", "127.0.0.1", 9, "ops", std::nullopt)->id;
    // Both hosts are written before the windows are made, so each window lists five hosts at the
    // top level.
    const Uuid echo = file.service().create_host_in_default_vault("echo", "127.0.0.1", 9, "ops", std::nullopt)->id;
    for (const ThemeMode theme : kHostsPageThemes) {
        for (const bool list_view : {false, true}) {
            testing::FrameWindow w(file.service(), 1280, page_prefs(list_view, theme));
            // Tags, a favourite and a host the cloud no longer lists (the
            // page only shows them); a system badge on three.
            auto& hosts = w.app->vault_view.hosts;
            // These changes are made in the cached list and not in the file. They have to come
            // after the window is made, and a refresh before drawing would bring back the stored
            // hosts without them.
            for (auto& host : hosts) {
                if (host.id == file.top[0]) host.tags = {"linux", "edge"};
                if (host.id == file.top[1]) host.favorite = true;
                if (host.id == file.top[2]) {
                    // The origin is created first because the flag lives inside it; the host
                    // itself has none when it is made here.
                    host.cloud_origin.emplace();
                    host.cloud_origin->missing = true;
                }
            }
            w.app->session_registry.terminal.host_os[file.top[0]] = "ubuntu";
            w.app->session_registry.terminal.host_os[file.top[1]] = "windows";
            w.app->session_registry.terminal.host_os[delta] = "network";
            // Alpha: a connected and a failed session; bravo connecting;
            // charlie failed; delta closed; echo none.
            testing::set_sessions(*w.app, testing::open_session(file.top[0]), testing::open_session(file.top[0]),
                                  testing::open_session(file.top[1]), testing::open_session(file.top[2]),
                                  testing::open_session(delta));
            auto& sessions = w.app->session_registry.sessions;
            // The positions follow the order of the open_session calls above: 0 and 1 are alpha's,
            // 2 is bravo's, 3 charlie's and 4 delta's. A change to that list has to be matched
            // here.
            sessions[0].status = SessionState::Connected;
            sessions[1].status = SessionState::Failed;
            sessions[2].status = SessionState::Connecting;
            sessions[3].status = SessionState::Failed;
            sessions[4].status = SessionState::Closed;
            w.app->selected_host = file.top[1];
            show_hosts_page(w);
            const std::string name =
                std::string("hosts-page-") + (list_view ? "rows-" : "cards-") + hosts_page_theme(theme);
            const ui_toolkit::Image shot = w.presented();
            w.shoot(name);
            const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(w.platform().context());
            EXPECT_EQ(palette.is_dark(), theme == ThemeMode::Dark);
            EXPECT_EQ(w.app->hosts_frame.host_card_rects.size(), 5u) << name;
            // Alpha has one connected and one failed session. The badge counts both but shows the
            // connected state, so one failure does not hide a working connection.
            EXPECT_TRUE(w.node("연결됨 · 세션 2개")) << name;
            EXPECT_TRUE(w.node("연결 중 · 세션 1개")) << name;
            EXPECT_TRUE(w.node("실패 · 세션 1개")) << name;
            // The closed and the session-less host: both with the grey dot of
            // the faint text, inside their own card or row.
            for (const auto& [label, host] :
                 {std::pair{"닫힘 · 세션 1개", delta}, std::pair{"연결 없음 · 세션 0개", echo}}) {
                const ui_toolkit::AccessNode* badge = w.node(label);
                ASSERT_TRUE(badge) << name << " " << label;
                // The label is searched in the whole window, so this ties the badge to the right
                // host by its place.
                EXPECT_TRUE(slot_of(*w.app, host).contains(badge->rect.center())) << name << " " << label;
                EXPECT_TRUE(page_same(status_dot_pixel(shot, *badge), palette.text_faint, 2)) << name << " " << label;
            }
            const ui_toolkit::AccessNode* connected = w.node("연결됨 · 세션 2개");
            EXPECT_TRUE(page_same(status_dot_pixel(shot, *connected), palette.success, 2)) << name;
            // Only cards have a bottom band with a separator, so the rest of the round is left out
            // for rows.
            if (list_view) continue;
            // The separator over a card's bottom band: one pixel row of the
            // divider colour between the top band and the band.
            const Rect card = slot_of(*w.app, file.top[0]);
            // 30 points in from the left edge, clear of the card's own border, so that only the
            // separator can have the border colour.
            const int x = static_cast<int>(card.min.x) + 30;
            const int top = static_cast<int>(card.min.y);
            int rows = 0;
            // Scans the eight pixel rows from 60 to 67 below the card's top. Exactly one match is
            // wanted: none would mean a missing line and two a doubled or blurred one. The exact
            // height may shift within this range.
            for (int y = top + 60; y <= top + 67; ++y)
                rows += page_same(shot.pixel(x, y), palette.border) ? 1 : 0;
            EXPECT_EQ(rows, 1) << name;
        }
    }

    // At twice the scale the cards' lines stay one physical pixel: the
    // window is twice as large in pixels, so the page is laid out as above.
    for (const ThemeMode theme : kHostsPageThemes) {
        // 2560 by 1520 pixels at a zoom of 2 is laid out as 1280 by 760 points, so the cards have
        // the same layout width as in the windows above.
        testing::FrameWindow w(file.service(), 2560, page_prefs(false, theme), nullptr, 1520);
        w.app->panels.zoom = 2;
        // One closed session is enough here; it gives the badge whose dot is checked at the end of
        // the round.
        testing::set_sessions(*w.app, testing::open_session(delta));
        w.app->session_registry.sessions[0].status = SessionState::Closed;
        w.app->session_registry.terminal.host_os[file.top[0]] = "ubuntu";
        show_hosts_page(w);
        w.frame();
        const std::string name = "hosts-page-cards-" + hosts_page_theme(theme) + "-2x";
        const ui_toolkit::Image shot = w.presented();
        w.shoot(name);
        ASSERT_EQ(shot.width, 2560) << name;
        const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(w.platform().context());
        const Rect card = slot_of(*w.app, file.top[0]);
        // Rectangles are in points, whatever the zoom. Equal widths show that fitting the cards to
        // whole pixels has not made one wider than its neighbour.
        EXPECT_FLOAT_EQ(card.width(), slot_of(*w.app, file.top[1]).width()) << name;
        // Points become pixels by doubling: the column at 30 points is at 60 pixels, and the range
        // from 60 to 67 points becomes 120 to 134. The line must still be one pixel there; a line
        // scaled along with the zoom would give two.
        const int x = static_cast<int>(2 * card.min.x) + 60;
        const int top = static_cast<int>(2 * card.min.y);
        int rows = 0;
        for (int y = top + 120; y <= top + 134; ++y)
            rows += page_same(shot.pixel(x, y), palette.border) ? 1 : 0;
        EXPECT_EQ(rows, 1) << name << ": the band's separator, one pixel at twice the scale";
        // Its rectangle is in points too, so the dot's offset of 4 is added before doubling and
        // ends up 8 pixels from the badge's left edge.
        const ui_toolkit::AccessNode* closed = w.node("닫힘 · 세션 1개");
        ASSERT_TRUE(closed) << name;
        EXPECT_TRUE(page_same(
            shot.pixel(static_cast<int>(2 * (closed->rect.min.x + 4)), static_cast<int>(2 * closed->rect.center().y)),
            palette.text_faint, 2))
            << name;
    }
}

// The first button of the frame with that label.
const ui_toolkit::AccessNode* page_button(testing::FrameWindow& w, std::string_view label) {
    // Takes the first match in the frame's order, so with two buttons of one name it gives the
    // earlier one. The result points into the last frame's output: use it before drawing another
    // frame. It is null if no such button is shown.
    for (const auto& n : w.last_output().access)
        if (n.label == label && n.role == ui_toolkit::AccessRole::Button) return &n;
    return nullptr;
}

TEST(HostsPage, TheEmptyStateOffersANewHost) {
    test_support::TempDir dir{"vorlinth-hosts-empty"};
    // The folder is new and nothing has been created in it, so the page starts without hosts and
    // groups.
    const auto service = vorlinth_vault_service::VaultService::open(dir.path() / "vault.json");
    for (const ThemeMode theme : kHostsPageThemes) {
        testing::FrameWindow w(service, 1280, page_prefs(false, theme));
        show_hosts_page(w);
        EXPECT_TRUE(w.node("호스트가 없습니다. 호스트를 만들거나 검색어를 바꿔 보세요."));
        w.shoot("hosts-page-empty-" + hosts_page_theme(theme));
        // The panel's own button, under the quick action of the same name.
        const ui_toolkit::AccessNode* action = nullptr;
        // Runs to the end without stopping, so the last button of that name is kept, where
        // page_button keeps the first.
        for (const auto& n : w.last_output().access)
            if (n.label == "새 호스트" && n.role == ui_toolkit::AccessRole::Button) action = &n;
        ASSERT_TRUE(action);
        // Makes sure that two different buttons were found, one fully below the other. Without
        // this the click could land on the quick action and the test would pass without the
        // panel's button.
        ASSERT_GT(action->rect.min.y, page_button(w, "새 호스트")->rect.max.y);
        click_at(w, action->rect.center());
        EXPECT_TRUE(w.app->host_editor_open);
        // No group is open, so the new host starts without one.
        EXPECT_FALSE(w.app->host_editor.form.group_id.has_value());
    }
}

// The quick-target card's field: the first cell of the grid, left of the
// first host's card.
Rect quick_target_field(const DesktopApp& app, const Uuid& first_host) {
    // Works back from the host's card, because the quick-target card is not in the recorded
    // rectangles. With a first card at x = 300 and 240 wide, the cell starts at 300 - 240 - 8 = 52
    // and the field runs from 106 to 280. This needs a grid of two or more columns, with the given
    // host in the second cell.
    const Rect first = slot_of(app, first_host);
    const float left = first.min.x - first.width() - 8;
    return {{left + 54, first.min.y + 14}, {first.min.x - 8 - 12, first.min.y + 33}};
}

// The click gives the field the focus, and the text gets a frame of its own so that it has arrived
// before Enter is pressed. Anything already in the field stays, so callers clear it first.
void type_and_enter(testing::FrameWindow& w, Rect field, std::string_view text) {
    click_at(w, field.center());
    w.platform().input(w.window())->push(ui_toolkit::TextEvent{std::string(text)});
    w.frame();
    w.press(ui_toolkit::Key::Enter);
    w.frame();
}

TEST(HostCards, TheQuickTargetCardLeadsTheGridUnlessSearchingAndFillsARowOfOne) {
    HostsPageFile file;
    testing::FrameWindow w(file.service(), 1280, page_prefs());
    show_hosts_page(w);
    // Measured with the quick-target card in front, as the reference for the shift: once that card
    // is gone, alpha has to move left by one card and one gap.
    const Rect alpha = slot_of(*w.app, file.top[0]);
    w.app->vault_view.search = "alpha";
    w.app->refresh_vault_view();
    w.frame();
    ASSERT_EQ(w.app->hosts_frame.host_card_rects.size(), 1u);
    EXPECT_FLOAT_EQ(slot_of(*w.app, file.top[0]).min.x, alpha.min.x - alpha.width() - 8)
        << "searching: the first host takes the first cell";

    // One column: the quick-target card fills its row, and the host's card
    // starts the next one.
    testing::DialogWindow d({400, 600});
    auto app = testing::make_desktop_app(file.service());
    // The grid writes clicks and actions into these two; nothing is clicked here, but it needs
    // somewhere to put them.
    HostClickRequest click;
    std::optional<HostAction> action;
    // The grid takes positions in the cached host list, not hosts: this shows only the first one.
    const std::vector<std::size_t> first{0};
    const auto first_card = [&](std::size_t columns) {
        // The column count is captured by value because the drawing function stays in the window
        // after first_card has returned; a reference to the parameter would then dangle. What is
        // captured by reference lives until the end of the test.
        d.draw = [&, columns](ui_toolkit::Ui& ui) {
            // The list is emptied before drawing, as the grid adds to it; otherwise the first
            // entry would be the one from the previous frame.
            app->hosts_frame.host_card_rects.clear();
            host_card_cells(ui, *app,
                            {.show_quick_target = true,
                             .grid = {columns, 180},
                             .palette = kestrune_ui_kit::builtin_light_palette(),
                             .hosts = first,
                             .click = &click,
                             .action = &action});
        };
        d.frames(1);
        d.shoot("host-cards-" + std::to_string(columns) + "-columns");
        EXPECT_EQ(app->hosts_frame.host_card_rects.size(), 1u);
        return app->hosts_frame.host_card_rects.at(0).second;
    };
    const Rect beside = first_card(2);
    const Rect below = first_card(1);
    // With two columns the host stands beside the quick-target card, one card of 180 and a gap of
    // 8 to the right. With one column it falls back to the left edge and one row step of 104
    // lower.
    EXPECT_FLOAT_EQ(below.min.x, beside.min.x - 188);
    EXPECT_FLOAT_EQ(below.min.y, beside.min.y + 104);
    app->shutdown();
}

TEST(HostCards, EnterOnAQuickTargetOpensTheNewHostInTheOpenGroup) {
    HostsPageFile file;
    testing::FrameWindow w(file.service(), 1280, page_prefs());
    // Selected before the page is drawn, so the grid starts with the group's own hosts and the
    // field is found beside the first of them.
    w.app->selected_group = file.prod;
    show_hosts_page(w);
    // Computed once and used for all four entries, which works because opening and closing the
    // editor leaves the grid where it is.
    const Rect field = quick_target_field(*w.app, file.grouped[0]);
    // Splits at "@" and ":" into the user name, the address and the port. The port stays text, as
    // the form holds it.
    type_and_enter(w, field, "root@10.0.0.5:2222");
    EXPECT_TRUE(w.app->host_editor_open);
    // A target that was accepted is taken out of the field, while the refused ones below stay in
    // it.
    EXPECT_TRUE(w.app->hosts_frame.quick_target_text.empty());
    const auto& form = w.app->host_editor.form;
    EXPECT_EQ(form.address, "10.0.0.5");
    EXPECT_EQ(form.username, "root");
    EXPECT_EQ(form.port, "2222");
    EXPECT_EQ(form.group_id, file.prod);
    w.shoot("host-cards-quick-target-opened");

    // Each text is refused for a different reason: no address after the "@", a port of 0, and a
    // whole command with a space instead of a target. The text stays so that the user can correct
    // it.
    for (const char* typed : {"root@", "h:0", "ssh root@h"}) {
        w.app->host_editor_open = false;
        // The refused text of the round before is still in the field, and the next one would be
        // added to it.
        w.app->hosts_frame.quick_target_text.clear();
        w.frame();
        type_and_enter(w, field, typed);
        EXPECT_FALSE(w.app->host_editor_open) << typed;
        EXPECT_EQ(w.app->hosts_frame.quick_target_text, typed);
        // Asks again without the keyboard, which shows that the target itself is refused and that
        // Enter has not simply missed the field.
        EXPECT_FALSE(submit_quick_target(*w.app)) << typed;
    }
}

// The strip's buttons act as the host menu's "편집…" and "삭제…": the host
// becomes the selection and only its question or editor opens.
TEST(HostCards, TheDeleteButtonAsksToDeleteAndTheEditButtonEdits) {
    HostsPageFile file;
    testing::FrameWindow w(file.service(), 1280, page_prefs());
    show_hosts_page(w);
    const Rect card = slot_of(*w.app, file.top[1]);
    // The pointer rests on the card for a frame before it goes to the strip. For a card ending at
    // x = 500 the edit button spans 440 to 466 and the delete button 468 to 494, so the click
    // below goes to 481, the middle of the second.
    move_to(w, card.center());
    // The strip's buttons, 26 points square with 2 between, from 60 points
    // in from the right edge: edit, then delete.
    click_at(w, {card.max.x - 60 + 26 + 2 + 13, card.min.y + 16});
    // Only the question is open at this point and nothing has been deleted. It is asserted because
    // the next line reads the host's id from it.
    ASSERT_TRUE(w.app->pending_host_delete.has_value());
    EXPECT_EQ(w.app->pending_host_delete->host_id, file.top[1]);
    EXPECT_EQ(w.app->selected_host, file.top[1]);
    EXPECT_FALSE(w.app->host_editor_open);
    w.shoot("host-cards-delete-asked");

    // The open question would take the next click, so it is cleared and a frame drawn before the
    // card is used again.
    w.app->pending_host_delete.reset();
    w.frame();
    // The selection's drawer may have narrowed the grid.
    const Rect moved = slot_of(*w.app, file.top[1]);
    move_to(w, moved.center());
    // The middle of the first button: 453 for a card ending at x = 500.
    click_at(w, {moved.max.x - 60 + 13, moved.min.y + 16});
    EXPECT_TRUE(w.app->host_editor_open) << "the edit button opens the editor";
    EXPECT_EQ(w.app->editing_host, file.top[1]);
    EXPECT_EQ(w.app->selected_host, file.top[1]);
}

TEST(HostsQuickActions, NewHostTerminalAndSerial) {
    HostsPageFile file;
    testing::FrameWindow w(file.service(), 1280, page_prefs());
    w.app->selected_group = file.prod;
    show_hosts_page(w);
    // Stands for something typed into the form earlier. The quick action may only set the group,
    // so this address must still be there afterwards.
    w.app->host_editor.form.address = "kept.example";
    ASSERT_TRUE(page_button(w, "새 호스트"));
    click_at(w, page_button(w, "새 호스트")->rect.center());
    EXPECT_TRUE(w.app->host_editor_open);
    EXPECT_EQ(w.app->host_editor.form.group_id, file.prod);
    EXPECT_EQ(w.app->host_editor.form.address, "kept.example") << "the rest of the form stays";
    w.app->host_editor_open = false;
    // Back at the top level, so that the same button has to clear the group it set a moment ago
    // and not leave it in the form.
    w.app->selected_group.reset();
    w.frame();
    click_at(w, page_button(w, "새 호스트")->rect.center());
    EXPECT_FALSE(w.app->host_editor.form.group_id.has_value()) << "the top level: no group";
    w.app->host_editor_open = false;
    w.frame();

    // A real local shell, made current beside a host's session.
    testing::set_sessions(*w.app, testing::open_session(file.top[0]));
    w.frame();
    ASSERT_TRUE(page_button(w, "터미널"));
    click_at(w, page_button(w, "터미널")->rect.center());
    const auto& sessions = w.app->session_registry.sessions;
    // The host's session set above and the new shell. Asserted, because the last session is read
    // next.
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_TRUE(sessions.back().is_local);
    ASSERT_TRUE(w.app->current_tab.is<DesktopTab::Session>());
    // The tab refers to a session by its position, and the new one was added behind the host's at
    // 0.
    EXPECT_EQ(std::get<DesktopTab::Session>(w.app->current_tab.value).index, 1u);

    // Opening the terminal has left the hosts page, so the tab is set back and the page drawn
    // again before its next button can be found.
    w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
    w.frame();
    w.frame();
    ASSERT_TRUE(page_button(w, "시리얼"));
    click_at(w, page_button(w, "시리얼")->rect.center());
    // Both are checked, since the serial view needs to be open as well as current.
    EXPECT_TRUE(w.app->serial_open);
    EXPECT_TRUE(w.app->current_tab.is<DesktopTab::Serial>());
}

}  // namespace
}  // namespace vorlinth_desktop
