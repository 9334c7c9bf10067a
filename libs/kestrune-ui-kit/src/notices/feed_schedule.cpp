// When the announcements feed is fetched again.
#include "kestrune_ui_kit/notices/notices_state.hpp"

namespace kestrune_ui_kit {

bool AnnouncementFeedState::set_enabled(bool on) {
    if (on == enabled) return false;
    enabled = on;
    if (!on) {
        announcements.clear();
        succeeded = failed = in_flight = false;
        last_attempt.reset();
    }
    return true;
}

bool AnnouncementFeedState::is_due(Clock::time_point now) const {
    if (!enabled || in_flight) return false;
    if (!last_attempt) return true;
    const auto interval = failed && !succeeded ? feed_retry_interval : feed_refresh_interval;
    // A clock that went backwards counts as no time elapsed.
    const auto elapsed = now > *last_attempt ? std::chrono::duration_cast<std::chrono::seconds>(now - *last_attempt)
                                             : std::chrono::seconds(0);
    return elapsed >= interval;
}

void AnnouncementFeedState::start_attempt(Clock::time_point now) {
    in_flight = true;
    last_attempt = now;
}

bool AnnouncementFeedState::take_result(std::optional<std::vector<Announcement>> list) {
    in_flight = false;
    if (!enabled) return false;
    if (!list) {
        failed = true;
        return false;
    }
    succeeded = true;
    failed = false;
    const bool changed = *list != announcements;
    announcements = std::move(*list);
    return changed;
}

FeedStatus AnnouncementFeedState::status() const {
    if (!enabled) return FeedStatus::Off;
    if (succeeded) return FeedStatus::Loaded;
    if (failed && !in_flight) return FeedStatus::FetchFailed;
    return FeedStatus::Loading;
}

}  // namespace kestrune_ui_kit
