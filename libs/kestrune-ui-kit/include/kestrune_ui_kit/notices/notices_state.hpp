#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "kestrune_ui_kit/announcements/announcement.hpp"
#include "kestrune_ui_kit/system/browser.hpp"
#include "ui_toolkit/context.hpp"

// What the desktop knows of the maker's announcements, and when the feed is
// fetched again. Everything here lives on the GUI thread.
namespace kestrune_ui_kit {

// An image of the cache: uploaded, decoded on the fetch's worker and not yet
// uploaded, or not to be tried again while the entry exists.
struct NoticeImageReady {
    ui_toolkit::TextureId texture{};
    int width = 0;
    int height = 0;
};
struct NoticeImageFetched {
    std::shared_ptr<const ui_toolkit::Image> image;
};
struct NoticeImageUnusable {};
using NoticeImage = std::variant<NoticeImageReady, NoticeImageFetched, NoticeImageUnusable>;

// What one fetch hands back: the list (none when the fetch or the parse
// failed) and the images it could get, decoded off the GUI thread.
struct FetchedAnnouncements {
    std::optional<std::vector<Announcement>> list{};
    std::vector<std::pair<std::string, std::shared_ptr<const ui_toolkit::Image>>> images{};
};

// One banner card on screen or on its way out.
struct NoticeSlot {
    std::optional<double> entered_at{};  // the GUI clock's seconds
    std::optional<double> ticked_at{};
    bool leaving = false;
    double left_at = 0;
    Announcement announcement{};
    // Seconds before it expires; infinite for urgent notices.
    double remaining = 12;
    float y = 0;
    bool hovered = false;  // the pointer was on it in the previous frame
};

// A link opened from a card whose opener has not reported yet; the action
// is recorded only when it reports success.
struct PendingLinkOpen {
    Announcement announcement{};
    std::string url{};
    AnnouncementStyle presentation = AnnouncementStyle::Banner;
    std::future<bool> opener{};
};

// What starts the opener of a link; tests put a recording one here.
using NoticeLinkOpener = std::function<browser::OpenOutcome(std::string_view)>;

struct NoticesState {
    std::vector<Announcement> announcements{};
    std::vector<NoticeSlot> banner_slots{};
    std::vector<PendingLinkOpen> pending_opens{};
    std::vector<browser::Launched> window_link_opens{};
    std::optional<std::string> fixed_day{};
    std::uint64_t id_salt = 0x6b65'7374'6e6f'7469;
    std::unordered_set<std::string> handled_ids{};
    std::unordered_map<std::string, NoticeImage> images{};
    std::unordered_map<std::string, double> first_seen{};
    std::int32_t utc_offset_minutes = 0;
    bool open_links = true;
    std::uint8_t placement_override = 255;
    // None: the kit's browser opener.
    NoticeLinkOpener link_opener{};

    // Starts the opener of a link through `link_opener`.
    browser::OpenOutcome open_link(std::string_view url) const;

    // Forgets the list, the images and what was shown; keeps the handled ids
    // and the settings of the run.
    void clear();
    // A copy of the list; images no entry names any more are dropped.
    void set_announcements(const std::vector<Announcement>& list);
    // Each entry's image becomes the fetched one, or unusable when the fetch
    // did not bring it; uploaded images stay.
    void apply_images(const std::vector<std::pair<std::string, std::shared_ptr<const ui_toolkit::Image>>>& images);
};

// Removes every cache entry whose address is not in `keep`.
void prune_notice_images(std::unordered_map<std::string, NoticeImage>& images,
                         const std::unordered_set<std::string>& keep);

enum class FeedStatus : std::uint8_t { Off, Loading, FetchFailed, Loaded };

// After switching on, a failing feed is retried every 5 minutes until it
// works once; afterwards the feed is fetched once a day.
inline constexpr std::chrono::seconds feed_retry_interval{300};
inline constexpr std::chrono::seconds feed_refresh_interval{86'400};

struct AnnouncementFeedState {
    using Clock = std::chrono::steady_clock;
    std::vector<Announcement> announcements{};
    std::optional<Clock::time_point> last_attempt{};
    bool enabled = false;
    bool succeeded = false;
    bool failed = false;
    bool in_flight = false;

    // Whether the switch changed; switching off forgets the list and flags.
    bool set_enabled(bool on);
    bool is_due(Clock::time_point now) const;
    // Marks a fetch as started now.
    void start_attempt(Clock::time_point now);
    // Whether the list changed; a result while off is dropped.
    bool take_result(std::optional<std::vector<Announcement>> list);
    FeedStatus status() const;
};

// Appends every listed id not yet read; whether anything changed.
bool mark_ids_seen(const std::vector<Announcement>& list, std::deque<std::string>& read);

struct UnreadNotices {
    std::size_t count = 0;
    bool urgent = false;
    friend bool operator==(const UnreadNotices&, const UnreadNotices&) = default;
};
// The announcements neither read nor dismissed, and whether one is urgent.
UnreadNotices unread_notice_summary(const std::vector<Announcement>& list, const std::deque<std::string>& read,
                                    const std::deque<std::string>& dismissed);

}  // namespace kestrune_ui_kit
