#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kestrune_ui_kit/notices/notices_state.hpp"
#include "vorlinth_desktop/app/background_jobs.hpp"

namespace vorlinth_desktop {

// The feed body is read up to this many bytes; more is no feed (five short
// announcements fit many times over). Pictures are read one byte past their
// limit, so that a longer one shows as too long.
inline constexpr std::size_t kAnnouncementFeedMaxBytes = (1u << 20) + 1;
inline constexpr std::size_t kAnnouncementImageReadBytes = 2'097'153;
inline constexpr std::chrono::seconds kAnnouncementRequestTimeout{10};

struct AnnouncementFetchOptions {
    // The CA file the HTTPS client trusts besides the system's (tests).
    std::optional<std::filesystem::path> ca_file{};
};

// One fetch of the feed for a language code, run on the I/O pool: the
// address, the body (a local file or a GET), the list, then each distinct
// picture, vetted and decoded here so the frame only uploads it. In capture
// mode a web feed is not asked. A failed request or parse gives no list; a
// failed picture only goes missing.
kestrune_ui_kit::FetchedAnnouncements fetch_update_json(const std::string& language,
                                                        const AnnouncementFetchOptions& options = {});

using AnnouncementFetcher = std::function<kestrune_ui_kit::FetchedAnnouncements(const std::string& language)>;

// The announcement feed's fetch: idle, or running with the end on which the
// result arrives.
struct AnnouncementFetchSlot {
    std::optional<vorlinth_sessions::OneShotReceiver<kestrune_ui_kit::FetchedAnnouncements>> running;
};

// Starts one fetch of the feed in the current UI language's code on the I/O
// pool, unless one is running. A pool that refuses the job gives a result
// without a list at once, so the waiting frame still completes.
void start_announcement_fetch(AnnouncementFetchSlot& slot, std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                              AnnouncementFetcher fetch,
                              const BackgroundSubmit& submit = vorlinth_sessions::submit_io_job);

// The arrived result, which leaves the slot idle; none while it is still
// awaited (or nothing runs). A job that ended without a result counts as a
// failed fetch.
std::optional<kestrune_ui_kit::FetchedAnnouncements> take_announcement_result(AnnouncementFetchSlot& slot);

}  // namespace vorlinth_desktop
