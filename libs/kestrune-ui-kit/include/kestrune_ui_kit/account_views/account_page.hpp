#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/account/account_service.hpp"
#include "kestrune_ui_kit/account_views/account_texts.hpp"
#include "kestrune_ui_kit/settings/settings_blocks.hpp"
#include "ui_toolkit/ui.hpp"

// The settings window's account page and its two rows. They read the
// account service's snapshot and post its commands; the views of the
// library and the sign-in approval are hooks a program installs.
namespace kestrune_ui_kit::account {

// The account views beside the page: the colour-theme library section that
// the library row shows (the program's). Without it the row's button is
// disabled.
struct AccountViews {
    // The library row's control: the "my library" button and its dialogs.
    std::function<void(ui_toolkit::Ui&, const settings::SettingsColors&)> library_section{};
};

// Keeps the views in the context; none removes them.
void install_account_views(ui_toolkit::Context& ctx, std::optional<AccountViews> views);
// The language of the account and library views for this run
// ("kestrune-account-language"); none until the settings window stored one
// (the views then speak Korean).
void store_account_language(ui_toolkit::Context& ctx, std::string_view language);
void set_account_language(ui_toolkit::Context& ctx, std::string_view language);
std::optional<std::string> account_language(ui_toolkit::Context& ctx);

// The account row's texts from the snapshot: the user's trimmed name (or
// the `account` text when nothing is left), the "not signed in" text without a user; the
// waiting or this-run-only note as description.
struct AccountRowTexts {
    std::string title;
    std::string description;
};
AccountRowTexts account_row_texts(const AccountSnapshot& snapshot, const AccountTexts& texts, std::string_view language);

// The status row with its sign-in or sign-out button.
void settings_item_account(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountSnapshot& snapshot,
                           const AccountTexts& texts, std::string_view language);
// "내 보관함" with the service's library section as its control.
void settings_item_library(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, const AccountTexts& texts);

// The whole page: the status row, the theme-missing and error notes, the
// library section, and the sign-in approval dialog while the library
// browser is shut.
void settings_page(ui_toolkit::Ui& ui, const settings::SettingsColors& colors, std::string_view language);

}  // namespace kestrune_ui_kit::account
