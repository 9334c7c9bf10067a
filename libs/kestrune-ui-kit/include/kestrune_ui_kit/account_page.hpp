#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// The settings window's account page and its two rows. They read the
// account service's snapshot and post its commands; the views of the
// library and the sign-in approval are hooks a program installs.
namespace kestrune_ui_kit::account {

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

// The account views beside the page: texts by language, the library
// section and its dialog, and the device-code approval view. Empty hooks
// show the kit's Korean texts and no library.
struct AccountViews {
    std::function<AccountText(std::string_view language)> texts{};
    // The library row's control: the "my library" button and its dialogs.
    std::function<void(ui_toolkit::Ui&, const settings::SettingsColors&)> library_section{};
    std::function<bool()> library_open{};
    // The device-code approval view, run while the library is not open.
    std::function<void(ui_toolkit::Ui&, const settings::SettingsColors&)> approval_view{};
};

// Keeps the views in the context; none removes them.
void install_account_views(ui_toolkit::Context& ctx, std::optional<AccountViews> views);
AccountText account_text(ui_toolkit::Context& ctx, std::string_view language);
// The language of the account and library views, and the stored one ("ko"
// when none was stored).
void store_account_language(ui_toolkit::Context& ctx, std::string_view language);
std::string stored_account_language(ui_toolkit::Context& ctx);

// The account row's texts from the snapshot: the user's trimmed name (or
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
