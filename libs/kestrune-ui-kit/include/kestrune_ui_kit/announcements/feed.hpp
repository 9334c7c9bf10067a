#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"

// Where the announcements feed comes from and how its body is read.
namespace kestrune_ui_kit {

// A list holds at most this many announcements.
inline constexpr std::size_t announcement_list_limit = 5;
inline constexpr std::string_view announcements_url_variable = "KESTRUNE_ANNOUNCEMENTS_URL";

// The environment's address (trimmed, when set, UTF-8 and not blank; it may be
// a local file), else the account service's "/api/announcements".
std::string announcements_base_url();
// The feed's locale for an interface language code: "ko", "en", "de", "es",
// "fr", "it", "pt", "ja", "zh" or "zh-hant".
std::string announcement_locale(std::string_view language);
// The base address with "product=" (lower-cased) and "locale=" appended,
// after "&" when it already has a query, else after "?".
std::string announcements_request_url_for(std::string_view base, std::string_view product, std::string_view language);
std::string announcements_request_url(std::string_view product, std::string_view language);

// The entries of a feed body, relative images resolved against `base`; none
// when the body is not a feed (not JSON, or no `announcements` array).
std::optional<std::vector<Announcement>> read_announcement_list(std::span<const std::uint8_t> bytes,
                                                                std::string_view base);
std::optional<std::vector<Announcement>> parse_announcement_feed(std::span<const std::uint8_t> bytes);

// Every image address of the list once, in order of first appearance.
std::vector<std::string> distinct_image_urls(const std::vector<Announcement>& list);

}  // namespace kestrune_ui_kit
