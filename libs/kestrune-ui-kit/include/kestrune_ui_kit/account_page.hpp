#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// The settings window's account page and its two rows. The account service
// itself (its worker, texts and library) is not part of the kit: a program
// installs one in the context, and without one the page shows a signed-out
// account and drops what its buttons post.
namespace kestrune_ui_kit::account {

struct AccountUser {
    std::string display;
};

// The account service's shared state as the page reads it each frame.
struct AccountSnapshot {
    std::optional<AccountUser> user{};
    // The sign-in outlives this run of the program.
    bool remembered = true;
    // A device-code sign-in waits for the user's approval.
    bool pending_sign_in = false;
    bool busy = false;
    // The library theme the user selected is missing or damaged.
    bool theme_missing = false;
    std::optional<std::string> error_code{};
    // The scene colour packs in the account's library, in its order.
    std::vector<std::string> scene_packs{};
};

enum class AccountCommand : std::uint8_t { SignIn, SignOut, RequestSceneLibrary };

// The account views' words (Korean here; the service gives each language's).
struct AccountText {
    std::string_view account = "계정";
    std::string_view sign_in = "로그인";
    std::string_view sign_out = "로그아웃";
    std::string_view my_library = "내 보관함";
    std::string_view refresh = "새로 고침";
    std::string_view get_theme = "가져오기";
    std::string_view apply = "적용";
    std::string_view cancel = "취소";
    std::string_view open_browser = "브라우저 열기";
    std::string_view waiting_for_approval = "승인 기다리는 중…";
    std::string_view current_run_only = "현재 실행 동안만 로그인됩니다";
    std::string_view unable_to_complete = "완료하지 못했습니다. 다시 시도하세요.";
    std::string_view request_expired = "로그인 요청이 만료되었습니다";
    std::string_view sign_in_denied = "로그인을 거절했습니다";
    std::string_view search_themes = "테마 검색";
    std::string_view no_themes = "테마가 없습니다";
};

enum class AccountErrorKind : std::uint8_t { Known, ServiceDisabled, Other };
// Which error codes have a message of their own on the page.
AccountErrorKind account_error_kind(std::string_view code);
// The message of an error code: the denial and expiry texts for theirs, the
// kit's local sign-out text for a failed revocation, else "unable to
// complete".
std::string_view account_error_text(std::string_view language, std::string_view code, const AccountText& texts);

// What the page needs of a running account service. Empty hooks behave as
// a service that has nothing to say.
struct AccountService {
    std::function<AccountSnapshot()> snapshot{};
    // Takes the service's lock, queues the command and wakes its worker.
    std::function<void(AccountCommand)> send{};
    std::function<AccountText(std::string_view language)> texts{};
    // The library row's control: the "my library" button and its dialogs.
    std::function<void(ui_toolkit::Ui&, const settings::SettingsColors&)> library_section{};
    std::function<bool()> library_open{};
    // The device-code approval view, run while the library is not open.
    std::function<void(ui_toolkit::Ui&, const settings::SettingsColors&)> approval_view{};
};

// Keeps the service in the context for the account views; none removes it.
void install_account_service(ui_toolkit::Context& ctx, std::optional<AccountService> service);
// The snapshot of the installed service, or a signed-out, idle account.
AccountSnapshot account_snapshot(ui_toolkit::Context& ctx);
// Hands the command to the installed service; dropped when there is none.
void send_account_command(ui_toolkit::Context& ctx, AccountCommand command);
AccountText account_text(ui_toolkit::Context& ctx, std::string_view language);
// The language of the account and library views, and the stored one ("ko"
// when none was stored).
void store_account_language(ui_toolkit::Context& ctx, std::string_view language);
std::string stored_account_language(ui_toolkit::Context& ctx);

// The account row's texts from the snapshot: the trimmed display text (or
// "계정" when nothing is left), the "not signed in" text without a user; the
// waiting or this-run-only note as description.
struct AccountRowTexts {
    std::string title;
    std::string description;
};
AccountRowTexts account_row_texts(const AccountSnapshot& snapshot, const AccountText& texts, std::string_view language);

// The status row with its sign-in or sign-out button.
void settings_item_account(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountSnapshot& snapshot,
                           const AccountText& texts, std::string_view language);
// "내 보관함" with the service's library section as its control.
void settings_item_library(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountText& texts);

// The whole page: the status row, the theme-missing and error notes, the
// library section, and the approval view while the library is shut.
void settings_page(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view language);

}  // namespace kestrune_ui_kit::account
