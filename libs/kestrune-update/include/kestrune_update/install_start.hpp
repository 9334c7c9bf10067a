#pragma once

#include <filesystem>
#include <memory>

#include "kestrune_update/install_plan.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/repaint_notifier.hpp"
#include "kestrune_update/update_error.hpp"

// Starting the install of a downloaded and verified release file.
namespace kestrune_update {

class UpdateSession;

// How an install was started. On this system every plan runs in the
// program, on the install worker, whose InstallFinished message carries the
// outcome; an install through a script that outlives the program is another
// operating system's.
enum class InstallStarted { OnWorker };

// The install plan for this session's install kind and the downloaded file.
UpdateResult<InstallPlan> build_install_context(const UpdateSession& session, const ReleaseInfo& release,
                                                const std::filesystem::path& file);

// Io "busy" while a worker of the session runs; a plan error unchanged
// (UnsupportedInstall, Denied "pkexec not found"); otherwise the install
// worker runs the plan.
UpdateResult<InstallStarted> start_install(UpdateSession& session, const ReleaseInfo& release,
                                           const std::filesystem::path& file,
                                           std::shared_ptr<RepaintNotifier> repaint);

}  // namespace kestrune_update
