#include "run/sync_runners.hpp"

#include <fmt/format.h>

#include "run/prompt_sequences.hpp"
#include "vorlinth_exchange/sync_file.hpp"

namespace vorlinth_cli {
namespace {

namespace ex = vorlinth_exchange;

CommandError sync_failure(const ex::SyncError& error) {
    // The one refusal that a flag of the command overrides says which.
    if (error.kind() == ex::SyncError::Kind::PassphraseMismatch)
        return CommandError(error.message() + " (to do so anyway, run sync push with --replace-passphrase)");
    return CommandError(error.message());
}

std::string_view flag(bool value) {
    return value ? "true" : "false";
}

CommandResult init(const RunContext& context, const sync::Init& command) {
    auto state = ex::init_sync_state(ex::with_sync_state_path(context.vault, command.remote));
    if (!state) return std::unexpected(sync_failure(state.error()));
    fmt::print("Configured encrypted sync remote: {}\n", state->remote);
    fmt::print("No data was transferred. Run sync push or sync pull explicitly.\n");
    return {};
}

CommandResult status(const RunContext& context, const sync::Status& command) {
    auto status = ex::sync_file_status(ex::with_sync_state_path(context.vault, command.remote));
    if (!status) return std::unexpected(sync_failure(status.error()));
    fmt::print("configured\t{}\nremote-exists\t{}\nlocal-changed\t{}\nremote-changed\t{}\nremote-revision\t{}\n",
               flag(status->has_state), flag(status->remote_exists), flag(status->local_changed),
               flag(status->remote_changed),
               status->remote_revision ? status->remote_revision->hyphenated() : std::string("-"));
    return {};
}

// Push and pull: the passphrase first, before any file is read, so a
// cancelled prompt leaves no trace.
template <class Options, class Operation>
CommandResult exchange(const RunContext& context, const std::filesystem::path& remote, Options options,
                       Operation operation, std::string_view done) {
    auto passphrase = prompt_sync_passphrase();
    if (!passphrase) return std::unexpected(CommandError(passphrase.error()));
    auto state = operation(ex::with_sync_state_path(context.vault, remote), passphrase->view(), options);
    if (!state) return std::unexpected(sync_failure(state.error()));
    if (!state->remote_revision) return std::unexpected(CommandError("sync revision is missing"));
    fmt::print("{} {}\n", done, state->remote_revision->hyphenated());
    return {};
}

}  // namespace

CommandResult run_sync(const RunContext& context, const Sync& command) {
    return std::visit(
        [&]<typename R>(const R& action) -> CommandResult {
            if constexpr (std::is_same_v<R, sync::Init>)
                return init(context, action);
            else if constexpr (std::is_same_v<R, sync::Status>)
                return status(context, action);
            else if constexpr (std::is_same_v<R, sync::Push>)
                return exchange(context, action.remote,
                                ex::PushOverrides{.remote_changed = action.overwrite_remote,
                                                  .other_passphrase = action.replace_passphrase},
                                ex::push_sync_file, "Encrypted metadata pushed as revision");
            else
                return exchange(context, action.remote, action.overwrite_local, ex::pull_sync_file,
                                "Encrypted metadata pulled from revision");
        },
        command.command);
}

}  // namespace vorlinth_cli
