// Reading the feed body: each entry checked field by field, a bad entry
// skipped, a bad optional field dropped.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "feed_text.hpp"
#include "kestrune_ui_kit/announcements/feed.hpp"
#include "kestrune_ui_kit/announcements/images.hpp"
#include "text/ascii.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_ui_kit {

namespace {

const nlohmann::json* feed_list_field(const nlohmann::json& entry, const char* key) {
    const auto it = entry.find(key);
    return it == entry.end() ? nullptr : &*it;
}

std::optional<std::string> feed_list_string(const nlohmann::json& entry, const char* key) {
    const nlohmann::json* v = feed_list_field(entry, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<AnnouncementLevel> feed_list_level(std::string_view text) {
    const std::string level = ascii_lower(vorlinth_domain::trim_ws(text));
    if (level == "info") return AnnouncementLevel::Info;
    if (level == "update") return AnnouncementLevel::Update;
    if (level == "urgent") return AnnouncementLevel::Urgent;
    return std::nullopt;
}

AnnouncementStyle feed_list_style(std::string_view text) {
    const std::string style = ascii_lower(vorlinth_domain::trim_ws(text));
    if (style == "toast") return AnnouncementStyle::Toast;
    if (style == "popup") return AnnouncementStyle::Popup;
    if (style == "bottom") return AnnouncementStyle::Bottom;
    return AnnouncementStyle::Banner;
}

std::optional<Announcement> feed_list_entry(const nlohmann::json& entry, std::string_view base) {
    if (!entry.is_object()) return std::nullopt;
    Announcement a;
    const auto id = feed_list_string(entry, "id");
    if (!id) return std::nullopt;
    a.id = std::string(vorlinth_domain::trim_ws(*id));
    if (a.id.empty() || a.id.size() > 128 || vorlinth_domain::has_control(a.id)) return std::nullopt;

    const auto level_text = feed_list_string(entry, "level");
    const auto level = level_text ? feed_list_level(*level_text) : std::nullopt;
    if (!level) return std::nullopt;
    a.level = *level;

    const auto title = feed_list_string(entry, "title");
    if (!title) return std::nullopt;
    a.title = clean_announcement_title(*title);
    if (a.title.empty()) return std::nullopt;

    if (const nlohmann::json* body = feed_list_field(entry, "body"); body && !body->is_null()) {
        if (!body->is_string()) return std::nullopt;
        a.body = clean_announcement_body(body->get_ref<const std::string&>());
    }
    if (const auto url = feed_list_string(entry, "url")) a.url = announcement_link(*url);
    if (const auto locale = feed_list_string(entry, "locale")) {
        const std::string_view t = vorlinth_domain::trim_ws(*locale);
        if (!t.empty()) a.locale = std::string(t);
    }
    if (const auto image = feed_list_string(entry, "imageUrl")) a.image_url = resolve_announcement_image(*image, base);
    if (a.image_url) {
        const nlohmann::json* only = feed_list_field(entry, "imageOnly");
        a.image_only = only && only->is_boolean() && only->get<bool>();
    }
    a.starts_at = feed_list_string(entry, "startsAt");
    a.ends_at = feed_list_string(entry, "endsAt");
    if (const auto style = feed_list_string(entry, "style")) a.style = feed_list_style(*style);
    return a;
}

}  // namespace

std::optional<std::vector<Announcement>> read_announcement_list(std::span<const std::uint8_t> bytes,
                                                                std::string_view base) {
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto entries = doc.find("announcements");
    if (entries == doc.end() || !entries->is_array()) return std::nullopt;
    std::vector<Announcement> list;
    for (const nlohmann::json& entry : *entries) {
        if (list.size() >= announcement_list_limit) break;
        auto a = feed_list_entry(entry, base);
        if (!a) continue;
        if (std::ranges::any_of(list, [&](const Announcement& b) { return b.id == a->id; })) continue;
        list.push_back(std::move(*a));
    }
    return list;
}

std::optional<std::vector<Announcement>> parse_announcement_feed(std::span<const std::uint8_t> bytes) {
    return read_announcement_list(bytes, announcements_base_url());
}

std::vector<std::string> distinct_image_urls(const std::vector<Announcement>& list) {
    std::vector<std::string> out;
    for (const Announcement& a : list)
        if (a.image_url && std::ranges::find(out, *a.image_url) == out.end()) out.push_back(*a.image_url);
    return out;
}

}  // namespace kestrune_ui_kit
