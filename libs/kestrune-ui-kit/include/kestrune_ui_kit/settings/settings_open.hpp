#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/settings/settings_body.hpp"
#include "kestrune_ui_kit/settings/settings_title_bar.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"

namespace kestrune_ui_kit::settings {

// What the window needs of the account service. The kit has no account
// service yet: every hook may stay empty, which behaves as a service that
// never asks for the account page and never has a sign-in running.
struct AccountHooks {
    // The account page's title in a language (its navigation label).
    std::function<std::string(std::string_view language)> title;
    std::function<void(std::string_view language)> set_language;
    // True once when the app asked to open the account page.
    std::function<bool(ui_toolkit::Ui&)> take_open_request;
    std::function<bool()> sign_in_in_progress;
    std::function<void()> abandon_sign_in;
};

// The caller's description of the window, given every frame.
struct WindowDescription {
    ui_toolkit::Id id{};
    TitleBarTexts texts{};
    IconCallback close_icon{};
    std::vector<NavPage> pages;
    // The page the caller believes is selected.
    std::size_t selected = 0;
    // With a language code the window has an account page, the last entry.
    std::optional<std::string> language;
    std::optional<ui_toolkit::Id> page_memory_id;
    std::string grip_label;
    bool centred = true;
    bool recentre = false;
    AccountHooks account;
};

struct OpenOutcome {
    std::optional<std::size_t> page_request;
    bool closed = false;
    ui_toolkit::Id close_id{};
};

inline constexpr ui_toolkit::Vec2 smallest_size{614, 380};

// The id of the flag that keeps the account page selected.
ui_toolkit::Id account_page_flag_id(ui_toolkit::Id window_id);
// The page shown: the account page while its flag is set, else the caller's
// index capped at its last page.
std::size_t choose_page(std::size_t caller_pages, bool has_account_page, bool account_flag, std::size_t selected);

// Shows the settings window for one frame. `body` carries the caller's page
// content, colours, search texts and footer inputs; the window fills in the
// pages, the selection and the account page, and the body's outputs are in
// `body` afterwards.
OpenOutcome open(ui_toolkit::Ui& ui, const WindowDescription& description, BodyState& body,
                 const WidgetTheme& theme);

}  // namespace kestrune_ui_kit::settings
