#pragma once

#include <memory>

#include "kestrune_update/install_plan.hpp"
#include "kestrune_update/update_host.hpp"
#include "vorlinth_desktop/app/system_ops.hpp"

// The update flow's host services on the desktop's own process services:
// nothing here starts a process itself.
namespace vorlinth_desktop {

// Carries out an in-process install plan as an update action: a command's
// exit status 0 is success, 126 or 127 (pkexec refused or not found) or a
// program that is not found is Denied, any other status or start failure
// is InstallFailed, with the action's text; a failed replacement is
// InstallFailed. Writes no file of its own and keeps no state.
kestrune_update::UpdateResult<void> run_install_plan(SystemOps& ops, const kestrune_update::InstallPlan& plan);

class DesktopUpdateHost final : public kestrune_update::UpdateHost {
public:
    explicit DesktopUpdateHost(std::shared_ptr<SystemOps> ops) : ops_(std::move(ops)) {}

    std::expected<void, std::string> spawn_detached(const std::string& program,
                                                    const std::vector<std::string>& args) override;
    std::expected<int, std::string> run_and_wait(const std::string& program,
                                                 const std::vector<std::string>& args) override;
    std::expected<void, std::string> replace_file(const std::filesystem::path& source,
                                                  const std::filesystem::path& target) override;
    // Through the URL opener or the file manager (`SystemOps::open`).
    std::expected<void, std::string> open_path(std::string_view target) override;
    // `SystemOps::start`: in a session of its own, not waited for.
    std::expected<void, std::string> relaunch(const std::string& program) override;
    kestrune_update::UpdateResult<void> run_install_plan(const kestrune_update::InstallPlan& plan) override;

private:
    std::shared_ptr<SystemOps> ops_;
};

// The host the update session uses: on the real process services, and the
// capture-mode one, on NullSystemOps, where everything succeeds at once and
// a run exits 0.
std::shared_ptr<kestrune_update::UpdateHost> make_update_host();
std::shared_ptr<kestrune_update::UpdateHost> make_capture_update_host();

}  // namespace vorlinth_desktop
