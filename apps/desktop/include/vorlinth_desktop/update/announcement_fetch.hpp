#pragma once

#include <memory>
#include <optional>

#include "vorlinth_desktop/app/background_jobs.hpp"

namespace vorlinth_desktop {

// The announcement feed's fetch: idle, or running with the end on which the
// request's result arrives.
struct AnnouncementFetchSlot {
    std::optional<vorlinth_sessions::OneShotReceiver<JsonFetchResult>> running;
};

// Starts one fetch of the feed in the current UI language's code on the I/O
// pool, unless one is running. A pool that refuses the job gives an empty
// result (no announcements) at once, so the waiting frame still completes.
void start_announcement_fetch(AnnouncementFetchSlot& slot, std::shared_ptr<vorlinth_sessions::GuiContext> gui,
                              JsonFetcher fetch, const BackgroundSubmit& submit = vorlinth_sessions::submit_io_job);

// The arrived result, which leaves the slot idle; none while it is still
// awaited (or nothing runs). A request that ended without a result counts
// as an error.
std::optional<JsonFetchResult> take_announcement_result(AnnouncementFetchSlot& slot);

}  // namespace vorlinth_desktop
