/*
 * Checks the account page in two ways: the row's title and description as plain text worked out
 * from a snapshot, and the drawn page through its accessibility nodes. The drawing tests put a
 * snapshot into the service, draw until the page has settled, look a control up by role and label,
 * click its centre, draw again and then compare the posted commands. With no worker to answer, a
 * state stays until the test or a posted command changes it. The last test draws without any
 * service installed.
 */
#include "kestrune_ui_kit/account_views/account_page.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "account_screen_service.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/account_views/kit_texts.hpp"

namespace kestrune_ui_kit::account {
namespace {

// Takes the first node whose role and label both match exactly, or null. The pointer leads into
// out.access, so a caller that keeps it must hold that FrameOutput in a variable for as long.
const ui_toolkit::AccessNode* account_node(const ui_toolkit::FrameOutput& out, ui_toolkit::AccessRole role,
                                           std::string_view label) {
    for (const auto& node : out.access)
        if (node.role == role && node.label == label) return &node;
    return nullptr;
}

TEST(AccountPage, RowTextsByState) {
    // This table stays Korean in every case, so a title in English or Chinese can only come from
    // the language argument.
    const AccountTexts ko = account_text("ko");
    struct Case {
        const char* what;
        AccountSnapshot snapshot;
        std::string_view language;
        std::string title;
        std::string description;
    };
    // A description needs a reason: a pending code gives the waiting text, and a user without
    // persisted gives the note about this run. The last case meets both conditions, which is what
    // fixes their order.
    const Case cases[] = {
        {"signed out, ko", {}, "ko", "로그인하지 않음", ""},
        {"signed out, empty code", {}, "", "로그인하지 않음", ""},
        {"signed out, regional code", {}, "en-US", "로그인하지 않음", ""},
        {"signed out, unknown code", {}, "xx", "로그인하지 않음", ""},
        {"signed out, en", {}, "en", "Not signed in", ""},
        {"signed out, zh-hant", {}, "zh-hant", "尚未登入", ""},
        {"name trimmed", {.user = User{"u1", "  mina@example.com \t"}, .persisted = true}, "ko", "mina@example.com", ""},
        {"blank name", {.user = User{"u1", "   "}, .persisted = true}, "ko", "계정", ""},
        {"this run only", {.user = User{"u1", "mina"}}, "ko", "mina", "현재 실행 동안만 로그인됩니다"},
        {"waiting, no user", {.user_code = "WDJB-MJHT"}, "ko", "로그인하지 않음", "승인 기다리는 중…"},
        {"waiting wins over this run",
         {.user = User{"u1", "mina"}, .user_code = "WDJB-MJHT"},
         "ko",
         "mina",
         "승인 기다리는 중…"},
    };
    for (const auto& c : cases) {
        const auto texts = account_row_texts(c.snapshot, ko, c.language);
        EXPECT_EQ(texts.title, c.title) << c.what;
        EXPECT_EQ(texts.description, c.description) << c.what;
    }
}

// The page over an account service whose worker never runs (the test sets
// the state and reads the queue), drawn in a narrow page so that every row's
// control sits below its text at the left edge.
struct AccountFixture {
    ui_toolkit::testing::Harness h;
    settings::SettingsColors colors;
    // Read anew at every draw, so a test can change it between two frames.
    std::string language = "ko";

    // Must stay below h: members are built in the order of declaration, and this one takes h.ctx.
    testing::AccountScreenService service{h.ctx};
    void show(const AccountSnapshot& state) const { service.show(state); }
    const std::vector<AccountCommand>& sent() { return service.sent(); }
    ui_toolkit::FrameOutput frame() {
        return h.frame([&](ui_toolkit::Ui& ui) {
            ui.child({{0, 0}, {150, 600}}, ui.make_id("page"),
                     [&](ui_toolkit::Ui& page) { settings_page(page, colors, language); });
        });
    }
    // Returns only the second frame, so that whatever the first one stores for the next is already
    // in the output under test.
    ui_toolkit::FrameOutput settle() {
        frame();
        return frame();
    }
};

TEST(AccountPage, ControlsByState) {
    AccountFixture f;
    struct Case {
        const char* what;
        AccountSnapshot snapshot;
        std::string_view button;
        bool enabled;
        bool spinner;
    };
    // A pending code and busy both disable the button, but the spinner belongs to busy alone and
    // gives way to the code: with both set, the button starts at 0 and not at 40.
    const Case cases[] = {
        {"busy, nobody", {.busy = true}, "로그인", false, true},
        {"busy, signed in", {.user = User{"u1", "mina"}, .busy = true}, "로그아웃", false, true},
        {"waiting", {.user_code = "WDJB-MJHT"}, "로그인", false, false},
        {"waiting and busy", {.user_code = "WDJB-MJHT", .busy = true}, "로그인", false, false},
        {"idle, nobody", {}, "로그인", true, false},
        {"idle, signed in", {.user = User{"u1", "mina"}}, "로그아웃", true, false},
    };
    for (const auto& c : cases) {
        f.show(c.snapshot);
        const auto out = f.settle();
        // The lookup is by label, so finding the node also proves which of the two texts the
        // button carries.
        const auto* button = account_node(out, ui_toolkit::AccessRole::Button, c.button);
        ASSERT_NE(button, nullptr) << c.what;
        EXPECT_EQ(button->enabled, c.enabled) << c.what;
        EXPECT_FLOAT_EQ(button->rect.height(), 34) << c.what;
        // The spinner (34 wide) and 6 points come before the button.
        EXPECT_FLOAT_EQ(button->rect.min.x, c.spinner ? 40 : 0) << c.what;
    }
    // Drawing all six states posted nothing; commands come from clicks.
    EXPECT_TRUE(f.sent().empty());
}

TEST(AccountPage, SignOutForThisRunOnlyPostsOnce) {
    AccountFixture f;
    f.show({.user = User{"u1", "mina"}});
    auto out = f.settle();
    // The row is one node for a screen reader: title and description joined by a line break.
    EXPECT_NE(account_node(out, ui_toolkit::AccessRole::Label, "mina\n현재 실행 동안만 로그인됩니다"), nullptr);
    const auto* button = account_node(out, ui_toolkit::AccessRole::Button, "로그아웃");
    ASSERT_NE(button, nullptr);
    f.h.click(button->rect.center());
    f.frame();
    // A second frame after the click would bring to light a command posted again on each draw.
    f.frame();
    EXPECT_EQ(f.sent(), std::vector<AccountCommand>{AccountCommand{AccountCommand::SignOut{}}});
    // Posting it signed the user out on the screen's side at once.
    EXPECT_FALSE(AccountService::snapshot(f.h.ctx).user);

    // The assignment to out below replaces the nodes that button points into, so the sign-in
    // button is looked up afresh.
    f.show({});
    out = f.settle();
    f.h.click(account_node(out, ui_toolkit::AccessRole::Button, "로그인")->rect.center());
    f.frame();
    // The list keeps growing over the test and still holds the earlier SignOut, so only its last
    // entry is compared.
    EXPECT_EQ(f.sent().back(), AccountCommand{AccountCommand::SignIn{}});
}

TEST(AccountPage, NotesShowInOrderAndOnlyForKnownCodes) {
    AccountFixture f;
    const auto labels = [](const ui_toolkit::FrameOutput& out) {
        std::vector<std::string> all;
        for (const auto& node : out.access)
            if (node.role == ui_toolkit::AccessRole::Label) all.push_back(node.label);
        return all;
    };
    // Gives the position of the text, or the size of the list when it is absent. The checks below
    // use that size to mean "not shown".
    const auto index_of = [](const std::vector<std::string>& all, std::string_view text) {
        return std::find(all.begin(), all.end(), text) - all.begin();
    };
    f.show({.applied_failed = true, .error = "denied"});
    auto all = labels(f.settle());
    const auto missing = index_of(all, settings_text("ko").theme_missing);
    const auto denied = index_of(all, "로그인을 거절했습니다");
    // This has to come first. Once denied is known to be present, the comparison after it also
    // proves that the missing-theme note was found, since an absent text would have the larger
    // index.
    ASSERT_LT(denied, static_cast<std::ptrdiff_t>(all.size()));
    EXPECT_LT(missing, denied);

    // Neither code counts as an inline one, so the page must not repeat their message.
    for (const char* code : {"service_disabled", "worker"}) {
        f.show({.error = code});
        all = labels(f.settle());
        EXPECT_EQ(index_of(all, "완료하지 못했습니다. 다시 시도하세요."), static_cast<std::ptrdiff_t>(all.size()))
            << code;
    }
    // The library section follows, under its heading.
    EXPECT_NE(index_of(all, "내 보관함"), static_cast<std::ptrdiff_t>(all.size()));
}

TEST(AccountPage, ApprovalDialogShowsOnlyWhileTheLibraryBrowserIsShut) {
    AccountFixture f;
    f.show({.user_code = "WDJB-MJHT"});
    EXPECT_NE(account_node(f.settle(), ui_toolkit::AccessRole::Label, "WDJB-MJHT"), nullptr);
    // The flag lives in the context, so the next draw sees it although the snapshot still holds
    // the code.
    set_library_open(f.h.ctx, true);
    EXPECT_EQ(account_node(f.settle(), ui_toolkit::AccessRole::Label, "WDJB-MJHT"), nullptr);
    // Korean is also what an unset language gives; the change to English below is what shows that
    // drawing the page stores its language.
    EXPECT_EQ(account_language(f.h.ctx), "ko");
    f.language = "en";
    f.frame();
    EXPECT_EQ(account_language(f.h.ctx), "en");
    EXPECT_TRUE(f.sent().empty());
}

TEST(AccountPage, WithoutAServiceItShowsASignedOutAccountAndDropsCommands) {
    ui_toolkit::testing::Harness h;
    settings::SettingsColors colors;
    const auto draw = [&] { return h.frame([&](ui_toolkit::Ui& ui) { settings_page(ui, colors, "en"); }); };
    draw();
    // Kept in a variable because button points into it.
    const auto out = draw();
    const auto* button = account_node(out, ui_toolkit::AccessRole::Button, "Sign in");
    ASSERT_NE(button, nullptr);
    h.click(button->rect.center());
    draw();  // nothing to post to: no failure
    EXPECT_NE(account_node(draw(), ui_toolkit::AccessRole::Label, "Not signed in"), nullptr);
}

}  // namespace
}  // namespace kestrune_ui_kit::account
