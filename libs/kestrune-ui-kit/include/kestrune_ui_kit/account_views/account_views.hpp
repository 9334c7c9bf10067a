#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kestrune_ui_kit/account/account_records.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "ui_toolkit/ui.hpp"

// The account pieces that run on the GUI thread every frame beside the
// account page: the sign-in approval dialog with the memory of a dismissed
// code, the toast of account errors that no view shows inline, the Escape
// order of the account overlays, and the per-run flags through which other
// screens open the account page or the library browser. They read the
// service's snapshot and post its commands; none of them waits.
namespace kestrune_ui_kit::account {

// The approval dialog ("kestrune-login-approval") while a device-code
// sign-in waits and its code was not dismissed. Closing it or Cancel
// remembers the code and posts one CancelSignIn.
void login_approval_view(ui_toolkit::Ui& ui, const WidgetTheme& palette);

// The account error toast, once per error serial: a closed toast stays
// closed until the serial changes. Codes shown inline make none.
void account_notification(ui_toolkit::Ui& ui, const std::optional<std::string>& error, std::uint64_t error_serial);

// Escape, first match wins: a theme removal awaiting confirmation, then a
// pending sign-in, then the open library browser.
void handle_account_escape(ui_toolkit::Ui& ui);

// The two above with the service's snapshot, once per frame from the app's
// frame, after the service was started.
void account_views_frame(ui_toolkit::Ui& ui);

// "kestrune-open-account": set by the screens that send the user to the
// account page, taken (read and cleared) by the settings window.
void request_open_account(ui_toolkit::Context& ctx);
bool take_open_account_request(ui_toolkit::Context& ctx);

// "kestrune-library-open": the library browser dialog is open.
bool library_open_flag(ui_toolkit::Context& ctx);
bool take_library_open_request(ui_toolkit::Context& ctx);
void set_library_open(ui_toolkit::Context& ctx, bool open);

// "kestrune-login-dismissed-code": the user code whose approval the user
// closed; cleared on the first frame without a pending sign-in.
std::optional<std::string> login_dismissed_code(ui_toolkit::Context& ctx);
void store_login_dismissed_code(ui_toolkit::Context& ctx, std::string_view code);
void store_login_dismissed_code(ui_toolkit::Context& ctx, std::string&& code);
void clear_login_dismissed_code(ui_toolkit::Context& ctx);

// "kestrune-theme-remove": a copy of the library entry whose removal waits
// for the user's confirmation (its ids name the version, its name and
// version number are shown in the question); a new one replaces it.
std::optional<LibraryItem> theme_remove_pending(ui_toolkit::Context& ctx);
void set_theme_remove_pending(ui_toolkit::Context& ctx, LibraryItem entry);
void clear_theme_remove_pending(ui_toolkit::Context& ctx);

// The toast's palette: the applied library theme's for the light or dark
// style, else the selected built-in theme's.
WidgetTheme account_toast_palette(ui_toolkit::Context& ctx, bool dark);

}  // namespace kestrune_ui_kit::account
