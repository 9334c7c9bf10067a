#include "kestrune_update/update_jobs.hpp"

#include <unistd.h>

#include "kestrune_update/release_list.hpp"

namespace kestrune_update {

namespace {

void deliver_worker_message(WorkerSender& sender, WorkerMessage message,
                            const std::shared_ptr<RepaintNotifier>& repaint) {
    sender.send(std::move(message));
    if (repaint) repaint->wake();
}

}  // namespace

UpdateResult<std::optional<ReleaseInfo>> check_for_release(const CheckJob& job) {
    auto bytes = fetch_release_list(job.address, *job.web, job.local_only);
    if (!bytes) return std::unexpected(std::move(bytes).error());
    auto chosen = choose_latest_release(*bytes, job.tag_prefix, job.site_root);
    if (!chosen || !*chosen) return chosen;
    const ReleaseVersion current = parse_release_version(job.current_version).value_or(ReleaseVersion{});
    if (!((*chosen)->version > current)) return std::optional<ReleaseInfo>();
    return chosen;
}

void run_check_job(CheckJob job, WorkerSender sender, std::shared_ptr<RepaintNotifier> repaint) {
    deliver_worker_message(sender, CheckFinished{check_for_release(job)}, repaint);
}

UpdateResult<DownloadedRelease> download_release(const DownloadJob& job) {
    const AssetDownload& download = job.download;
    if (job.signature_required && !job.verifier) {
        // Nothing is fetched, and a file left by an earlier run goes too:
        // without the check it must not be installed.
        if (is_safe_asset_name(download.asset.name))
            (void)::unlink((download.updates_folder / download.asset.name).c_str());
        return std::unexpected(UpdateError::signature_rejected("no release signature check"));
    }
    const auto progress = [counter = job.downloaded](std::uint64_t bytes) {
        if (counter) counter->store(bytes, std::memory_order_relaxed);
    };
    auto file = download_release_asset(download, *job.web, progress);
    if (!file) return std::unexpected(std::move(file).error());
    if (job.verifier) {
        auto signed_by_maker =
            fetch_release_signature(job.release, download.asset, *file, download.source, *job.web, job.verifier);
        if (!signed_by_maker) {
            (void)::unlink(file->c_str());
            return std::unexpected(std::move(signed_by_maker).error());
        }
    }
    return DownloadedRelease{job.release, std::move(*file)};
}

void run_download_job(DownloadJob job, WorkerSender sender, std::shared_ptr<RepaintNotifier> repaint) {
    deliver_worker_message(sender, DownloadFinished{download_release(job)}, repaint);
}

void run_install_job(InstallJob job, WorkerSender sender, std::shared_ptr<RepaintNotifier> repaint) {
    auto installed = job.host->run_install_plan(job.plan);
    if (!installed) {
        deliver_worker_message(sender, InstallFinished{std::unexpected(std::move(installed).error())}, repaint);
        return;
    }
    deliver_worker_message(sender, InstallFinished{std::move(job.release)}, repaint);
}

}  // namespace kestrune_update
