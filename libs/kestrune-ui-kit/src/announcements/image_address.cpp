// Where an announcement's image reference points, and reading local feeds.
#include <iterator>

#include "feed_text.hpp"
#include "kestrune_ui_kit/announcements/images.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_ui_kit {

bool is_web_address(std::string_view address) {
    const std::string_view t = vorlinth_domain::trim_ws(address);
    return starts_with_ascii_nocase(t, "https://") || starts_with_ascii_nocase(t, "http://");
}

namespace {

int image_address_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text's second character is ":" (a drive letter and its colon).
bool image_address_has_drive(std::string_view text) {
    if (text.empty()) return false;
    const std::size_t first = vorlinth_domain::next_utf8(text, 0).length;
    return first < text.size() && text[first] == ':';
}

// The folder part of a path written with either separator; empty without one.
std::string_view image_address_parent(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut);
}

std::optional<std::string> local_feed_image(std::string_view reference, std::string_view base) {
    const auto feed = local_file_path(base);
    if (!feed) return std::nullopt;
    const std::string feed_text = feed->string();
    const std::string_view parent = image_address_parent(feed_text);
    // A feed path without a folder would put its pictures at the root.
    if (parent.empty()) return std::nullopt;
    std::string_view image = reference.substr(0, reference.find('?'));
    image.remove_prefix(std::min(image.find_first_not_of('/'), image.size()));
    std::string joined = std::string(parent) + "/" + std::string(image);
    for (char& c : joined)
        if (c == '\\') c = '/';
    const std::size_t start = joined.find_first_not_of('/');
    return "file:///" + (start == std::string::npos ? std::string() : joined.substr(start));
}

std::optional<std::string> web_feed_image(std::string_view reference, std::string_view base) {
    const std::string_view b = vorlinth_domain::trim_ws(base);
    if (!starts_with_ascii_nocase(b, "https://")) return std::nullopt;
    const std::string_view rest = b.substr(8);
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty()) return std::nullopt;
    return "https://" + std::string(host) + std::string(reference);
}

}  // namespace

std::optional<std::string> resolve_announcement_image(std::string_view reference, std::string_view base) {
    const std::string_view t = vorlinth_domain::trim_ws(reference);
    if (t.empty() || has_space_or_control(t)) return std::nullopt;
    if (starts_with_ascii_nocase(t, "https://")) return announcement_link(t);
    const bool local_feed = !is_web_address(base);
    if (starts_with_ascii_nocase(t, "file:")) return local_feed ? std::optional<std::string>(t) : std::nullopt;
    if (t.starts_with('/') && !t.starts_with("//"))
        return local_feed ? local_feed_image(t, base) : web_feed_image(t, base);
    return std::nullopt;
}

std::optional<std::filesystem::path> local_file_path(std::string_view reference) {
    if (is_web_address(reference)) return std::nullopt;
    std::string_view t = vorlinth_domain::trim_ws(reference);
    t = t.substr(0, t.find('?'));
    if (!starts_with_ascii_nocase(t, "file:")) {
        if (t.empty()) return std::nullopt;
        return std::filesystem::path(std::string(t));
    }
    t.remove_prefix(5);
    t.remove_prefix(std::min(t.find_first_not_of('/'), t.size()));
    std::string bytes;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 2 < t.size()) {
            const int hi = image_address_hex(t[i + 1]), lo = image_address_hex(t[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        bytes += t[i];
    }
    std::string text = vorlinth_domain::lossy_utf8(bytes);
    if (!image_address_has_drive(text)) text.insert(text.begin(), '/');
    return std::filesystem::path(text);
}

std::optional<std::vector<std::uint8_t>> read_local_file_up_to(std::string_view reference, std::size_t limit) {
    const auto path = local_file_path(reference);
    if (!path) return std::nullopt;
    // A pipe or a device would keep the reader waiting or never end.
    const auto bytes = vorlinth_domain::read_regular_file(*path, limit);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace kestrune_ui_kit
