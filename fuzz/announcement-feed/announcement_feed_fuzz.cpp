// Feeds arbitrary bytes to the announcements feed reader (against a web and
// a local base address) and to the picture vetting, as the fetch job does
// with a body or a picture from the network. The first byte picks which.
// What is accepted must hold what the reader promises.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_set>

#include "kestrune_ui_kit/announcements/feed.hpp"
#include "kestrune_ui_kit/announcements/images.hpp"
#include "vorlinth_domain/text.hpp"

using namespace kestrune_ui_kit;

namespace {

void check_announcement_list(std::span<const std::uint8_t> bytes, std::string_view base) {
    const auto list = read_announcement_list(bytes, base);
    if (!list) return;
    if (list->size() > announcement_list_limit) __builtin_trap();
    std::unordered_set<std::string> ids;
    for (const Announcement& a : *list) {
        if (a.id.empty() || a.id.size() > 128 || vorlinth_domain::has_control(a.id) ||
            vorlinth_domain::trim_ws(a.id) != a.id || !ids.insert(a.id).second)
            __builtin_trap();
        if (a.title.empty() || vorlinth_domain::has_control(a.title)) __builtin_trap();
        if (a.image_only && !a.image_url) __builtin_trap();
        if (a.url && (a.url->size() <= 8 || vorlinth_domain::ascii_lower(a.url->substr(0, 8)) != "https://"))
            __builtin_trap();
        if (a.image_url && is_web_address(base) && a.image_url->find("file:") == 0) __builtin_trap();
    }
    (void)distinct_image_urls(*list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        check_announcement_list(rest, "https://feed.example/api/announcements");
        break;
    case 1:
        check_announcement_list(rest, "/srv/feeds/list.json");
        break;
    default:
        if (const auto image = decode_announcement_image(rest)) {
            if (!sniff_image_format(rest) || rest.size() > announcement_image_max_bytes) __builtin_trap();
            if (image->width < 1 || image->height < 1 || image->width > announcement_image_max_side ||
                image->height > announcement_image_max_side ||
                image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
                __builtin_trap();
        }
        break;
    }
    return 0;
}
