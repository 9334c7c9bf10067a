// The local pane's listing: one job at a time on the "vorlinth-io" pool,
// its result matched against the folder asked for, and a once-a-second
// look at the folder's modification time while it is shown.
#include "vorlinth_desktop/sftp/local_listing_loader.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>

#include "kestrune_ui_kit/text/text_case.hpp"
#include "vorlinth_domain/text.hpp"

namespace vorlinth_desktop {

namespace {

constexpr double kLocalListingLoadingRepaint = 0.030;
constexpr double kLocalListingIdleRepaint = 1.0;
constexpr double kLocalListingRetryRepaint = 0.100;

// Closes the folder however the listing ends.
struct LocalListingDir {
    DIR* dir = nullptr;
    explicit LocalListingDir(const std::string& folder) : dir(::opendir(folder.c_str())) {}
    ~LocalListingDir() {
        if (dir) ::closedir(dir);
    }
    LocalListingDir(const LocalListingDir&) = delete;
    LocalListingDir& operator=(const LocalListingDir&) = delete;
};

}  // namespace

std::optional<SftpEntry> local_listing_entry(const std::string& folder, const std::string& name) {
    const std::filesystem::path full = std::filesystem::path(folder) / name;
    struct stat own{};
    if (::lstat(full.c_str(), &own) != 0) return std::nullopt;
    const bool link = S_ISLNK(own.st_mode);
    bool is_dir = S_ISDIR(own.st_mode);
    if (link) {
        struct stat target{};
        is_dir = ::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    }
    std::string shown = vorlinth_domain::lossy_utf8(name);
    std::string lower = kestrune_ui_kit::lower_text(shown);
    return SftpEntry{.name = std::move(shown),
                     .path = vorlinth_domain::lossy_utf8(full.native()),
                     .sort_name = std::move(lower),
                     .size = own.st_size > 0 ? static_cast<std::uint64_t>(own.st_size) : 0,
                     .modified = own.st_mtime > 0 ? static_cast<std::int64_t>(own.st_mtime) : 0,
                     .is_dir = is_dir,
                     .hidden = name.starts_with('.'),
                     .is_file = !link && S_ISREG(own.st_mode)};
}

std::optional<std::int64_t> local_folder_modified(const std::string& folder) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

void list_local_directory(LocalListingJob job) {
    if (job.cancel->load()) return;
    LocalListing entries;
    {
        LocalListingDir dir(job.folder);
        while (dir.dir) {
            const dirent* item = ::readdir(dir.dir);
            if (!item) break;
            const std::string name(item->d_name);
            if (name == "." || name == "..") continue;
            if (job.cancel->load()) break;
            if (auto entry = local_listing_entry(job.folder, name)) entries.push_back(std::move(*entry));
        }
    }
    if (job.cancel->load()) return;
    (void)job.sender.send(std::move(entries));
}

LocalListingLoader::LocalListingLoader()
    : submit([](vorlinth_sessions::BackgroundJob job) { return vorlinth_sessions::submit_io_job(std::move(job)); }),
      now([] { return Clock::now(); }) {}

bool LocalListingLoader::poll(const std::string& folder, const RepaintAfter& repaint_after) {
    take_result(folder, repaint_after);
    watch_shown(folder, repaint_after);
    const bool moved_on = (!pending_ || pending_->path != folder) && shown_path_ != folder;
    if (moved_on || refresh_needed) start(folder, repaint_after);
    return shown_path_ == folder;
}

void LocalListingLoader::take_result(const std::string& folder, const RepaintAfter& repaint_after) {
    if (!pending_) return;
    auto result = pending_->result.try_receive();
    if (!result) {
        if (result.error() == vorlinth_sessions::ReplyMissing::NotYet)
            repaint_after(kLocalListingLoadingRepaint);
        else
            pending_.reset();
        return;
    }
    // A listing of a folder the pane has left is never shown.
    if (pending_->path == folder) {
        shown_path_ = pending_->path;
        entries_ = std::move(*result);
        ++generation_;
        last_check_ = now();
        shown_modified_ = pending_->modified;
    }
    pending_.reset();
}

void LocalListingLoader::watch_shown(const std::string& folder, const RepaintAfter& repaint_after) {
    if (shown_path_ != folder || pending_) return;
    const auto at = now();
    if (!last_check_ || at - *last_check_ >= std::chrono::seconds(1)) {
        last_check_ = at;
        const auto modified = local_folder_modified(folder);
        if (modified != shown_modified_) refresh_needed = true;
    }
    repaint_after(kLocalListingIdleRepaint);
}

void LocalListingLoader::start(const std::string& folder, const RepaintAfter& repaint_after) {
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    refresh_needed = false;
    const auto baseline = local_folder_modified(folder);
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalListing>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    LocalListingJob job{std::move(sender), folder, cancel};
    auto submitted = submit([job = std::move(job)]() mutable { list_local_directory(std::move(job)); });
    if (!submitted) {
        // Nothing is lost: the next frame asks again.
        refresh_needed = true;
        repaint_after(kLocalListingRetryRepaint);
        return;
    }
    cancel_ = std::move(cancel);
    pending_.reset();
    pending_.emplace(Pending{folder, baseline, std::move(receiver)});
    repaint_after(kLocalListingLoadingRepaint);
}

}  // namespace vorlinth_desktop
