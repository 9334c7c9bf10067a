/*
 * Fixes the wording behind the account screens: which table a language code picks, that all 25
 * languages have their texts, and how an error code becomes a kind and a sentence. Everything is
 * checked by plain calls, with no window or service. Lookups compare exactly and fall back instead
 * of failing: an unknown language gives Korean, an unknown error code the general failure text.
 * The storage error also depends on the environment, because its sentence contains the path of the
 * account file.
 */
#include "kestrune_ui_kit/account_views/account_texts.hpp"

#include <gtest/gtest.h>

#include "kestrune_ui_kit/account_views/kit_texts.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace kestrune_ui_kit::account {
namespace {

TEST(AccountTexts, LanguageCodesChooseTheirTableAndEverythingElseKorean) {
    // An underscore may stand for the hyphen, but case is not folded and a region is not cut off:
    // "zh_hant" finds its table, while "zh-Hant" and "en-US" end up Korean. A mere prefix such as
    // "e" finds nothing either.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"en", "Sign in"},    {"EN", "로그인"},      {"en_US", "로그인"},  {"en-US", "로그인"},
        {"zh-hant", "登入"},  {"zh_hant", "登入"},   {"zh-Hant", "로그인"}, {"zh", "登录"},
        {"", "로그인"},       {"ko", "로그인"},      {"de", "Anmelden"},   {"pt", "Entrar"},
        {"nb", "Logg inn"},   {"el", "Σύνδεση"},     {"id", "Masuk"},      {"e", "로그인"},
    };
    for (const auto& [code, sign_in] : cases)
        EXPECT_EQ(account_text(code).sign_in, sign_in) << code;
    // The three tables follow the same rule.
    EXPECT_EQ(library_text("zh-hant").network_failed, "網路連線失敗。");
    EXPECT_EQ(library_view_mode_text("zh_hant").grid_view, "格狀檢視");
    EXPECT_EQ(library_view_mode_text("EN").grid_view, "격자 보기");
    EXPECT_EQ(library_view_mode_text("pt").grid_view, "Vista de grelha");
    EXPECT_EQ(account_text("de").get_theme, "Design laden");
    EXPECT_EQ(account_text("de").search_themes, "Designs suchen");
}

TEST(AccountTexts, EveryLanguageHasEveryTextAndTheTypographicMarks) {
    constexpr std::string_view codes[] = {"ko", "en", "ja", "zh", "de", "es", "fr", "it", "pt",
                                          "ru", "zh-hant", "nl", "pl", "uk", "tr", "cs", "sv", "da",
                                          "nb", "fi", "hu", "ro", "el", "vi", "id"};
    // A language added to the tables is checked only once its code is in this list.
    for (const std::string_view code : codes) {
        const AccountTexts a = account_text(code);
        const LibraryTexts l = library_text(code);
        const ViewModeTexts v = library_view_mode_text(code);
        // The fields are listed by hand, 16 account, 5 library and 2 view mode texts, so a new
        // field has to be added here as well.
        for (const std::string_view text :
             {a.account, a.sign_in, a.sign_out, a.my_library, a.refresh, a.get_theme, a.apply, a.cancel,
              a.open_browser, a.waiting_for_approval, a.session_only, a.unable_to_complete, a.request_expired,
              a.sign_in_denied, a.search_themes, a.no_themes, l.sign_in_not_enabled, l.network_failed,
              l.check_configuration, l.invalid_response, l.sign_in_for_themes, v.list_view, v.grid_view})
            EXPECT_FALSE(text.empty()) << code;
        // A language of its own, not Korean's row.
        if (code != "ko") {
            // A code without a row would pass the check for empty texts, because the Korean
            // fallback is complete. This comparison is what catches it.
            EXPECT_NE(a.sign_in, account_text("ko").sign_in) << code;
        }
        // The ellipsis has to be the single character; three full stops fail the next check.
        EXPECT_TRUE(a.waiting_for_approval.ends_with("…")) << code;
        EXPECT_EQ(a.waiting_for_approval.find("..."), std::string_view::npos) << code;
    }
    // The escapes name the curly apostrophe and the ellipsis by code point, so that a plain
    // look-alike in the source cannot slip through.
    EXPECT_EQ(library_text("en").check_configuration, "Check the website\u2019s desktop authentication configuration.");
    const AccountTexts en = account_text("en");
    EXPECT_EQ(en.session_only, "Signed in for this session only");
    EXPECT_EQ(en.waiting_for_approval, "Waiting for approval\u2026");
    EXPECT_EQ(account_text("ko").no_themes, "테마가 없습니다");
}

TEST(AccountTexts, ErrorCodesAreShownInlineAsAWarningOrAsAnError) {
    struct Case {
        std::string_view code;
        AccountErrorKind kind;
        std::string en;
    };
    // The expected text for a pending revocation is read from the settings table, so both places
    // must keep using the same sentence.
    const Case cases[] = {
        {"denied", AccountErrorKind::Inline, "Sign-in denied"},
        {"network", AccountErrorKind::Inline, "Network connection failed."},
        {"expired", AccountErrorKind::Inline, "Request expired"},
        {"invalid_response", AccountErrorKind::Inline, "Invalid authentication server response."},
        {"client_configuration", AccountErrorKind::Inline,
         "Check the website\u2019s desktop authentication configuration."},
        {"revocation_pending", AccountErrorKind::Inline, std::string(settings_text("en").signed_out_locally)},
        {"service_disabled", AccountErrorKind::Warning, "Desktop sign-in is not enabled on the website."},
        {"worker", AccountErrorKind::Error, "Unable to complete. Try again."},
        {"", AccountErrorKind::Error, "Unable to complete. Try again."},
        // Compared exactly: neither a longer code nor another case is known.
        {"denied ", AccountErrorKind::Error, "Unable to complete. Try again."},
        {"Network", AccountErrorKind::Error, "Unable to complete. Try again."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(account_error_kind(c.code), c.kind) << c.code;
        EXPECT_EQ(account_error_text("en", c.code), c.en) << c.code;
    }
    // The numeric values are fixed too: reordering the enumerators or inserting one must not shift
    // them.
    EXPECT_EQ(static_cast<int>(AccountErrorKind::Warning), 2);
    EXPECT_EQ(static_cast<int>(AccountErrorKind::Error), 3);
    EXPECT_EQ(static_cast<int>(AccountErrorKind::Inline), 255);
    EXPECT_EQ(account_error_text("ko", "denied"), "로그인을 거절했습니다");
    // The storage code has a sentence of its own but is still of the general error kind.
    EXPECT_EQ(account_error_kind("storage"), AccountErrorKind::Error);
    // The language rule holds here as well: "en-US" gives the Korean sentence.
    EXPECT_EQ(account_error_text("en-US", "worker"), "완료하지 못했습니다. 다시 시도하세요.");
}

// "storage" (the account file could not be read or written, as a damaged
// account.json cannot) names the file and the way past it: "try again"
// would never help there.
TEST(AccountTexts, TheAccountFilesFailureNamesTheFile) {
    // Declared before the variable's guard and so destroyed after it: the environment stops
    // pointing into the directory before the directory goes.
    test_support::TempDir dir{"kit-account-texts"};
    const test_support::ScopedEnv store{"KESTRUNE_THEME_STORE", (dir / "prefs" / "color-themes.json").string()};
    // The account file is expected beside the theme store, so moving the store moves it too. The
    // test writes neither file; the sentence needs just the path.
    const std::string file = (dir / "prefs" / "account.json").string();
    EXPECT_EQ(account_error_text("en", "storage"),
              "Could not read or write the account file " + file + ". If it is damaged, delete it and sign in again.");
    EXPECT_EQ(account_error_text("ko", "storage"),
              "계정 파일 " + file + "을(를) 읽거나 쓰지 못했습니다. 손상되었다면 지운 뒤 다시 로그인하세요.");
    // The other 23 languages; English and Korean are compared word for word above.
    for (const char* language : {"ja", "zh", "de", "es", "fr", "it", "pt", "ru", "zh-hant", "nl", "pl", "uk",
                                 "tr", "cs", "sv", "da", "nb", "fi", "hu", "ro", "el",      "vi", "id"}) {
        const std::string text = account_error_text(language, "storage");
        EXPECT_NE(text.find(file), std::string::npos) << language << ": " << text;
        // The path alone would not show a missing translation, since the Korean fallback contains
        // it as well.
        EXPECT_NE(text, account_error_text("ko", "storage")) << language << " has its own words";
    }
}

}  // namespace
}  // namespace kestrune_ui_kit::account
