// The library card list drawn headless with synthetic input: the two-step
// delete, the edit and run buttons by row, the keychain's groups and the
// card height by density, and screenshots of the lists.
#include "vorlinth_app_widgets/library_cards.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ui_toolkit/application.hpp"
#include "vorlinth_app_widgets/ui_density.hpp"
#include "widget_screenshots.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// Builds a row with a fixed subtitle and an empty detail. By default it is in group 0 and has no
// payload; tests that need other text change the row afterwards.
ListRow cards_row(std::string id, std::string title, kestrune_ui_kit::Icon icon, std::uint8_t group = 0,
                  std::optional<std::string> payload = std::nullopt) {
    return {.id = std::move(id),
            .title = std::move(title),
            .subtitle = "형식 ed25519",
            .detail = "",
            .payload = std::move(payload),
            .monospace_title = false,
            .group = group,
            .icon = icon};
}

// A window drawing the list body at (10, 10), keeping the page's armed id
// and applying each frame's armed change as the page does.
struct CardsHarness {
    std::unique_ptr<ui_toolkit::Application> app;
    ui_toolkit::WindowHandle window{};
    std::vector<ListRow> rows;
    bool keychain = false;
    bool can_send = false;
    // While this is empty no density is published to the context, and the cards get their height
    // for an unknown density.
    std::optional<vorlinth_desktop_prefs::Density> density;
    // Id of the row whose delete waits for confirmation, or empty. The list body only reads it;
    // changes come back through the outcome.
    std::optional<std::string> armed;
    // Gets one entry each time the list is drawn, and click() empties it so that a test sees the
    // outcome of its own click.
    std::vector<LibraryListOutcome> outcomes;
    std::vector<Rect> group_tops;

    explicit CardsHarness(bool dark = false, ui_toolkit::Vec2 size = {760, 520})
        : app(test_shots::styled_headless_app(dark)) {
        // `size` is captured by copy because the callback runs long after the constructor's
        // parameter is gone.
        window = app->open_window({.title = "cards", .size = size}, [this, size](Ui& ui) {
            // Published before the list is drawn, so the cards of this same frame already use it.
            if (density) set_density(ui.ctx(), *density);
            ui.painter().rect(ui.screen_rect(), 0, kestrune_ui_kit::current_palette(ui.ctx()).bg_app);
            ui.child(Rect::from_min_size({10, 10}, {size.x - 20, size.y - 20}), ui.make_id("list"), [&](Ui& list) {
                LibraryListOutcome outcome;
                library_list_body(list, keychain, rows, armed, can_send, outcome);
                // Two levels of optional: an empty outer one means no change, while a present one
                // holding nothing disarms. It is applied after drawing, so the cards show the new
                // state from the next frame on.
                if (outcome.armed_change) armed = *outcome.armed_change;
                outcomes.push_back(outcome);
            });
        });
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i)
            app->step(true);
    }
    // The pointers lead into the output of the last frame. Look the nodes up again after another
    // frame instead of keeping them.
    std::vector<const ui_toolkit::AccessNode*> nodes(std::string_view label) const {
        std::vector<const ui_toolkit::AccessNode*> found;
        for (const auto& n : app->last_output(window)->access)
            if (n.label == label) found.push_back(&n);
        return found;
    }
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        const auto found = nodes(label);
        return found.empty() ? nullptr : found.front();
    }
    // The node labelled `label` inside the card titled `card`.
    const ui_toolkit::AccessNode* in_card(std::string_view card, std::string_view label) const {
        const auto* c = node(card);
        if (!c) return nullptr;
        for (const auto* n : nodes(label))
            if (c->rect.contains(n->rect.center())) return n;
        return nullptr;
    }
    bool click(const ui_toolkit::AccessNode* n) {
        // Accepts the null that in_card() gives for a missing button, so ASSERT_TRUE around the
        // click also reports that the button was not there.
        if (!n) return false;
        // Copied before any frame runs, because `n` points into the output that the next frame
        // replaces.
        const auto at = n->rect.center();
        app->input(window)->push(ui_toolkit::PointerMoved{at});
        frames(1);
        // The frame for the pointer move is over by now; dropping its outcome leaves only what the
        // click itself caused. Press and release then go into one frame.
        outcomes.clear();
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, true, 0);
        app->input(window)->pointer_button(at, ui_toolkit::PointerButton::Primary, false, 0);
        frames(1);
        return true;
    }
    // Needs a frame drawn since the list was last emptied, as back() on an empty vector is
    // undefined; click() takes care of that whenever it returns true.
    const LibraryListOutcome& last() const { return outcomes.back(); }
    void shoot(const std::string& name) { test_shots::save_widget_shot(*app->screenshot(window, 1), name); }
};

TEST(LibraryCards, TheFirstDeleteArmsOneCardAndThePairConfirmsOrCancels) {
    CardsHarness h;
    h.rows = {cards_row("a", "alpha", kestrune_ui_kit::Icon::Send), cards_row("b", "beta", kestrune_ui_kit::Icon::Send)};
    h.frames();
    EXPECT_TRUE(h.nodes("취소").empty());
    ASSERT_TRUE(h.click(h.in_card("alpha", "삭제")));
    EXPECT_EQ(h.armed, "a");
    // The click's frame was drawn with nothing armed yet, so the pair of buttons first appears in
    // the frames run here.
    h.frames(2);
    // Only the armed card shows the pair, and "취소" took the focus.
    EXPECT_EQ(h.nodes("취소").size(), 1u);
    ASSERT_TRUE(h.in_card("alpha", "취소"));
    EXPECT_TRUE(h.in_card("beta", "삭제")) << "the other card keeps its delete button";
    // Reads the entry directly by its key; a null pointer means that no such entry is left.
    const auto focused = h.app->context().memory().get<bool>(ui_toolkit::Id::from("vault-armed-focus-cancel"));
    EXPECT_EQ(focused, nullptr) << "the mark was taken";
    // Enter on the focused "취소" disarms.
    h.app->input(h.window)->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Enter, .pressed = true});
    h.app->input(h.window)->push(ui_toolkit::KeyEvent{.key = ui_toolkit::Key::Enter, .pressed = false});
    h.frames(1);
    EXPECT_EQ(h.armed, std::nullopt) << "keyboard focus was on 취소";
    h.frames(1);

    // Arming the second card moves the pair.
    ASSERT_TRUE(h.click(h.in_card("alpha", "삭제")));
    h.frames(2);
    // While "alpha" is armed, the delete button of "beta" is still a first step: it moves the
    // armed id to "b" and doesn't confirm anything.
    ASSERT_TRUE(h.click(h.in_card("beta", "삭제")));
    h.frames(2);
    EXPECT_EQ(h.armed, "b");
    EXPECT_EQ(h.nodes("취소").size(), 1u);
    EXPECT_TRUE(h.in_card("beta", "취소"));
    EXPECT_TRUE(h.in_card("alpha", "삭제"));
    EXPECT_FALSE(h.in_card("alpha", "취소"));

    // "삭제" of the pair reports the delete request; "취소" disarms.
    ASSERT_TRUE(h.click(h.in_card("beta", "삭제")));
    EXPECT_EQ(h.last().delete_request, "b");
    // The request leaves the armed id alone and the harness removes no row, so the pair is still
    // there for the click on cancel below.
    EXPECT_FALSE(h.last().armed_change);
    ASSERT_TRUE(h.click(h.in_card("beta", "취소")));
    EXPECT_EQ(h.armed, std::nullopt);
    EXPECT_FALSE(h.last().delete_request);
}

TEST(LibraryCards, EditAndRunButtonsByRow) {
    CardsHarness h;
    // The payload ends in a line break so that the checks on `send` can show it is passed on
    // unchanged.
    h.rows = {cards_row("s", "disk", kestrune_ui_kit::Icon::Snippet, 0, std::string("df -h\r\n")),
              cards_row("k", "known", kestrune_ui_kit::Icon::Fingerprint),
              cards_row("f", "tunnel", kestrune_ui_kit::Icon::Send)};
    h.frames();
    EXPECT_TRUE(h.in_card("disk", "편집"));
    EXPECT_FALSE(h.in_card("known", "편집")) << "known hosts and Windows Hello keys have no edit";
    EXPECT_TRUE(h.in_card("tunnel", "편집"));
    EXPECT_FALSE(h.in_card("tunnel", "실행"));
    const auto* run = h.in_card("disk", "실행");
    const auto* type = h.in_card("disk", "터미널에 입력");
    ASSERT_TRUE(run && type);
    EXPECT_FALSE(run->enabled);
    EXPECT_FALSE(type->enabled);
    // click() goes by the button's rect and ignores `enabled`, so the pointer really does land on
    // the disabled button.
    ASSERT_TRUE(h.click(run));
    EXPECT_FALSE(h.last().send) << "no target: nothing is sent";

    h.can_send = true;
    // Draws the buttons in their enabled state before the click.
    h.frames();
    ASSERT_TRUE(h.click(h.in_card("disk", "실행")));
    // Both buttons send the same text; the flag is what differs, true for run and false for typing
    // it into the terminal.
    EXPECT_EQ(h.last().send, (LibrarySend{"df -h\r\n", true}));
    ASSERT_TRUE(h.click(h.in_card("disk", "터미널에 입력")));
    EXPECT_EQ(h.last().send, (LibrarySend{"df -h\r\n", false}));
    ASSERT_TRUE(h.click(h.in_card("tunnel", "편집")));
    EXPECT_EQ(h.last().edit_request, "f");
}

TEST(LibraryCards, TheKeychainGroupsAndTheCardHeightByDensity) {
    using vorlinth_desktop_prefs::Density;
    EXPECT_EQ(library_card_height(Density::Comfortable), 52);
    EXPECT_EQ(library_card_height(Density::Default), 48);
    EXPECT_EQ(library_card_height(Density::Compact), 44);
    // No published density counts as Default, so the height is 48 here too.
    EXPECT_EQ(library_card_height(std::nullopt), 48);

    for (const auto& [density, height] : {std::pair{std::optional(Density::Comfortable), 52.0f},
                                          std::pair{std::optional(Density::Compact), 44.0f},
                                          std::pair{std::optional<Density>(), 48.0f}}) {
        // A new harness for each density brings a new context. Otherwise the last case, which
        // publishes nothing, could find the Compact value of the case before it.
        CardsHarness h;
        h.density = density;
        h.keychain = true;
        h.rows = {cards_row("p1", "ops password", kestrune_ui_kit::Icon::Lock),
                  cards_row("p2", "root password", kestrune_ui_kit::Icon::Lock)};
        h.frames();
        // Only passwords: the one "자격 증명" group, with no gap above it.
        EXPECT_FALSE(h.node("키"));
        const auto* heading = h.node("자격 증명");
        ASSERT_TRUE(heading);
        // The list's child starts at y = 10, so a heading exactly there has nothing above it.
        EXPECT_FLOAT_EQ(heading->rect.min.y, 10);
        const auto* first = h.node("ops password");
        const auto* second = h.node("root password");
        ASSERT_TRUE(first && second);
        EXPECT_FLOAT_EQ(first->rect.height(), height);
        EXPECT_FLOAT_EQ(second->rect.min.y, first->rect.max.y) << "cards touch";
        // The first card starts 12 points below the heading.
        EXPECT_FLOAT_EQ(first->rect.min.y, heading->rect.max.y + 8 + 4);
    }

    CardsHarness h;
    h.keychain = true;
    // Given in the opposite order to the one expected on screen: the row of group 1 comes second
    // here but must be drawn first, under the keys heading.
    h.rows = {cards_row("p", "ops password", kestrune_ui_kit::Icon::Lock, 0),
              cards_row("k", "deploy key", kestrune_ui_kit::Icon::Key, 1)};
    h.frames();
    const auto* keys = h.node("키");
    const auto* others = h.node("자격 증명");
    ASSERT_TRUE(keys && others);
    EXPECT_LT(keys->rect.min.y, others->rect.min.y) << "keys first";
    // Each card is also compared with the second heading, so a key drawn under the wrong group
    // would fail even with the headings in the right order.
    EXPECT_LT(h.node("deploy key")->rect.min.y, others->rect.min.y);
    EXPECT_GT(h.node("ops password")->rect.min.y, others->rect.max.y);
    // The key frame's bottom margin (4), then 12 points before the heading.
    EXPECT_FLOAT_EQ(others->rect.min.y, h.node("deploy key")->rect.max.y + 4 + 12);
}

TEST(LibraryCardsRender, ListsInBothThemes) {
    for (const bool dark : {false, true}) {
        // Becomes part of the picture's name, so the dark run doesn't write over the light one.
        const std::string theme = dark ? "dark" : "light";
        {
            CardsHarness h(dark);
            h.keychain = true;
            h.rows = {cards_row("k", "deploy key", kestrune_ui_kit::Icon::Key, 1),
                      cards_row("c", "a credential with a very long name that is cut before the buttons, always",
                                kestrune_ui_kit::Icon::Key, 1),
                      cards_row("p", "ops password", kestrune_ui_kit::Icon::Lock, 0),
                      cards_row("h", "this PC", kestrune_ui_kit::Icon::Fingerprint, 0)};
            h.rows[2].subtitle = "인증 비밀번호 · ops";
            h.rows[3].subtitle = "Windows Hello 키 · 만든 Windows 컴퓨터 전용";
            // Set directly instead of by clicking, so the ops password card is drawn with its pair
            // of buttons in the picture.
            h.armed = "p";
            h.frames(3);
            h.shoot("library-keychain-armed-" + theme);
        }
        {
            CardsHarness h(dark);
            // Lets the run and type buttons of the snippet cards appear enabled.
            h.can_send = true;
            h.rows = {cards_row("f", "db tunnel", kestrune_ui_kit::Icon::Send),
                      cards_row("n", "web.example.com,10.0.0.7", kestrune_ui_kit::Icon::Fingerprint),
                      cards_row("x", "|1|c2FsdA==|ZGlnZXN0", kestrune_ui_kit::Icon::Fingerprint),
                      cards_row("s", "디스크 확인", kestrune_ui_kit::Icon::Snippet, 0, std::string("df -h")),
                      cards_row("t", "no description", kestrune_ui_kit::Icon::Snippet, 0, std::string("uptime"))};
            // The subtitle ends with the separator in the rows that also have a detail, since the
            // two texts are given as separate fields.
            h.rows[0].subtitle = "로컬 · ";
            h.rows[0].detail = "127.0.0.1:8080 → db:5432";
            h.rows[1].subtitle = "ssh-ed25519 · ";
            h.rows[1].detail = "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8";
            h.rows[2].subtitle = "ssh-ed25519 · ";
            h.rows[2].detail = "SHA256:nThbg6kXUpJWGl7E1IGOCspRomTxdCARLviKw6E5SY8";
            h.rows[2].monospace_title = true;
            h.rows[3].subtitle = "남은 디스크 공간";
            // Covers a snippet card with neither subtitle nor detail, next to the ones that have
            // text there.
            h.rows[4].subtitle = "";
            h.frames(3);
            h.shoot("library-forward-known-snippet-cards-" + theme);
        }
    }
}

}  // namespace
}  // namespace vorlinth_app_widgets
