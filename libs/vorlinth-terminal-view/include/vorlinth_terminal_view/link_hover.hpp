#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_i18n/languages.hpp"

namespace vorlinth_terminal_view {

// The tooltip over a URL under the pointer (Ctrl held): the URL, then how
// to open it and how to type it.
std::string url_link_tooltip(vorlinth_i18n::UiLanguage language, std::string_view url);

// The tooltip over a run of underlined cells, which can only be typed.
std::string underlined_run_tooltip(vorlinth_i18n::UiLanguage language);

enum class LinkClick : std::uint8_t { OpenUrl, TypeText };

// Ctrl+click opens a URL and Ctrl+Shift+click types it; an underlined run is
// typed either way.
LinkClick link_click(bool is_url, bool shift);

}  // namespace vorlinth_terminal_view
