#include "kestrune_update/install_start.hpp"

#include "kestrune_update/update_session.hpp"

namespace kestrune_update {

UpdateResult<InstallPlan> build_install_context(const UpdateSession& session, const ReleaseInfo& release,
                                                const std::filesystem::path& file) {
    // The language and process id only matter to a generated install
    // script; the in-process plans need the file, the release's record of
    // it (its size and SHA-256, which the privileged side checks again) and
    // the kind.
    const auto asset = session.find_asset(release);
    if (!asset) return std::unexpected(UpdateError::no_usable_asset());
    return build_install_plan(file, *asset, session.install_kind(), session.path_probe());
}

UpdateResult<InstallStarted> start_install(UpdateSession& session, const ReleaseInfo& release,
                                           const std::filesystem::path& file,
                                           std::shared_ptr<RepaintNotifier> repaint) {
    if (session.worker_running()) return std::unexpected(UpdateError::io("busy"));
    auto plan = build_install_context(session, release, file);
    if (!plan) return std::unexpected(std::move(plan.error()));
    if (!session.start_install_worker(std::move(*plan), release, std::move(repaint)))
        return std::unexpected(UpdateError::io("busy"));
    return InstallStarted::OnWorker;
}

}  // namespace kestrune_update
