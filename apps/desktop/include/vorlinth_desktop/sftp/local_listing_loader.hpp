#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vorlinth_desktop/sftp/sftp_file_list.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_sessions/background_pool.hpp"
#include "vorlinth_sessions/oneshot.hpp"

// The local pane's folder, read off the GUI thread on the "vorlinth-io"
// pool and read again when the folder's modification time moves.
namespace vorlinth_desktop {

using LocalListing = std::vector<SftpEntry>;

// What one listing job holds: it sends at most one listing.
struct LocalListingJob {
    vorlinth_sessions::OneShotSender<LocalListing> sender;
    std::string folder;
    std::shared_ptr<std::atomic<bool>> cancel;
};

// The job's body on a pool worker. A folder that cannot be opened lists
// empty; items that cannot be read are left out; nothing is sent once the
// job was cancelled.
void list_local_directory(LocalListingJob job);

// One item of a folder as the local pane shows it; none when the item
// cannot be read. Hidden is a leading dot; a link is a folder when its
// target is one and never a regular file.
std::optional<SftpEntry> local_listing_entry(const std::string& folder, const std::string& name);

// A folder's modification time in nanoseconds; none when it cannot be read.
std::optional<std::int64_t> local_folder_modified(const std::string& folder);

class LocalListingLoader {
public:
    using Clock = std::chrono::steady_clock;
    using Submit = std::function<std::expected<void, vorlinth_domain::IoError>(vorlinth_sessions::BackgroundJob)>;
    using Now = std::function<Clock::time_point()>;
    using RepaintAfter = std::function<void(double seconds)>;

    // Jobs go to the process's "vorlinth-io" pool (two threads, started on
    // first use) and time is the steady clock, unless a test replaces them.
    LocalListingLoader();

    // Once per frame with the folder the pane wants. True when the shown
    // listing is that folder's.
    bool poll(const std::string& folder, const RepaintAfter& repaint_after);

    const std::optional<std::string>& shown_path() const { return shown_path_; }
    const LocalListing& entries() const { return entries_; }
    // Rises each time a listing is taken.
    std::uint64_t generation() const { return generation_; }
    bool loading() const { return pending_.has_value(); }

    // Set by a refresh, a finished transfer, a made folder or a refused
    // submission: the next poll lists the folder again.
    bool refresh_needed = false;
    Submit submit;
    Now now;

private:
    struct Pending {
        std::string path;
        std::optional<std::int64_t> modified;
        vorlinth_sessions::OneShotReceiver<LocalListing> result;
    };
    void take_result(const std::string& folder, const RepaintAfter& repaint_after);
    void watch_shown(const std::string& folder, const RepaintAfter& repaint_after);
    void start(const std::string& folder, const RepaintAfter& repaint_after);

    std::optional<Clock::time_point> last_check_{};
    std::shared_ptr<std::atomic<bool>> cancel_{};
    std::optional<std::string> shown_path_{};
    LocalListing entries_{};
    std::optional<std::int64_t> shown_modified_{};
    std::optional<Pending> pending_{};
    std::uint64_t generation_ = 0;
};

}  // namespace vorlinth_desktop
