#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// One accepted entry of the maker's announcements feed, and the app's memory
// of what the user did with announcements.
namespace kestrune_ui_kit {

enum class AnnouncementLevel : std::uint8_t { Info, Update, Urgent };
enum class AnnouncementStyle : std::uint8_t { Banner, Toast, Popup, Bottom };

struct Announcement {
    std::string id;     // trimmed, 1..128 bytes, no control character
    std::string title;  // one line, never empty
    std::string body;   // cleaned, may be empty
    std::string locale = "en";
    std::optional<std::string> url{};       // an https link
    std::optional<std::string> starts_at{};  // as the feed wrote it
    std::optional<std::string> ends_at{};
    std::optional<std::string> image_url{};  // resolved
    bool image_only = false;                 // never without `image_url`
    AnnouncementLevel level = AnnouncementLevel::Info;
    AnnouncementStyle style = AnnouncementStyle::Banner;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};

// An announcement hidden for the rest of one local day ("YYYY-MM-DD").
struct SnoozeEntry {
    std::string id;
    std::string day;
    friend bool operator==(const SnoozeEntry&, const SnoozeEntry&) = default;
};

// Each collection holds at most `announcement_marks_limit` entries, oldest
// first, and an id at most once.
inline constexpr std::size_t announcement_marks_limit = 50;
struct AnnouncementMarks {
    std::deque<std::string> dismissed{};
    std::deque<std::string> read{};
    std::vector<SnoozeEntry> snoozed{};
    friend bool operator==(const AnnouncementMarks&, const AnnouncementMarks&) = default;
};

}  // namespace kestrune_ui_kit
