#include "kestrune_update/release_source.hpp"

#include <array>
#include <cstdlib>

#include "tag_prefix.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace detail {

std::optional<std::string_view> release_name_of(std::string_view tag_prefix) {
    if (tag_prefix.size() <= 2 || !tag_prefix.ends_with("-v")) return std::nullopt;
    const std::string_view name = tag_prefix.substr(0, tag_prefix.size() - 2);
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    return name;
}

bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (vorlinth_domain::ascii_lower(text[i]) != prefix[i]) return false;
    return true;
}

}  // namespace detail

namespace {

// The variable's value when it is set and valid UTF-8.
std::optional<std::string_view> source_env_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    const std::string_view text(value);
    if (!vorlinth_domain::is_valid_utf8(text)) return std::nullopt;
    return text;
}

std::string updates_base_of(std::string_view site_root) {
    return std::string(site_root) + "api/updates/";
}

int hex_value_of(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string release_list_url(std::string_view site_root, std::string_view tag_prefix) {
    if (const auto set = source_env_text("KESTRUNE_UPDATE_URL")) {
        const std::string_view trimmed = vorlinth_domain::trim_ws(*set);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    if (const auto name = detail::release_name_of(tag_prefix)) return updates_base_of(site_root) + std::string(*name);
    return {};
}

std::optional<std::string> release_notes_language(std::string_view locale) {
    std::string code = vorlinth_domain::ascii_lower(vorlinth_domain::trim_ws(locale));
    for (char& c : code)
        if (c == '_') c = '-';
    static constexpr std::array<std::string_view, 6> kTraditional = {"zh-tw",   "zh-hk",      "zh-mo",
                                                                     "zh-hant", "zh-hant-tw", "zh-hant-hk"};
    static constexpr std::array<std::string_view, 4> kSimplified = {"zh-cn", "zh-sg", "zh-hans", "zh-hans-cn"};
    for (std::string_view whole : kTraditional)
        if (code == whole) return "zh-hant";
    for (std::string_view whole : kSimplified)
        if (code == whole) return "zh";
    const std::string_view primary = std::string_view(code).substr(0, code.find('-'));
    static constexpr std::array<std::string_view, 8> kOwn = {"en", "de", "es", "fr", "it", "pt", "ja", "zh"};
    for (std::string_view own : kOwn)
        if (primary == own) return std::string(own);
    return std::nullopt;
}

std::string release_list_url_with_lang(std::string_view site_root, std::string_view address, std::string_view locale) {
    const auto code = release_notes_language(locale);
    if (code && address.starts_with(updates_base_of(site_root)) && address.find('?') == std::string_view::npos)
        return std::string(address) + "?lang=" + *code;
    return std::string(address);
}

std::string products_page_url(std::string_view site_root, std::string_view tag_prefix) {
    if (const auto name = detail::release_name_of(tag_prefix))
        return std::string(site_root) + "products/" + std::string(*name);
    return std::string(site_root) + "products";
}

bool is_local_source(std::string_view address) {
    return !detail::starts_with_ascii_ci(address, "https://") && !detail::starts_with_ascii_ci(address, "http://");
}

std::optional<std::filesystem::path> local_source_path(std::string_view address) {
    if (!is_local_source(address)) return std::nullopt;
    const std::string_view trimmed = vorlinth_domain::trim_ws(address);
    // A NUL would end the path early at the system call: another file than
    // the one the address spells.
    if (!detail::starts_with_ascii_ci(trimmed, "file:")) {
        if (trimmed.find('\0') != std::string_view::npos) return std::nullopt;
        return std::filesystem::path(std::string(trimmed));
    }
    std::string_view rest = trimmed.substr(5);
    while (rest.starts_with('/'))
        rest.remove_prefix(1);
    std::string bytes;
    bytes.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size()) {
            const int high = hex_value_of(rest[i + 1]);
            const int low = hex_value_of(rest[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(rest[i]);
    }
    if (bytes.find('\0') != std::string::npos) return std::nullopt;
    const std::string text = vorlinth_domain::lossy_utf8(bytes);
    // A drive letter ("C:/…") is a path already; anything else is absolute.
    const std::size_t second = text.empty() ? 0 : vorlinth_domain::next_utf8(text, 0).length;
    if (second < text.size() && text[second] == ':') return std::filesystem::path(text);
    return std::filesystem::path("/" + text);
}

bool update_capture_mode() {
    const auto set = source_env_text("KESTRUNE_CAPTURE");
    return set && vorlinth_domain::trim_ws(*set) == "1";
}

}  // namespace kestrune_update
