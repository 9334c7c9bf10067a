#include "kestrune_update/update_session.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "kestrune_update/release_source.hpp"
#include "kestrune_update/update_jobs.hpp"
#include "kestrune_update/verify_download.hpp"
#include "session_platform.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

std::optional<std::string> session_env_text(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !vorlinth_domain::is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

std::filesystem::path absolute_work_dir(const std::filesystem::path& work_dir) {
    if (work_dir.empty()) return work_dir;
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(work_dir, failed);
    return failed ? work_dir : absolute.lexically_normal();
}

}  // namespace

bool signature_required_for(const InstallKind& kind) {
    return kind.code == InstallKindCode::Deb || kind.code == InstallKindCode::Rpm ||
           kind.code == InstallKindCode::AppImage;
}

UpdateSession build_update_session(UpdateSessionSetup setup) {
    UpdateSession session;
    const bool capture = update_capture_mode();
    session.exe_path_ = setup.exe_path ? vorlinth_domain::lossy_utf8(*setup.exe_path) : detail::running_exe_path();
    session.path_probe_ = setup.path_probe ? std::move(setup.path_probe) : PathProbe(path_exists);

    std::optional<InstallKind> kind;
    if (capture) {
        if (const auto forced = session_env_text("KESTRUNE_UPDATE_KIND"))
            kind = parse_install_kind(*forced, session.exe_path_);
    }
    if (kind) {
        session.host_ = setup.capture_host;
    } else {
        const char* app_image = std::getenv("APPIMAGE");
        kind = detect_install_kind(session.exe_path_, current_operating_system(),
                                   app_image ? std::optional<std::string>(app_image) : std::nullopt,
                                   setup.constants.package_name, session.path_probe_);
        session.host_ = capture ? setup.capture_host : setup.host;
    }
    session.install_kind_ = std::move(*kind);

    session.update_address_ = release_list_url(setup.constants.site_root, setup.constants.tag_prefix);
    session.arch_ = detail::build_arch();
    session.work_dir_ = absolute_work_dir(setup.work_dir);
    session.folder_owner_ = setup.folder_owner.value_or(::geteuid());
    session.local_only_ = setup.local_only;
    session.web_client_ = std::move(setup.web_client);
    session.constants_ = std::move(setup.constants);
    return session;
}

std::string UpdateSession::language_code() const {
    if (!language_) return "en";
    return language_();
}

void UpdateSession::launch(const char* thread_name, std::function<void(WorkerSender)> body,
                           const std::shared_ptr<RepaintNotifier>& repaint) {
    auto [sender, receiver] = make_worker_channel();
    receiver_.emplace(std::move(receiver));
    // A job that throws ends without its message: the sender goes with the
    // thread, so the next poll says "worker stopped". The GUI is woken for
    // that too. A thread that cannot be started drops the sender at once,
    // with the same result.
    try {
        std::thread([thread_name, body = std::move(body), sender = std::move(sender), repaint]() mutable {
            (void)::pthread_setname_np(::pthread_self(), thread_name);
            try {
                body(std::move(sender));
            } catch (...) {
                // The sender was moved into the body and is gone with it.
                if (repaint) repaint->wake();
            }
        }).detach();
    } catch (const std::system_error&) {
        if (repaint) repaint->wake();
    }
}

void UpdateSession::start_check(std::shared_ptr<RepaintNotifier> repaint) {
    if (worker_running()) return;
    CheckJob job{release_list_url_with_lang(constants_.site_root, update_address_, language_code()),
                 local_only_,
                 constants_.tag_prefix,
                 constants_.current_version,
                 constants_.site_root,
                 web_client_};
    launch(
        "update-check",
        [job = std::move(job), repaint](WorkerSender sender) mutable {
            run_check_job(std::move(job), std::move(sender), repaint);
        },
        repaint);
}

void UpdateSession::start_download(const ReleaseInfo& release, std::shared_ptr<RepaintNotifier> repaint) {
    if (worker_running()) return;
    downloaded_->store(0, std::memory_order_relaxed);
    download_total_ = 0;
    const auto asset = find_asset(release);
    if (!asset) {
        auto [sender, receiver] = make_worker_channel();
        sender.send(DownloadFinished{std::unexpected(UpdateError::no_usable_asset())});
        receiver_.emplace(std::move(receiver));
        if (repaint) repaint->wake();
        return;
    }
    download_total_ = asset->size;
    const bool required = signature_required_for(install_kind_);
    DownloadJob job{
        AssetDownload{*asset, release.tag, work_dir_,
                      ReleaseFileSource{constants_.download_base, is_local_source(update_address_)}, folder_owner_},
        release,
        web_client_,
        downloaded_,
        required,
        required ? signature_verifier_ : SignatureVerifier{}};
    launch(
        "update-download",
        [job = std::move(job), repaint](WorkerSender sender) mutable {
            run_download_job(std::move(job), std::move(sender), repaint);
        },
        repaint);
}

bool UpdateSession::start_install_worker(InstallPlan plan, ReleaseInfo release,
                                         std::shared_ptr<RepaintNotifier> repaint) {
    if (worker_running()) return false;
    InstallJob job{std::move(plan), std::move(release), host_};
    launch(
        "update-install",
        [job = std::move(job), repaint](WorkerSender sender) mutable {
            run_install_job(std::move(job), std::move(sender), repaint);
        },
        repaint);
    return true;
}

std::optional<WorkerMessage> UpdateSession::poll() {
    if (!receiver_) return std::nullopt;
    auto message = receiver_->try_take();
    if (message) receiver_.reset();
    return message;
}

std::optional<ReleaseAsset> UpdateSession::find_asset(const ReleaseInfo& release) const {
    if (install_kind_.code == InstallKindCode::Unsupported) return std::nullopt;
    for (const ReleaseAsset& asset : release.assets) {
        if (asset_matches(asset.name, constants_.package_name, install_kind_, arch_) &&
            is_usable_asset_size(asset.size) && is_sha256_hex(asset.digest) && is_safe_asset_name(asset.name))
            return asset;
    }
    return std::nullopt;
}

bool UpdateSession::has_installable_asset(const ReleaseInfo& release) const {
    return find_asset(release).has_value();
}

std::optional<std::filesystem::path> UpdateSession::download_path(const ReleaseInfo& release) const {
    const auto asset = find_asset(release);
    if (!asset) return std::nullopt;
    return work_dir_ / asset->name;
}

}  // namespace kestrune_update
