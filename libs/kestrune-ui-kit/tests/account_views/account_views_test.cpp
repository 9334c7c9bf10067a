#include "kestrune_ui_kit/account_views/account_views.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "kestrune_ui_kit/account/account_service.hpp"
#include "account_screen_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace kestrune_ui_kit::account {
namespace {

// The account views over a service whose worker never runs: the test sets
// the shared state and reads what the views posted from the queue. Each
// frame runs the views as the app does: the per-frame Escape and toast
// step first, then the approval dialog.
struct AccountViewsFixture {
    ui_toolkit::testing::Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    ui_toolkit::FrameOutput out;

    testing::AccountScreenService service{h.ctx};
    void show(const AccountSnapshot& state) const { service.show(state); }
    const std::vector<AccountCommand>& sent() { return service.sent(); }
    std::size_t cancels() {
        std::size_t n = 0;
        for (const auto& c : sent())
            n += c.is<AccountCommand::CancelSignIn>() ? 1 : 0;
        return n;
    }
    const ui_toolkit::FrameOutput& frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            account_views_frame(ui);
            login_approval_view(ui, theme);
        });
        return out;
    }
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        for (const auto& n : out.access)
            if (n.label == label) return &n;
        return nullptr;
    }
    bool dialog_shown() const { return node("WDJB-MJHT") != nullptr; }
};

TEST(AccountApproval, EscapeDismissesTheCodeOnceAndANewCodeShowsAgain) {
    AccountViewsFixture f;
    f.show({.user_code = "WDJB-MJHT", .verification_url = "https://example.test/device?code=WDJB-MJHT"});
    f.frame();
    f.frame();
    ASSERT_TRUE(f.dialog_shown());
    // Korean without a stored language.
    EXPECT_TRUE(f.node("승인 기다리는 중…"));
    EXPECT_TRUE(f.node("브라우저 열기")->enabled);

    f.h.key(ui_toolkit::Key::Escape);
    f.frame();
    f.frame();
    EXPECT_FALSE(f.dialog_shown());
    EXPECT_EQ(f.cancels(), 1u);
    // Posting the cancel cleared the code on the screen's side, and the
    // first frame without a pending sign-in forgets the dismissed code.
    EXPECT_FALSE(AccountService::snapshot(f.h.ctx).user_code);
    EXPECT_EQ(login_dismissed_code(f.h.ctx), std::nullopt);

    // A code the user closed stays closed while it is pending.
    store_login_dismissed_code(f.h.ctx, std::string("WDJB-MJHT"));
    f.show({.user_code = "WDJB-MJHT"});
    f.frame();
    f.frame();
    EXPECT_FALSE(f.dialog_shown());
    EXPECT_EQ(f.cancels(), 1u);
    EXPECT_EQ(login_dismissed_code(f.h.ctx), "WDJB-MJHT");

    // The service cleared it: so is the memory, and the next sign-in's
    // dialog shows, its button disabled without an address.
    f.show({});
    f.frame();
    EXPECT_EQ(login_dismissed_code(f.h.ctx), std::nullopt);
    f.show({.user_code = "WDJB-MJHT"});
    f.frame();
    f.frame();
    ASSERT_TRUE(f.dialog_shown());
    EXPECT_FALSE(f.node("브라우저 열기")->enabled);
}

TEST(AccountApproval, CancelAndTheCloseControlEachPostOneCancel) {
    for (const std::string_view control : {"Cancel#footer", "Cancel#head"}) {
        AccountViewsFixture f;
        set_account_language(f.h.ctx, "en");
        f.show({.user_code = "WDJB-MJHT"});
        f.frame();
        f.frame();
        ASSERT_TRUE(f.dialog_shown()) << control;
        EXPECT_TRUE(f.node("Waiting for approval…")) << control;
        // The footer's Cancel lies below the head's close control.
        std::vector<ui_toolkit::Rect> cancels;
        for (const auto& n : f.out.access)
            if (n.label == "Cancel" && n.role == ui_toolkit::AccessRole::Button) cancels.push_back(n.rect);
        ASSERT_EQ(cancels.size(), 2u) << control;
        std::ranges::sort(cancels, {}, [](const ui_toolkit::Rect& r) { return r.min.y; });
        const ui_toolkit::Rect target = control == "Cancel#head" ? cancels.front() : cancels.back();
        f.h.move(target.center());
        f.frame();
        f.h.click(target.center());
        f.frame();
        f.frame();
        EXPECT_FALSE(f.dialog_shown()) << control;
        EXPECT_EQ(f.cancels(), 1u) << control;
    }
}

TEST(AccountEscape, RemovalFirstThenTheSignInThenTheBrowser) {
    AccountViewsFixture f;
    f.show({.user_code = "WDJB-MJHT"});
    set_library_open(f.h.ctx, true);
    set_theme_remove_pending(f.h.ctx, {.pack_id = "ocean", .version_id = "v2", .version = 2, .name = "Ocean"});
    const auto escape = [&] {
        f.h.key(ui_toolkit::Key::Escape);
        f.h.frame([&](ui_toolkit::Ui& ui) { handle_account_escape(ui); });
    };
    escape();
    EXPECT_EQ(theme_remove_pending(f.h.ctx), std::nullopt);
    EXPECT_TRUE(library_open_flag(f.h.ctx));
    EXPECT_EQ(login_dismissed_code(f.h.ctx), std::nullopt);
    EXPECT_EQ(f.cancels(), 0u);

    escape();
    EXPECT_EQ(login_dismissed_code(f.h.ctx), "WDJB-MJHT");
    EXPECT_EQ(f.cancels(), 1u);
    EXPECT_TRUE(library_open_flag(f.h.ctx)) << "the browser stays for the next Escape";

    // The service took the cancel: no code pending any more.
    f.show({});
    escape();
    EXPECT_FALSE(library_open_flag(f.h.ctx));
    EXPECT_EQ(f.cancels(), 1u);

    // Nothing left to close: Escape is not taken.
    bool left_for_others = false;
    f.h.key(ui_toolkit::Key::Escape);
    f.h.frame([&](ui_toolkit::Ui& ui) {
        handle_account_escape(ui);
        left_for_others = ui.consume_key({}, ui_toolkit::Key::Escape);
    });
    EXPECT_TRUE(left_for_others);
}

TEST(AccountEscape, TheOpenRequestsMoveTheUserToTheAccountPage) {
    ui_toolkit::testing::Harness h;
    EXPECT_FALSE(library_open_flag(h.ctx));
    EXPECT_FALSE(take_open_account_request(h.ctx));
    set_library_open(h.ctx, true);
    EXPECT_TRUE(take_library_open_request(h.ctx));
    EXPECT_TRUE(library_open_flag(h.ctx)) << "reading the flag leaves it";
    request_open_account(h.ctx);
    EXPECT_FALSE(library_open_flag(h.ctx));
    EXPECT_TRUE(take_open_account_request(h.ctx));
    EXPECT_FALSE(take_open_account_request(h.ctx)) << "taken once";
}

TEST(AccountToast, OneWarningPerSerialClosedUntilTheSerialChanges) {
    AccountViewsFixture f;
    f.show({.error = "service_disabled", .error_serial = 4});
    f.frame();
    f.frame();
    const auto* card = f.node("홈페이지의 데스크톱 로그인이 아직 활성화되지 않았습니다.");
    ASSERT_TRUE(card);
    // 12 from the screen's right edge and its top.
    EXPECT_FLOAT_EQ(card->rect.max.x, 800 - 12);
    EXPECT_FLOAT_EQ(card->rect.min.y, 12);
    EXPECT_FLOAT_EQ(card->rect.width(), 340);
    const auto* close = f.node("알림 닫기");
    ASSERT_TRUE(close);
    const ui_toolkit::Rect closed_at = close->rect;
    f.h.move(closed_at.center());
    f.frame();
    f.h.click(closed_at.center());
    f.frame();
    f.frame();
    EXPECT_FALSE(f.node("홈페이지의 데스크톱 로그인이 아직 활성화되지 않았습니다."));
    // A frame without an error keeps the serial: the same error stays closed.
    // (The service counts a changed error up by one.)
    const std::uint64_t serial = AccountService::snapshot(f.h.ctx).error_serial;
    f.show({.error_serial = serial});
    f.frame();
    f.show({.error = "service_disabled", .error_serial = serial - 1});
    ASSERT_EQ(AccountService::snapshot(f.h.ctx).error_serial, serial);
    f.frame();
    f.frame();
    EXPECT_FALSE(f.node("홈페이지의 데스크톱 로그인이 아직 활성화되지 않았습니다."));
    f.show({.error = "service_disabled", .error_serial = serial + 1});
    f.frame();
    f.frame();
    EXPECT_TRUE(f.node("홈페이지의 데스크톱 로그인이 아직 활성화되지 않았습니다."));
    EXPECT_TRUE(f.sent().empty());
}

TEST(AccountToast, InlineCodesMakeNoneAndTheCardWidthFollowsTheScreen) {
    AccountViewsFixture f;
    set_account_language(f.h.ctx, "en");
    f.show({.error = "denied", .error_serial = 1});
    f.frame();
    f.frame();
    EXPECT_FALSE(f.node("Sign-in denied"));
    for (const auto& [screen, card] : {std::pair{180.0f, 200.0f}, {2000.0f, 340.0f}, {300.0f, 276.0f}}) {
        f.h.viewport.inner_size = {screen, 600};
        f.show({.error = "worker", .error_serial = static_cast<std::uint64_t>(screen)});
        f.frame();
        f.frame();
        const auto* node = f.node("Unable to complete. Try again.");
        ASSERT_TRUE(node) << screen;
        EXPECT_FLOAT_EQ(node->rect.width(), card) << screen;
    }
}

TEST(AccountToast, BuiltinPalettesBySystemAndUnknownIds) {
    EXPECT_FALSE(builtin_theme_palette(0, false).dark);
    EXPECT_TRUE(builtin_theme_palette(0, true).dark);
    EXPECT_EQ(builtin_theme_palette(0, true), builtin_theme_palette(2, false));
    EXPECT_EQ(builtin_theme_palette(9, false), builtin_theme_palette(2, false));
    EXPECT_TRUE(builtin_theme_palette(9, false).dark);
    EXPECT_EQ(hex(builtin_theme_palette(5, false).surface()), "#192334");
    EXPECT_EQ(hex(builtin_theme_palette(6, false).accent()), "#FFFF00");
    EXPECT_EQ(hex(builtin_theme_palette(6, false).accent_strong()), "#005A9E");
    EXPECT_EQ(hex(builtin_theme_palette(3, true).inset()), "#F3F3F3");
    EXPECT_FALSE(builtin_theme_palette(3, true).dark);
    // Without a library theme the toast takes the selected built-in theme.
    ui_toolkit::testing::Harness h;
    set_selected_theme_id(h.ctx, 5);
    EXPECT_EQ(account_toast_palette(h.ctx, false).surface, builtin_theme_palette(5, false).surface());
}

}  // namespace
}  // namespace kestrune_ui_kit::account
