#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Where the release list and the product page are, and whether an address
// names a local file. `site_root` is the maker's web site: "https://", its
// host and "/", handed in by the program (and by tests, a fake service's).
namespace kestrune_update {

// `KESTRUNE_UPDATE_URL`, trimmed, when it is set and not blank; else, for a
// tag prefix such as "ssh-v", `site_root` + "api/updates/ssh"; else empty.
std::string release_list_url(std::string_view site_root, std::string_view tag_prefix);

// The address with "?lang=<code>" when the locale has a release-notes
// language and the address is the built-in one without a query.
std::string release_list_url_with_lang(std::string_view site_root, std::string_view address, std::string_view locale);

// "en_US" → "en", "zh_TW" → "zh-hant", "zh-Hant-MO" → "zh", "ko" → none.
std::optional<std::string> release_notes_language(std::string_view locale);

// `site_root` + "products/ssh" for the tag prefix "ssh-v"; `site_root` +
// "products" for a prefix that names no product.
std::string products_page_url(std::string_view site_root, std::string_view tag_prefix);

// True unless the address begins with "https://" or "http://" (any case).
bool is_local_source(std::string_view address);

// The file a local address names: a plain path as it is (trimmed), or a
// "file:" address decoded. None for a remote address, and for a path that
// holds (or a "file:" address that decodes to) a NUL byte.
std::optional<std::filesystem::path> local_source_path(std::string_view address);

// True when `KESTRUNE_CAPTURE` is "1" once trimmed: the GUI's test mode, in
// which the update flow never reaches the network.
bool update_capture_mode();

}  // namespace kestrune_update
