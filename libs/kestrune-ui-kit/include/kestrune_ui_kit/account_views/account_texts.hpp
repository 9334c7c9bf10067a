#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The words of the account views, the library browser and the account
// toasts, in the program's 25 languages. They are the kit's own tables,
// chosen by the language code the settings window hands over (the kit's
// language rule: "zh_hant" or "zh-hant", a two-letter code it knows, else
// Korean), not the program's Korean-keyed translations.
namespace kestrune_ui_kit::account {

struct AccountTexts {
    std::string_view account;
    std::string_view sign_in;
    std::string_view sign_out;
    std::string_view my_library;
    std::string_view refresh;
    std::string_view get_theme;
    std::string_view apply;
    std::string_view cancel;
    std::string_view open_browser;
    std::string_view waiting_for_approval;
    std::string_view session_only;
    std::string_view unable_to_complete;
    std::string_view request_expired;
    std::string_view sign_in_denied;
    std::string_view search_themes;
    std::string_view no_themes;
};

struct LibraryTexts {
    std::string_view sign_in_not_enabled;
    std::string_view network_failed;
    std::string_view check_configuration;
    std::string_view invalid_response;
    std::string_view sign_in_for_themes;
};

struct ViewModeTexts {
    std::string_view list_view;
    std::string_view grid_view;
};

AccountTexts account_text(std::string_view language);
LibraryTexts library_text(std::string_view language);
ViewModeTexts library_view_mode_text(std::string_view language);

// How a view presents an account error code: inline under its controls,
// or as a toast of the kit's warning or error level.
enum class AccountErrorKind : std::uint8_t { Warning = 2, Error = 3, Inline = 255 };

// Inline for "denied", "network", "expired", "invalid_response",
// "client_configuration" and "revocation_pending"; a warning for
// "service_disabled"; an error for any other code. Compared exactly.
AccountErrorKind account_error_kind(std::string_view code);
// The message of an error code in the language; "unable to complete" for a
// code without one of its own. "storage" names the account file, which
// could not be read or written, and says how to get past a damaged one.
std::string account_error_text(std::string_view language, std::string_view code);

}  // namespace kestrune_ui_kit::account
