#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "kestrune_update/install_plan.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/release_transfer.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/update_host.hpp"
#include "kestrune_update/web_client.hpp"
#include "kestrune_update/worker_message.hpp"

// The bodies of the update worker threads. Each owns its inputs, sends
// exactly one message, then wakes the GUI and ends; every error travels
// inside the message.
namespace kestrune_update {

struct CheckJob {
    // The release-list address, the language already added.
    std::string address;
    bool local_only = false;
    std::string tag_prefix;
    std::string current_version;
    std::string site_root;
    std::shared_ptr<WebClient> web;
};

// The newest release of the list, only when it is newer than
// `current_version` (a current version that does not parse counts as 0.0.0).
UpdateResult<std::optional<ReleaseInfo>> check_for_release(const CheckJob& job);
void run_check_job(CheckJob job, WorkerSender sender, std::shared_ptr<RepaintNotifier> repaint);

struct DownloadJob {
    AssetDownload download;
    ReleaseInfo release;
    std::shared_ptr<WebClient> web;
    // Bytes received so far, read by the GUI thread for display.
    std::shared_ptr<std::atomic<std::uint64_t>> downloaded;
    // The packages that are installed as root or replace the program must
    // pass the release signature check: without a verifier such a download
    // fails (SignatureRejected "no release signature check") and leaves no
    // file.
    bool signature_required = false;
    SignatureVerifier verifier{};
};

// The downloaded and verified file; when a verifier came with the job, only
// after the release signature accepted it (the file is deleted otherwise).
UpdateResult<DownloadedRelease> download_release(const DownloadJob& job);
void run_download_job(DownloadJob job, WorkerSender sender, std::shared_ptr<RepaintNotifier> repaint);

struct InstallJob {
    InstallPlan plan;
    ReleaseInfo release;
    std::shared_ptr<UpdateHost> host;
};

void run_install_job(InstallJob job, WorkerSender sender, std::shared_ptr<RepaintNotifier> repaint);

}  // namespace kestrune_update
