/*
 * Checks what a host's card or row shows and how a drag on it is read, from the session summary
 * and badges to the drop bar and cut lines. The earlier tests hand plain values, rectangles and
 * event lists to functions and compare the results, often from a table of cases. The later ones
 * draw in a window: they set a draw function or open a vault, run frames, and read back the drag
 * outline, cursor, pixels or painted labels. The order of steps matters there, because a pushed
 * pointer event is seen by the frames run after it. The drag outline lives in the app's context,
 * so it carries over from frame to frame until it is cleared.
 */
#include "vorlinth_desktop/hosts/host_card_widgets.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app_state_fixture.hpp"
#include "dialog_harness.hpp"
#include "frame_window.hpp"
#include "test_support/temp_dir.hpp"
#include "ui_toolkit/label_check.hpp"
#include "vorlinth_app_widgets/gui_memory.hpp"
#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/sessions/session_look.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Event;
using ui_toolkit::Rect;
using ui_toolkit::Vec2;
using vorlinth_app_widgets::OsLogo;

// The summary's state is the strongest one present, in the order Connected, Connecting, Failed,
// Closed, and its count takes in sessions of any state. Position does not matter: Failed with
// Connecting gives Connecting either way round. A host without sessions gives a count of 0 and
// Closed.
TEST(HostCardWidgets, SessionSummaryFoldsTheStatesOfTheHostsSessions) {
    using S = SessionState;
    struct Case {
        std::vector<S> states;
        HostSessionSummary summary;
    };
    const Case cases[] = {
        {{}, {0, S::Closed}},
        {{S::Failed, S::Connecting}, {2, S::Connecting}},
        {{S::Connecting, S::Failed}, {2, S::Connecting}},
        {{S::Failed, S::Closed}, {2, S::Failed}},
        {{S::Closed, S::Closed}, {2, S::Closed}},
        {{S::Closed, S::Connected, S::Failed}, {3, S::Connected}},
        {{S::Connecting, S::Failed, S::Connected}, {3, S::Connected}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(summarize_session_states(c.states), c.summary) << c.states.size();

    // Only the host's own sessions count: not another host's, not a local
    // shell's.
    const Uuid host = Uuid::new_v4();
    std::vector<vorlinth_sessions::TerminalSession> sessions;
    sessions.push_back(testing::open_session(host));
    sessions.push_back(testing::open_session(Uuid::new_v4()));
    sessions.push_back(testing::open_session(std::nullopt));
    // The host's own session gets a weaker state than the other two. If either of those were
    // counted, the result would turn to Connected and the count would rise above 1.
    sessions[0].status = S::Failed;
    sessions[1].status = S::Connected;
    sessions[2].status = S::Connected;
    EXPECT_EQ(host_session_summary(sessions, host), (HostSessionSummary{1, S::Failed}));
}

// A count of 0 decides the label before the state is looked at, so a Connected state with no
// sessions still reads as not connected. The colour is chosen from the state alone, with no count
// passed in.
TEST(HostCardWidgets, StatusLabelAndDotByCountAndStatus) {
    const auto palette = kestrune_ui_kit::builtin_light_palette();
    EXPECT_EQ(host_status_label(0, SessionState::Closed), "연결 없음 · 세션 0개");
    EXPECT_EQ(host_status_label(0, SessionState::Connected), "연결 없음 · 세션 0개") << "no session: whatever the status";
    EXPECT_EQ(host_status_label(2, SessionState::Connected), "연결됨 · 세션 2개");
    EXPECT_EQ(host_status_label(1, SessionState::Connecting), "연결 중 · 세션 1개");
    EXPECT_EQ(host_status_label(1, SessionState::Failed), "실패 · 세션 1개");
    EXPECT_EQ(host_status_label(3, SessionState::Closed), "닫힘 · 세션 3개");
    EXPECT_EQ(session_state_color(SessionState::Closed, palette), palette.text_faint) << "grey";
    EXPECT_EQ(session_state_color(SessionState::Connected, palette), palette.success);
    EXPECT_EQ(session_state_color(SessionState::Connecting, palette), palette.warning);
    EXPECT_EQ(session_state_color(SessionState::Failed, palette), palette.danger);
}

TEST(HostCardWidgets, OsBadgeOnlyForAnExactLabelAndItsPlaceOnTheTile) {
    testing::PrefsFolder prefs;
    auto app = testing::make_desktop_app(std::string("no data file"));
    const Uuid host = Uuid::new_v4();
    // A reference into the app's own registry, so each label written in the loop is what
    // host_os_kind reads next. It must not be used once the app is gone.
    auto& labels = app->session_registry.terminal.host_os;
    struct Case {
        const char* label;
        std::optional<OsLogo> kind;
    };
    // The label has to match exactly: a capital letter or a trailing space already gives no logo,
    // and so does an empty label. Each pass overwrites the label of the same host.
    for (const Case c : {Case{"ubuntu", OsLogo::Ubuntu}, Case{"Ubuntu", std::nullopt}, Case{"ubuntu ", std::nullopt},
                         Case{"windows", OsLogo::Windows}, Case{"network", OsLogo::Network}, Case{"", std::nullopt}}) {
        labels[host] = c.label;
        EXPECT_EQ(host_os_kind(*app, host), c.kind) << '"' << c.label << '"';
    }
    EXPECT_EQ(host_os_kind(*app, Uuid::new_v4()), std::nullopt) << "no label stored";
    app->shutdown();

    // The badge has a least size, so on a very small tile it is larger than the tile itself.
    const OsBadgePlace small = os_badge_place({{0, 0}, {10, 10}});
    EXPECT_FLOAT_EQ(small.side, 11) << "a 10-point tile still gets 11";
    // This tile is 32 by 32 with its lower right corner at (44, 48), and the badge's side is half
    // of that, 16. Its centre lies 2.88 inside the corner on both axes, so the badge sticks out of
    // the tile by 8 - 2.88 = 5.12 to the right and below.
    const OsBadgePlace card = os_badge_place({{12, 16}, {44, 48}});
    EXPECT_FLOAT_EQ(card.side, 16);
    EXPECT_NEAR(card.centre.x, 44 - 2.88f, 1e-4);
    EXPECT_NEAR(card.centre.y, 48 - 2.88f, 1e-4);
}

// On the 20-point card the strip keeps 2 points free above and below, which leaves 20 - 4 = 16,
// and a button is 2 less than the strip, 14. A tall card does not stretch the strip further than
// 28, so its buttons are 26.
TEST(HostCardWidgets, ActionStripGeometryFollowsTheCardsHeight) {
    const Rect small_card{{0, 0}, {200, 20}};
    const Rect small = host_action_strip_rect(small_card);
    EXPECT_EQ(small, Rect({140, 2}, {196, 18}));
    EXPECT_FLOAT_EQ(host_action_button_side(small), 14);
    const Rect card = host_action_strip_rect({{0, 0}, {240, 96}});
    EXPECT_FLOAT_EQ(card.height(), 28);
    EXPECT_FLOAT_EQ(host_action_button_side(card), 26);
    // 2 - 4 would be negative; the height stops at 0 instead, so the rectangle never turns inside
    // out on a card this low.
    EXPECT_FLOAT_EQ(host_action_strip_rect({{0, 0}, {100, 2}}).height(), 0);
}

// The bar's direction picks the axis that is compared. For the row the middle is y = 113, so 105
// gives the top edge at 100 and 114 the bottom edge at 126. For the card the middle is x = 120, so
// 100 gives the left edge and 130 the right one.
TEST(HostCardWidgets, DropBarTakesTheEdgeNearerThePointer) {
    const Rect row{{0, 100}, {300, 126}};
    EXPECT_FLOAT_EQ(drop_bar_line(row, {10, 105}, DropBar::Horizontal).first.y, 100);
    EXPECT_FLOAT_EQ(drop_bar_line(row, {10, 114}, DropBar::Horizontal).first.y, 126) << "past the middle: bottom";
    const Rect card{{0, 0}, {240, 96}};
    EXPECT_FLOAT_EQ(drop_bar_line(card, {100, 50}, DropBar::Vertical).first.x, 0);
    EXPECT_FLOAT_EQ(drop_bar_line(card, {130, 50}, DropBar::Vertical).second.x, 240);

    const Uuid group = Uuid::new_v4();
    const HostOrderEntry target{Uuid::new_v4(), group};
    const std::optional<HostOrderEntry> same{{Uuid::new_v4(), group}};
    const std::optional<HostOrderEntry> other{{Uuid::new_v4(), std::nullopt}};
    // The positive case comes first, and each refusal after it changes one input, so a failing
    // line names the condition that broke: same group, a different host, a pointer, the pointer
    // inside the row, and something being dragged.
    EXPECT_TRUE(host_drop_target_shown(target, same, Vec2{10, 110}, row));
    EXPECT_FALSE(host_drop_target_shown(target, other, Vec2{10, 110}, row)) << "another group";
    EXPECT_FALSE(host_drop_target_shown(target, std::optional<HostOrderEntry>{target}, Vec2{10, 110}, row)) << "itself";
    EXPECT_FALSE(host_drop_target_shown(target, same, std::nullopt, row)) << "no pointer";
    EXPECT_FALSE(host_drop_target_shown(target, same, Vec2{10, 130}, row)) << "outside";
    EXPECT_FALSE(host_drop_target_shown(target, std::nullopt, Vec2{10, 110}, row)) << "nothing dragged";
}

// Events as the toolkit hands them to a frame.
Event press_at(Vec2 at) {
    // No button is named here, so the event carries the toolkit's default one. The case for the
    // second button therefore builds its events by hand.
    return ui_toolkit::PointerButtonEvent{.pos = at, .pressed = true};
}
Event release_at(Vec2 at) {
    return ui_toolkit::PointerButtonEvent{.pos = at, .pressed = false};
}

// A drop needs a press on a card, clear of its action strip and inside the clip, then a release
// inside the clip far enough away. The drop carries the pressed card's id and the release point;
// what lies under the release is not part of it. Escape, a pointer that leaves or a lost focus in
// between cancels the gesture, and a new press discards an earlier result.
TEST(HostCardWidgets, AFramesPressAndReleaseOnACardAsADrop) {
    const Uuid a = Uuid::new_v4(), b = Uuid::new_v4();
    const Rect card_a{{0, 0}, {240, 96}}, card_b{{248, 0}, {488, 96}};
    const std::vector<std::pair<Uuid, Rect>> cards{{a, card_a}, {b, card_b}};
    const Rect clip{{0, 0}, {800, 600}};
    const Vec2 on_a{50, 50};
    const Vec2 edit_button{240 - 50, 10};
    // x = 179, one point outside the strip. The strip's left edge is 60 points in from the card's
    // right edge, as in the geometry test, where a card 200 wide has it at 140. The edit button's
    // x = 190 falls inside.
    const Vec2 left_of_strip{240 - 61, 10};
    const Event escape = ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Escape, .pressed = true};
    struct Case {
        const char* what;
        std::vector<Event> events;
        std::optional<CatalogDrop> drop;
        // The events of a second frame, scanned on their own: the drop is
        // then that frame's, and the first frame's must be none.
        std::vector<Event> next_frame{};
    };
    const Case cases[] = {
        {"20 points apart",
         {press_at(on_a), ui_toolkit::PointerMoved{{70, 50}}, release_at({70, 50})},
         CatalogDrop{a, {70, 50}}},
        {"onto the other card", {press_at(on_a), release_at({300, 40})}, CatalogDrop{a, {300, 40}}},
        {"3 points apart: a click", {press_at(on_a), release_at({53, 50})}, std::nullopt},
        {"pressed on the edit button", {press_at(edit_button), release_at({300, 40})}, std::nullopt},
        {"pressed a point left of the strip",
         {press_at(left_of_strip), release_at({300, 40})},
         CatalogDrop{a, {300, 40}}},
        {"Escape between", {press_at(on_a), escape, release_at({300, 40})}, std::nullopt},
        {"pointer gone between", {press_at(on_a), ui_toolkit::PointerLeft{}, release_at({300, 40})}, std::nullopt},
        {"focus lost between",
         {press_at(on_a), ui_toolkit::WindowFocusEvent{false}, release_at({300, 40})},
         std::nullopt},
        {"pressed outside the clip", {press_at({50, 650}), release_at({300, 40})}, std::nullopt},
        {"pressed on no card", {press_at({600, 50}), release_at({300, 40})}, std::nullopt},
        {"released outside the clip", {press_at(on_a), release_at({300, 700})}, std::nullopt},
        {"the second button",
         {ui_toolkit::PointerButtonEvent{.pos = on_a, .button = ui_toolkit::PointerButton::Secondary},
          ui_toolkit::PointerButtonEvent{
              .pos = {300, 40}, .button = ui_toolkit::PointerButton::Secondary, .pressed = false}},
         std::nullopt},
        {"the last gesture counts",
         {press_at(on_a), release_at({300, 40}), press_at({300, 40}), release_at({60, 50})},
         CatalogDrop{b, {60, 50}}},
        {"a new press forgets the earlier drop",
         {press_at(on_a), release_at({300, 40}), press_at({600, 50})},
         std::nullopt},
        {"only a press", {press_at(on_a)}, std::nullopt},
        {"only a release", {release_at({300, 40})}, std::nullopt},
        {"pressed in one frame, released in the next",
         {ui_toolkit::PointerMoved{on_a}, press_at(on_a)},
         std::nullopt,
         {ui_toolkit::PointerMoved{{300, 40}}, release_at({300, 40})}},
    };
    for (const Case& c : cases) {
        // The last argument is the distance that tells a drag from a click: 3 points apart stays
        // below 6 and gives nothing, 20 points apart gives a drop.
        auto drop = find_card_drag_release(c.events, cards, clip, 6);
        if (!c.next_frame.empty()) {
            EXPECT_FALSE(drop.has_value()) << c.what << ": the first frame";
            // The second scan gets none of the first frame's events, so a press and its release
            // split over two frames give no drop. Nothing is remembered between calls.
            drop = find_card_drag_release(c.next_frame, cards, clip, 6);
        }
        // Has to stop the test on a mismatch: the block below reads c.drop without checking it,
        // which is valid only when both are present or both absent.
        ASSERT_EQ(drop.has_value(), c.drop.has_value()) << c.what;
        if (drop) {
            EXPECT_EQ(drop->item, c.drop->item) << c.what;
            EXPECT_EQ(drop->point, c.drop->point) << c.what;
        }
    }
}

TEST(HostCardWidgets, ADragKeepsItsFirstGrabOffsetAndShowsTheGrabbingHand) {
    testing::DialogWindow w({600, 400});
    const Uuid item = Uuid::new_v4();
    const Rect card{{100, 100}, {340, 196}};
    // The drag is begun again in every frame, with the same item. That makes the stored outline
    // the one thing that tells a continued drag from a new one. No button press is pushed, so the
    // call itself starts the drag.
    w.draw = [&](ui_toolkit::Ui& ui) {
        begin_catalog_drag(ui, card, item, "web", vorlinth_app_widgets::AppIcon::Server);
    };
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{{110, 120}});
    w.frames(1);
    auto outline = vorlinth_app_widgets::get_catalog_drag_outline(w.app->context());
    ASSERT_TRUE(outline);
    // The offset is the pointer minus the card's corner: (110, 120) - (100, 100).
    EXPECT_EQ(outline->grab_offset, Vec2(10, 20));
    EXPECT_EQ(outline->title, "web");
    EXPECT_EQ(w.app->last_output(w.window)->cursor, ui_toolkit::CursorShape::Grabbing);
    w.app->input(w.window)->push(ui_toolkit::PointerMoved{{500, 20}});
    w.frames(1);
    outline = vorlinth_app_widgets::get_catalog_drag_outline(w.app->context());
    EXPECT_EQ(outline->grab_offset, Vec2(10, 20)) << "the same item: the first offset stays";
    // Without this the next frame would count as the same drag and keep the offset (10, 20).
    vorlinth_app_widgets::clear_catalog_drag_outline(w.app->context());
    w.frames(1);
    outline = vorlinth_app_widgets::get_catalog_drag_outline(w.app->context());
    // The raw offset is (500, 20) - (100, 100) = (400, -80). Held within the card's size of 240 by
    // 96, it becomes (240, 0).
    EXPECT_EQ(outline->grab_offset, Vec2(240, 0)) << "a new drag: clamped into the card";
}

// The status badge explains itself in a tooltip only when its label is
// cut: a whole label's tooltip, below the pointer, would only cover the
// name of the card beneath.
TEST(HostCardWidgets, TheStatusBadgesTooltipShowsOnlyForACutLabel) {
    struct Case {
        const char* what;
        float width;
        bool tooltip;
    };
    // The same label is drawn in both cases, and the width alone decides whether it fits: 200
    // points hold it whole, 60 do not.
    for (const Case c : {Case{"whole", 200, false}, Case{"cut", 60, true}}) {
        SCOPED_TRACE(c.what);
        testing::DialogWindow w({600, 400});
        const Rect badge{{100, 100}, {100 + c.width, 123}};
        w.draw = [&](ui_toolkit::Ui& ui) { host_status_badge(ui, badge, 0, SessionState::Closed); };
        const auto shot_with_pointer_at = [&](Vec2 at) {
            w.app->input(w.window)->push(ui_toolkit::PointerMoved{at});
            w.frames(2);
            return *w.app->screenshot(w.window, 1);
        };
        const Vec2 on_badge = badge.center();
        const auto hovered = shot_with_pointer_at(on_badge);
        // The baseline: the same badge with the pointer far from it and from the area compared
        // below, so a difference there comes from pointing at the badge.
        const auto away = shot_with_pointer_at({550, 380});
        // Where a tooltip lies: just below and right of the pointer.
        int differing = 0;
        // The badge ends at y = 123 and its centre is cut to 111, so the rows compared start at
        // 129. A change in the badge's own look while pointed at is thus left out of the count.
        for (int y = static_cast<int>(on_badge.y) + 18; y < static_cast<int>(on_badge.y) + 40; ++y)
            for (int x = static_cast<int>(on_badge.x) + 12; x < static_cast<int>(on_badge.x) + 200; ++x)
                if (hovered.pixel(x, y) != away.pixel(x, y)) ++differing;
        EXPECT_EQ(differing > 0, c.tooltip) << differing << " pixels differ below the pointer";
    }
}

// A card's line that ends in "…" shows itself whole while pointed at (a cut
// subtitle hid the host's tags), and an IPv6 address stands in brackets
// before its port on the card as on its row.
TEST(HostCardWidgets, ACutCardLineShowsItselfWholeAndAnIpv6AddressIsBracketed) {
    test_support::TempDir data{"vorlinth-host-card-lines"};
    {
        const auto service = vorlinth_vault_service::VaultService::open(data / "vault.json");
        // The long name and the three tags are there to overflow the card's lines, while the
        // address made of colons is the one that needs brackets before a port.
        const auto host = service.create_host_in_default_vault("loopback six with a rather long name to cut", "::1",
                                                               43101, "deploy", std::nullopt);
        ASSERT_TRUE(host);
        for (const char* tag : {"production", "database-primary", "europe-west"})
            ASSERT_TRUE(service.create_tag(tag));
        ASSERT_TRUE(service.move_host(host->id.hyphenated(), std::nullopt,
                                      {"production", "database-primary", "europe-west"}, {}));
    }
    for (const bool list_view : {false, true}) {
        SCOPED_TRACE(list_view ? "row" : "card");
        // A new window for each view, so the row pass starts without pointer or page state left by
        // the card pass.
        testing::FrameWindow w(vorlinth_vault_service::VaultService::open(data / "vault.json"), 1000);
        w.app->current_tab = DesktopTab{DesktopTab::Vaults{}};
        w.app->vault_section = VaultSection::Hosts;
        w.app->vault_view.hosts_page.list_view = list_view;
        for (int i = 0; i < 3; ++i)
            w.frame();
        bool bracketed = false;
        bool cut = false;
        // One matching label is enough for each flag, as the lines of a host are painted as
        // separate labels.
        for (const auto& label : ui_toolkit::testing::painted_labels(w.last_output())) {
            bracketed |= label.text.find("deploy@[::1]:") != std::string::npos;
            cut |= label.elided;
        }
        EXPECT_TRUE(bracketed);
        // Otherwise the check below would hold with nothing to show whole.
        ASSERT_TRUE(cut) << "a line of the host is cut at this size";
        const auto check = ui_toolkit::testing::check_labels(w.platform(), w.window());
        // This can hold although a line was found cut above: the list names the labels that fail
        // to show themselves whole, not those that end in an ellipsis.
        EXPECT_TRUE(check.cut.empty()) << ::testing::PrintToString(check.cut);
        w.shoot(list_view ? "host-row-ipv6-tags" : "host-card-ipv6-tags");
    }
}

}  // namespace
}  // namespace vorlinth_desktop
