#include "vorlinth_desktop/update/desktop_update_host.hpp"

#include <type_traits>

namespace vorlinth_desktop {

namespace {

template <class T>
std::expected<T, std::string> update_host_result(std::expected<T, DesktopError> done) {
    if (!done) return std::unexpected(done.error().message());
    if constexpr (std::is_void_v<T>)
        return {};
    else
        return std::move(*done);
}

UpdateAction update_action_of(const kestrune_update::InstallPlan& plan) {
    if (const auto* command = std::get_if<kestrune_update::InstallPlan::Command>(&plan.step))
        return UpdateRun{command->program, command->args, command->failures};
    const auto& replace = std::get<kestrune_update::InstallPlan::ReplaceFile>(plan.step);
    return UpdateReplace{replace.source, replace.target};
}

}  // namespace

kestrune_update::UpdateResult<void> run_install_plan(SystemOps& ops, const kestrune_update::InstallPlan& plan) {
    auto done = run_update_action(ops, update_action_of(plan));
    if (done) return {};
    if (done.error().kind == UpdateActionError::Kind::NotRunnable)
        return std::unexpected(kestrune_update::UpdateError::denied(std::move(done.error().text)));
    return std::unexpected(kestrune_update::UpdateError::install_failed(std::move(done.error().text)));
}

std::expected<void, std::string> DesktopUpdateHost::spawn_detached(const std::string& program,
                                                                   const std::vector<std::string>& args) {
    return update_host_result(ops_->spawn_detached(program, args));
}

std::expected<int, std::string> DesktopUpdateHost::run_and_wait(const std::string& program,
                                                                const std::vector<std::string>& args) {
    return update_host_result(ops_->run(program, args));
}

std::expected<void, std::string> DesktopUpdateHost::replace_file(const std::filesystem::path& source,
                                                                 const std::filesystem::path& target) {
    return update_host_result(ops_->replace_file(source, target));
}

std::expected<void, std::string> DesktopUpdateHost::open_path(std::string_view target) {
    return update_host_result(ops_->open(target));
}

std::expected<void, std::string> DesktopUpdateHost::relaunch(const std::string& program) {
    return update_host_result(ops_->start(program));
}

kestrune_update::UpdateResult<void> DesktopUpdateHost::run_install_plan(const kestrune_update::InstallPlan& plan) {
    return vorlinth_desktop::run_install_plan(*ops_, plan);
}

std::shared_ptr<kestrune_update::UpdateHost> make_update_host() {
    return std::make_shared<DesktopUpdateHost>(std::make_shared<PosixSystemOps>());
}

std::shared_ptr<kestrune_update::UpdateHost> make_capture_update_host() {
    return std::make_shared<DesktopUpdateHost>(std::make_shared<NullSystemOps>());
}

}  // namespace vorlinth_desktop
