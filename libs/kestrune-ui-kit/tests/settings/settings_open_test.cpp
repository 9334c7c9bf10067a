/*
 * Drives the whole settings window through its open call: choice of page, account requests,
 * placement, closing and the search query. The fixture plays the caller, holding the window
 * description and body state between frames and writing a requested page back into the
 * description. A click therefore takes two frames to change the page: one reports the request, the
 * next shows it. Account callbacks are backed by plain fixture fields, which a test sets before a
 * frame and reads after it.
 */
#include "kestrune_ui_kit/settings/settings_open.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"

namespace kestrune_ui_kit::settings {
namespace {

struct OpenFixture {
    ui_toolkit::testing::Harness h;
    WindowDescription d;
    BodyState body;
    OpenOutcome outcome;
    ui_toolkit::FrameOutput last;
    int open_requests = 0;
    bool signing_in = false;
    int abandoned = 0;

    // The callbacks capture this, so a fixture must stay where it was built and not be copied or
    // moved.
    OpenFixture() {
        h.viewport.inner_size = {1024, 600};
        d.id = ui_toolkit::Id::from("settings-window");
        d.texts = {"Settings", "", "Close"};
        d.pages = {{"Terminal", {}}, {"Sounds", {}}, {"Connections", {}}};
        d.language = "en";
        d.account.title = [](std::string_view code) { return "Account (" + std::string(code) + ")"; };
        // Consumes one request per call: with a count of 1 the first call returns true and the
        // next false. The leading test keeps the counter from dropping below zero.
        d.account.take_open_request = [this](ui_toolkit::Ui&) { return open_requests > 0 && open_requests-- > 0; };
        d.account.sign_in_in_progress = [this] { return signing_in; };
        d.account.abandon_sign_in = [this] { ++abandoned; };
        body.footer.done_label = "Done";
    }
    void frame() {
        last = h.frame([&](ui_toolkit::Ui& ui) { outcome = open(ui, d, body, WidgetTheme{}); });
        if (outcome.page_request) d.selected = *outcome.page_request;
    }
    std::optional<ui_toolkit::Rect> node(std::string_view label) const {
        for (const auto& n : last.access)
            if (n.label == label) return n.rect;
        return std::nullopt;
    }
};

TEST(SettingsOpen, ChoosesTheAccountPageOnlyByItsFlag) {
    struct Case {
        std::size_t pages;
        bool account;
        bool flag;
        std::size_t selected;
        std::size_t shown;
    };
    // The account page sits just behind the ordinary ones, so with ten pages its index is 10.
    // Without the flag, selection 12 is clamped to 9 even though an account page exists; the flag
    // without an account page changes nothing, and no pages at all gives 0.
    for (const Case c : {Case{10, true, false, 12, 9}, Case{10, true, true, 2, 10}, Case{10, false, true, 3, 3},
                         Case{0, false, false, 5, 0}, Case{0, true, true, 0, 0}}) {
        EXPECT_EQ(choose_page(c.pages, c.account, c.flag, c.selected), c.shown) << c.pages << " " << c.selected;
    }
}

TEST(SettingsOpen, AccountRequestKeepsTheAccountPageUntilAnotherIsChosen) {
    OpenFixture f;
    f.frame();
    EXPECT_EQ(f.body.selected, 0u);
    ASSERT_EQ(f.body.pages.size(), 4u);
    EXPECT_EQ(f.body.pages.back().title, "Account (en)");
    EXPECT_EQ(f.body.order.front(), 3u);  // listed first
    f.open_requests = 1;
    f.frame();
    EXPECT_EQ(f.body.selected, 3u);
    EXPECT_TRUE(f.body.account_showing);
    // The request was used up by the frame before, so these frames show that the page stays
    // without a new one.
    f.frame();
    f.frame();
    EXPECT_EQ(f.body.selected, 3u);
    // The kit's account page, in the window's language.
    EXPECT_TRUE(f.node("Not signed in"));
    // Without a title of the caller's, the account texts name the page in
    // the window's language.
    f.d.account.title = {};
    f.frame();
    EXPECT_EQ(f.body.pages.back().title, "Account");
    const auto sounds = f.node("Sounds");
    ASSERT_TRUE(sounds);
    f.h.click(sounds->center());
    f.frame();
    EXPECT_EQ(f.outcome.page_request, 1u);
    f.frame();
    EXPECT_EQ(f.body.selected, 1u);
    EXPECT_FALSE(f.body.account_showing);
}

TEST(SettingsOpen, WindowTakesTheDefaultSizeAndOpensCentred) {
    OpenFixture f;
    f.frame();
    f.frame();
    // The viewport is 1024 by 600, so its centre is (512, 300).
    const auto window = f.h.window.layers.last_rect(f.d.id);
    ASSERT_TRUE(window);
    EXPECT_NEAR(window->width(), 876, 2.5);
    EXPECT_NEAR(window->height(), 528, 2.5);
    EXPECT_NEAR(window->center().x, 512, 2.5);
    EXPECT_NEAR(window->center().y, 300, 2.5);
}

TEST(SettingsOpen, ClosingDuringSignInAbandonsIt) {
    OpenFixture f;
    f.frame();
    f.frame();
    f.signing_in = true;
    const auto done = f.node("Done");
    ASSERT_TRUE(done);
    f.h.click(done->center());
    f.frame();
    EXPECT_TRUE(f.outcome.closed);
    // A count, not a flag: a second call to abandon the sign-in would fail here too.
    EXPECT_EQ(f.abandoned, 1);
    EXPECT_EQ(f.outcome.close_id, close_id(f.d.id));
}

TEST(SettingsOpen, ANewShowingForgetsTheQuery) {
    OpenFixture f;
    f.frame();
    store_query(f.h.ctx, f.d.id, "bell");
    // The window is still showing, so the stored query must survive this frame.
    f.frame();
    EXPECT_EQ(load_query(f.h.ctx, f.d.id), "bell");
    f.h.frame([](ui_toolkit::Ui&) {});  // a frame without the window
    f.frame();
    EXPECT_EQ(load_query(f.h.ctx, f.d.id), "");
}

}  // namespace
}  // namespace kestrune_ui_kit::settings
