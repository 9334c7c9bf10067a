#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kestrune_update/build_settings.hpp"
#include "kestrune_update/install_kind.hpp"
#include "kestrune_update/install_plan.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/release_transfer.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/update_host.hpp"
#include "kestrune_update/web_client.hpp"
#include "kestrune_update/worker_message.hpp"

namespace kestrune_update {

// What the program is, as the update flow compares and names things.
struct UpdateConstants {
    std::string app_name;         // "VORLINTH", in titles
    std::string tag_prefix;       // "ssh-v", before the version in release tags
    std::string package_name;     // "vorlinth", in asset names
    std::string current_version;  // "0.3.15"
    // The maker's web site: "https://", its host and "/".
    std::string site_root;
    // Where release files lie (then the tag and "/").
    std::string download_base{built_in_release_download_base()};
};

// What a session is built from. The program passes the first five; the rest
// default to this process and this system, and tests replace them.
struct UpdateSessionSetup {
    UpdateConstants constants;
    std::shared_ptr<WebClient> web_client;
    std::filesystem::path work_dir;
    bool local_only = false;
    std::shared_ptr<UpdateHost> host;
    // Does nothing; taken in capture mode.
    std::shared_ptr<UpdateHost> capture_host;

    // The running executable; none: "/proc/self/exe"'s target.
    std::optional<std::string> exe_path{};
    PathProbe path_probe = path_exists;
    // The user the updates folder must belong to; none: this process's.
    std::optional<uid_t> folder_owner{};
};

// The update library's working object inside the program: what this copy
// is, and the one worker (check, download or install) that may run for it.
// All calls come from the GUI thread and none waits for a worker; a worker
// that outlives its session drops its message.
class UpdateSession {
public:
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;
    UpdateSession(UpdateSession&&) = default;
    UpdateSession& operator=(UpdateSession&&) = default;
    ~UpdateSession() = default;

    const UpdateConstants& constants() const { return constants_; }
    // As text, invalid UTF-8 replaced by U+FFFD.
    const std::string& exe_path() const { return exe_path_; }
    // Always absolute.
    const std::filesystem::path& work_dir() const { return work_dir_; }
    const std::string& update_address() const { return update_address_; }
    // "x86_64" or "aarch64", as this program was built.
    const std::string& arch() const { return arch_; }
    const InstallKind& install_kind() const { return install_kind_; }
    const std::shared_ptr<UpdateHost>& host() const { return host_; }
    const PathProbe& path_probe() const { return path_probe_; }
    bool local_only() const { return local_only_; }

    // Of the running download: bytes so far (read without locking, for
    // display) and the asset's size.
    std::uint64_t downloaded() const { return downloaded_->load(std::memory_order_relaxed); }
    std::uint64_t download_total() const { return download_total_; }

    void set_signature_verifier(SignatureVerifier verifier) { signature_verifier_ = std::move(verifier); }
    void set_language(std::function<std::string()> language) { language_ = std::move(language); }
    // The user-interface language code; "en" without a language function.
    std::string language_code() const;

    bool worker_running() const { return receiver_.has_value(); }

    // Starts the check worker unless a worker runs.
    void start_check(std::shared_ptr<RepaintNotifier> repaint);
    // Starts the download worker for the release's fitting asset unless a
    // worker runs. Without such an asset DownloadFinished with NoUsableAsset
    // is ready at once and nothing is fetched.
    void start_download(const ReleaseInfo& release, std::shared_ptr<RepaintNotifier> repaint);
    // Starts the install worker on an in-process plan; false (nothing
    // started) while a worker runs.
    bool start_install_worker(InstallPlan plan, ReleaseInfo release, std::shared_ptr<RepaintNotifier> repaint);

    // The running worker's message once it is there (the slot is then
    // empty again), or CheckFinished with Io "worker stopped" when the
    // worker ended without one.
    std::optional<WorkerMessage> poll();

    // The first asset that fits this install kind and architecture, with a
    // usable size, digest and name.
    std::optional<ReleaseAsset> find_asset(const ReleaseInfo& release) const;
    bool has_installable_asset(const ReleaseInfo& release) const;
    // Where find_asset's file lands in the updates folder.
    std::optional<std::filesystem::path> download_path(const ReleaseInfo& release) const;

private:
    friend UpdateSession build_update_session(UpdateSessionSetup setup);
    UpdateSession() = default;
    void launch(const char* thread_name, std::function<void(WorkerSender)> body,
                const std::shared_ptr<RepaintNotifier>& repaint);

    UpdateConstants constants_;
    std::string exe_path_;
    std::filesystem::path work_dir_;
    std::string update_address_;
    std::string arch_;
    InstallKind install_kind_;
    std::shared_ptr<WebClient> web_client_;
    std::shared_ptr<UpdateHost> host_;
    PathProbe path_probe_;
    uid_t folder_owner_ = 0;
    bool local_only_ = false;
    std::shared_ptr<std::atomic<std::uint64_t>> downloaded_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    std::uint64_t download_total_ = 0;
    SignatureVerifier signature_verifier_{};
    std::function<std::string()> language_{};
    std::optional<WorkerReceiver> receiver_{};
};

// Builds the session. In capture mode (`KESTRUNE_CAPTURE`) the install kind
// may be forced with `KESTRUNE_UPDATE_KIND`, and the host is the capture
// one; otherwise the kind is found from the executable, "APPIMAGE" and the
// package databases. The release-list address is `KESTRUNE_UPDATE_URL` or
// the built-in one; the updates folder is made absolute.
UpdateSession build_update_session(UpdateSessionSetup setup);

// Whether downloads for this kind must pass the release signature check:
// the Linux packages, which run as root or replace the program.
bool signature_required_for(const InstallKind& kind);

}  // namespace kestrune_update
