// The theme library section over an account service whose worker never
// runs: the test publishes the snapshot and reads the commands the section
// posted, frame by frame, with synthetic clicks on the nodes it described.
#include "kestrune_ui_kit/library/theme_library_section.hpp"

#include <gtest/gtest.h>

#include "../../../ui-toolkit/tests/fake_text.hpp"
#include "account_screen_service.hpp"
#include "kestrune_ui_kit/account_views/account_page.hpp"
#include "kestrune_ui_kit/account_views/account_views.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"

namespace kestrune_ui_kit {
namespace {

using account::AccountCommand;
using account::AccountSnapshot;
using account::LibraryItem;
using account::ThemeVersion;
using account::User;

// The version id is built from the number, so version 3 gives "v3" and version 0 gives "v0".
// Installed and applied ids in the tests must use that same string to match an entry.
LibraryItem section_item(std::string pack, std::uint64_t version, std::string name, bool update = false) {
    return {.pack_id = std::move(pack),
            .version_id = "v" + std::to_string(version),
            .version = version,
            .name = std::move(name),
            .state = "ready",
            .update_available = update};
}

// A test publishes a snapshot with show(), runs frames, then looks up nodes by label in the output
// of the latest frame and clicks them. Commands posted by those clicks collect in the service,
// where sent_of() counts them.
struct ThemeLibrarySectionFixture {
    ui_toolkit::testing::Harness h;
    WidgetTheme theme = widget_theme(builtin_light_palette());
    ui_toolkit::FrameOutput out;
    // The service is built from the harness context, so h has to stay declared above it: members
    // are initialized in declaration order and destroyed in reverse.
    account::testing::AccountScreenService service{h.ctx};

    // The language is stored before the first frame because the tests find nodes by their English
    // text.
    explicit ThemeLibrarySectionFixture(std::string_view language = "en") {
        h.viewport.inner_size = {1200, 900};
        account::store_account_language(h.ctx, language);
    }
    void show(const AccountSnapshot& state) const { service.show(state); }
    // Commands of a kind posted since the fixture began.
    template <class K>
    std::size_t sent_of() {
        // The count covers the whole life of the fixture and is not reset by reading it, so a test
        // that clicks twice expects 1 and then 2.
        std::size_t n = 0;
        for (const auto& c : service.sent())
            n += c.is<K>() ? 1 : 0;
        return n;
    }
    // As the app runs it: the account views' Escape step, then the page.
    const ui_toolkit::FrameOutput& frame() {
        out = h.frame([&](ui_toolkit::Ui& ui) {
            account::account_views_frame(ui);
            ui.child({{20, 20}, {420, 80}}, ui.make_id("theme-row"),
                     [&](ui_toolkit::Ui& row) { theme_library_section(row, theme); });
        });
        return out;
    }
    // A click or a published snapshot may show its result only in a later frame, so the tests run
    // a few before they look.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // The pointers lead into out.access, which the next frame() replaces. Fetch them again after
    // each frame instead of keeping them. The order is that of the access list, which the callers
    // use to tell equal labels apart.
    std::vector<const ui_toolkit::AccessNode*> nodes(std::string_view label) const {
        std::vector<const ui_toolkit::AccessNode*> all;
        for (const auto& n : out.access)
            if (n.label == label) all.push_back(&n);
        return all;
    }
    // With several matches the last one wins, which picks the dialog's node over one with the same
    // label beneath it. Use nodes().front() to reach the lower one. No match gives null.
    const ui_toolkit::AccessNode* node(std::string_view label) const {
        const auto all = nodes(label);
        return all.empty() ? nullptr : all.back();
    }
    // The pointer gets a frame at its new place before the click is sent, and a second frame
    // handles the click. A failed ASSERT here returns from this helper only, so the calling test
    // carries on.
    void click(const ui_toolkit::AccessNode* target) {
        ASSERT_TRUE(target);
        // The center is copied before any frame runs, because target points into the output that
        // frame() overwrites.
        const auto at = target->rect.center();
        h.move(at);
        frame();
        h.click(at);
        frame();
    }
    void click(std::string_view label) {
        const auto* target = node(label);
        ASSERT_TRUE(target) << label;
        click(target);
    }
};

TEST(ThemeLibrarySection, MyLibraryRefreshesOnlyWhenSignedInOncePerClick) {
    ThemeLibrarySectionFixture f;
    f.frames(2);
    ASSERT_TRUE(f.node("My library"));
    f.click("My library");
    f.frames(2);
    EXPECT_TRUE(account::library_open_flag(f.h.ctx));
    EXPECT_TRUE(f.node("No themes. Sign in to get color themes from your website library.")) << "the dialog shows";
    // The dialog opens without a user too, so only the command count shows whether a refresh was
    // asked for.
    EXPECT_EQ(f.sent_of<AccountCommand::RefreshThemeLibrary>(), 0u) << "signed out: nothing to refresh";
    f.click("Cancel");
    f.frames(2);
    EXPECT_FALSE(account::library_open_flag(f.h.ctx));

    // Publishing a user is what makes the same click post a refresh.
    f.show({.user = User{"u1", "Mina"}});
    f.frames(2);
    // The second round shows that closing and opening again asks for a new refresh. The total
    // grows with the rounds, so round 2 expects 2 commands.
    for (int round = 1; round <= 2; ++round) {
        // The first button of that label is the section's, under the dialog.
        const auto buttons = f.nodes("My library");
        ASSERT_FALSE(buttons.empty());
        f.click(buttons.front());
        f.frames(2);
        EXPECT_EQ(f.sent_of<AccountCommand::RefreshThemeLibrary>(), static_cast<std::size_t>(round)) << "one per click";
        f.click("Cancel");
        f.frames(2);
    }
}

// Closing the library has two duties here: it forgets the entry waiting for confirmation without
// removing it, and it cancels the sign-in that still waits for its code.
TEST(ThemeLibrarySection, ClosingTheLibraryDropsAPendingRemovalAndCancelsAWaitingSignIn) {
    ThemeLibrarySectionFixture f;
    f.show({.user_code = "WDJB-MJHT", .verification_url = "https://example.test/device?c=1"});
    account::set_library_open(f.h.ctx, true);
    // This is the same code as in the snapshot, so the waiting sign-in is recorded as dismissed
    // while it is still pending in the service.
    account::store_login_dismissed_code(f.h.ctx, std::string_view("WDJB-MJHT"));
    account::set_theme_remove_pending(f.h.ctx, section_item("ocean", 3, "Ocean"));
    f.frames(3);
    EXPECT_TRUE(f.node("Remove this imported theme?")) << "the confirmation shows over the library";
    // The confirmation keeps the library's buttons out of reach; the entry
    // is made pending again in the very frame the library's Cancel is
    // clicked, which is where a removal and a close can meet.
    account::clear_theme_remove_pending(f.h.ctx);
    // With the pending entry cleared, these frames take the confirmation out of the output, so the
    // "Cancel" found next is the library's own.
    f.frames(2);
    const auto* library_cancel = f.node("Cancel");
    ASSERT_TRUE(library_cancel);
    const auto at = library_cancel->rect.center();
    f.h.move(at);
    f.frame();
    // The steps of click() are written out here because the entry has to become pending after the
    // pointer's frame and before the click is handled.
    account::set_theme_remove_pending(f.h.ctx, section_item("ocean", 3, "Ocean"));
    f.h.click(at);
    f.frame();
    f.frames(2);
    EXPECT_FALSE(account::library_open_flag(f.h.ctx));
    EXPECT_EQ(account::theme_remove_pending(f.h.ctx), std::nullopt);
    // Exactly one cancel and no removal: the pending entry was dropped, not carried out.
    EXPECT_EQ(f.sent_of<AccountCommand::CancelSignIn>(), 1u);
    EXPECT_EQ(f.sent_of<AccountCommand::RemoveLibraryTheme>(), 0u);

    // A pending entry that survived the close would bring its confirmation back as soon as the
    // library opens again.
    account::set_library_open(f.h.ctx, true);
    f.frames(2);
    EXPECT_FALSE(f.node("Remove this imported theme?")) << "reopening shows no confirmation";
}

TEST(ThemeLibrarySection, TheConfirmationNamesTheVersionAndRemovesOnce) {
    // Version 0 is included because the confirmation has to name it as "v0" like any other number,
    // although the library row leaves "v0" out.
    for (const std::uint64_t version : {3u, 0u}) {
        ThemeLibrarySectionFixture f;
        const LibraryItem entry = section_item("ocean", version, "Ocean");
        // The installed id pairs the pack with the entry's version id. Without that pair the row's
        // trash button would be disabled and the click would lead nowhere.
        f.show({.theme_library = {entry}, .installed_theme_ids = {{"ocean", entry.version_id}}, .user = User{"u", "M"}});
        account::set_library_open(f.h.ctx, true);
        f.frames(3);
        const auto trash = f.nodes("Remove imported theme");
        ASSERT_FALSE(trash.empty());
        EXPECT_TRUE(trash.front()->enabled);
        f.click(trash.front());
        f.frames(2);
        // The first click on the trash button only marks the entry as pending; the removal is
        // posted after the confirmation's own button is clicked.
        ASSERT_TRUE(account::theme_remove_pending(f.h.ctx));
        EXPECT_TRUE(f.node("Remove this imported theme?"));
        EXPECT_TRUE(f.node("Ocean · v" + std::to_string(version))) << version;
        EXPECT_TRUE(f.node("Only this product's local copy is removed. If applied, the previous built-in theme is "
                           "restored. Your online library is unchanged."));
        // The confirmation's first button carries the title text.
        f.click(f.nodes("Remove imported theme").back());
        f.frames(2);
        const auto sent = f.service.sent();
        std::vector<AccountCommand> removes;
        for (const auto& c : sent)
            if (c.is<AccountCommand::RemoveLibraryTheme>()) removes.push_back(c);
        // Comparing the whole command also checks that the version id goes with the pack id, here
        // "ocean" with "v3" or "v0".
        ASSERT_EQ(removes.size(), 1u) << version;
        EXPECT_EQ(removes[0], (AccountCommand{AccountCommand::RemoveLibraryTheme{"ocean", entry.version_id}}));
        EXPECT_EQ(account::theme_remove_pending(f.h.ctx), std::nullopt);
        EXPECT_TRUE(account::library_open_flag(f.h.ctx)) << "the library stays open";
    }
}

// Each case publishes one snapshot and checks which labels the library shows and which rows can be
// removed. A label must match in full, so "Applied" is not found inside a longer text.
TEST(ThemeLibrarySection, StatusLabelsAndTrashButtons) {
    const LibraryItem ocean = section_item("ocean", 3, "Ocean", true);
    const LibraryItem dusk = section_item("dusk", 0, "Dusk");
    const ThemeVersion ocean_version{"ocean", "v3"};
    struct Case {
        const char* what;
        AccountSnapshot snapshot;
        std::vector<std::string> shown;
        // These labels must not appear on any node, which catches a row that shows two states at
        // once.
        std::vector<std::string> absent;
        // Whether the trash button of the row is enabled; the button itself is present in both
        // rows either way.
        bool ocean_trash;
        bool dusk_trash;
    };
    // Ocean at v3 is installed in all three cases. Being applied replaces "Installed" with
    // "Applied", and a reset turns it back into "Installed". Dusk becomes removable only by being
    // installed, and while the snapshot is busy both buttons are disabled even though both themes
    // are installed.
    const Case cases[] = {
        {"applied with a new version",
         {.theme_library = {ocean, dusk}, .installed_theme_ids = {ocean_version}, .applied_theme = ocean_version},
         {"v3", "Applied", "New version available"},
         {"Installed", "v0"},
         true,
         false},
        {"applied but reset",
         {.theme_library = {ocean, dusk},
          .installed_theme_ids = {ocean_version},
          .applied_theme = ocean_version,
          .applied_reset = true,
          .applied_reset_count = 1},
         {"v3", "Installed", "New version available"},
         {"Applied"},
         true,
         false},
        {"busy",
         {.theme_library = {ocean, dusk}, .installed_theme_ids = {ocean_version, {"dusk", "v0"}}, .busy = true},
         {"Installed"},
         {"Applied"},
         false,
         false},
    };
    for (const Case& c : cases) {
        ThemeLibrarySectionFixture f;
        f.show(c.snapshot);
        account::set_library_open(f.h.ctx, true);
        f.frames(3);
        for (const auto& label : c.shown)
            EXPECT_TRUE(f.node(label)) << c.what << ": " << label;
        for (const auto& label : c.absent)
            EXPECT_FALSE(f.node(label)) << c.what << ": " << label;
        const auto trash = f.nodes("Remove imported theme");
        // Dusk is not installed in the first two cases but still has its button, so the count
        // stays 2 and the indexes below match the rows.
        ASSERT_EQ(trash.size(), 2u) << c.what;
        // Rows in the list's order: Dusk before Ocean by name is not the
        // rule here; the library's order is kept.
        EXPECT_EQ(trash[0]->enabled, c.ocean_trash) << c.what;
        EXPECT_EQ(trash[1]->enabled, c.dusk_trash) << c.what;
    }
}

TEST(ThemeLibrarySection, TextsByLanguage) {
    struct Case {
        const char* code;
        const char* title;
        const char* applied;
    };
    // Both spellings "zh-hant" and "zh_hant" give the traditional texts, while plain "zh" gives
    // the simplified ones. An unknown code such as "xx" gets the Korean texts.
    for (const Case c : {Case{"ko", "가져온 테마 제거", "적용 중"}, Case{"en", "Remove imported theme", "Applied"},
                         Case{"zh", "移除导入的主题", "使用中"}, Case{"zh-hant", "移除匯入的主題", "使用中"},
                         Case{"zh_hant", "移除匯入的主題", "使用中"}, Case{"ja", "インポートしたテーマを削除", "適用中"},
                         Case{"xx", "가져온 테마 제거", "적용 중"}, Case{"", "가져온 테마 제거", "적용 중"}}) {
        EXPECT_EQ(theme_remove_text(c.code).title, c.title) << c.code;
        EXPECT_EQ(theme_applied_text(c.code), c.applied) << c.code;
    }
    EXPECT_EQ(theme_remove_text("ko").question, "가져온 테마를 제거할까요?");
    EXPECT_EQ(theme_remove_text("ko").explanation,
              "이 제품에 가져온 파일만 제거합니다. 적용 중이면 이전 내장 테마로 돌아갑니다. 홈페이지 보관함의 원본은 "
              "유지됩니다.");
    EXPECT_EQ(theme_remove_text("en").question, "Remove this imported theme?");
    // Every language has its own three texts.
    for (const char* code : {"cs", "da", "de", "el", "es", "fi", "fr", "hu", "id", "it", "nb", "nl", "pl", "pt", "ro",
                             "ru", "sv", "tr", "uk", "vi"}) {
        // Since an unknown code falls back to Korean, a text that differs from the Korean one
        // shows that the language was recognized.
        EXPECT_NE(theme_remove_text(code).title, theme_remove_text("ko").title) << code;
        EXPECT_NE(theme_remove_text(code).title, theme_remove_text("en").title) << code;
        EXPECT_NE(theme_applied_text(code), theme_applied_text("ko")) << code;
    }
}

}  // namespace
}  // namespace kestrune_ui_kit
