/*
 * Carries a parsed command line from the data file to the process's exit status. run_and_report
 * calls run_command, which sets up logging, opens the vault service, builds the context and hands
 * the command to dispatch, whose visitor picks the runner by the record's type. Afterwards
 * run_command checks that standard output was written and tells about a restored data file. Errors
 * travel back as values, and run_and_report turns them into reports, messages and a status.
 */
#include "run/dispatch.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "run/agent_identities_runner.hpp"
#include "run/command_family.hpp"
#include "run/connect_runner.hpp"
#include "run/diagnostics_runners.hpp"
#include "run/exchange_runners.hpp"
#include "run/failure_report.hpp"
#include "run/forward_runner.hpp"
#include "run/identity_runners.hpp"
#include "run/install_key_runner.hpp"
#include "run/inventory_changes.hpp"
#include "run/inventory_runners.hpp"
#include "run/listing_runners.hpp"
#include "run/local_runner.hpp"
#include "run/log_output.hpp"
#include "run/log_runners.hpp"
#include "run/mosh_runner.hpp"
#include "run/secret_runners.hpp"
#include "run/serial_runners.hpp"
#include "run/sftp_runner.hpp"
#include "run/snippet_runners.hpp"
#include "run/ssh_failure.hpp"
#include "run/sync_runners.hpp"
#include "run/telnet_runner.hpp"

namespace vorlinth_cli {

namespace {

// A data file named on the command line wins, and the default path is then not looked up at all.
// Without one, a failure to find the default becomes the command's error.
std::expected<vorlinth_vault_service::VaultService, CommandError> open_vault_service(const Cli& cli) {
    if (cli.data_file) return vorlinth_vault_service::VaultService::open(*cli.data_file);
    auto service = vorlinth_vault_service::VaultService::vault_file_path();
    if (!service) return std::unexpected(CommandError(service.error()));
    return std::move(*service);
}

// Every alternative of CliCommand is matched to its runner while compiling, so there is no lookup
// at run time and no unknown-command case to handle.
CommandResult dispatch(const RunContext& context, const CliCommand& command) {
    return std::visit(
        [&]<typename R>(const R& record) -> CommandResult {
            // The order matters around the `requires` branch further down: it takes every record
            // not matched earlier for which a run_inventory_change call compiles. A record with
            // such an overload that should run something else needs its branch before it. The
            // final static_assert depends on R, so it fires just when a record really falls
            // through to it.
            if constexpr (std::is_same_v<R, Diagnostics>)
                return run_diagnostics(context, record);
            else if constexpr (std::is_same_v<R, Export>)
                return run_export(context, record);
            else if constexpr (std::is_same_v<R, Import>)
                return run_import(context, record);
            else if constexpr (std::is_same_v<R, Sync>)
                return run_sync(context, record);
            else if constexpr (std::is_same_v<R, IdentityInstallKey>)
                return run_identity_install_key(context, record);
            else if constexpr (std::is_same_v<R, Vaults>)
                return run_vaults(context, record);
            else if constexpr (std::is_same_v<R, Groups>)
                return run_groups(context, record);
            else if constexpr (std::is_same_v<R, Tags>)
                return run_tags(context, record);
            else if constexpr (std::is_same_v<R, Hosts>)
                return run_hosts(context, record);
            else if constexpr (std::is_same_v<R, Recents>)
                return run_recents(context, record);
            else if constexpr (std::is_same_v<R, Identities>)
                return run_identities(context, record);
            else if constexpr (std::is_same_v<R, TagAdd>)
                return run_tag_add(context, record);
            else if constexpr (std::is_same_v<R, HostFavorite>)
                return run_host_favorite(context, record);
            else if constexpr (std::is_same_v<R, PasswordSet>)
                return run_password_set(context, record);
            else if constexpr (std::is_same_v<R, PasswordDelete>)
                return run_password_delete(context, record);
            else if constexpr (std::is_same_v<R, IdentityAddPassword>)
                return run_identity_add_password(context, record);
            else if constexpr (std::is_same_v<R, IdentityAddAgent>)
                return run_identity_add_agent(context, record);
            else if constexpr (std::is_same_v<R, IdentityAddCertificate>)
                return run_identity_add_certificate(context, record);
            else if constexpr (std::is_same_v<R, IdentityGenerateKey>)
                return run_identity_generate_key(context, record);
            else if constexpr (std::is_same_v<R, IdentityImportKey>)
                return run_identity_import_key(context, record);
            else if constexpr (std::is_same_v<R, IdentityRemove>)
                return run_identity_remove(context, record);
            else if constexpr (std::is_same_v<R, IdentityPassphraseSet>)
                return run_identity_passphrase_set(context, record);
            else if constexpr (std::is_same_v<R, IdentityPassphraseDelete>)
                return run_identity_passphrase_delete(context, record);
            else if constexpr (std::is_same_v<R, IdentityPasswordSet>)
                return run_identity_password_set(context, record);
            else if constexpr (std::is_same_v<R, IdentityPasswordDelete>)
                return run_identity_password_delete(context, record);
            else if constexpr (std::is_same_v<R, ProxyPasswordSet>)
                return run_proxy_password_set(context, record);
            else if constexpr (std::is_same_v<R, ProxyPasswordDelete>)
                return run_proxy_password_delete(context, record);
            else if constexpr (std::is_same_v<R, GroupProxyPasswordSet>)
                return run_group_proxy_password_set(context, record);
            else if constexpr (std::is_same_v<R, GroupProxyPasswordDelete>)
                return run_group_proxy_password_delete(context, record);
            else if constexpr (std::is_same_v<R, Snippets>)
                return run_snippets(context, record);
            else if constexpr (std::is_same_v<R, Logs>)
                return run_logs(context, record);
            else if constexpr (requires { run_inventory_change(context, record); })
                return run_inventory_change(context, record);
            else if constexpr (std::is_same_v<R, Connect>)
                return run_connect(context, record);
            else if constexpr (std::is_same_v<R, AgentIdentities>)
                return run_agent_identities(context, record);
            else if constexpr (std::is_same_v<R, Local>)
                return run_local(context, record);
            else if constexpr (std::is_same_v<R, SerialPorts>)
                return run_serial_ports(context, record);
            else if constexpr (std::is_same_v<R, Serial>)
                return run_serial(context, record);
            else if constexpr (std::is_same_v<R, Telnet>)
                return run_telnet(context, record);
            else if constexpr (std::is_same_v<R, Forward>)
                return run_forward(context, record);
            else if constexpr (std::is_same_v<R, Mosh>)
                return run_mosh(context, record);
            else if constexpr (std::is_same_v<R, Sftp>)
                return run_sftp(context, record);
            else
                // A command added to the tree without its runner fails the
                // build rather than a user's run.
                static_assert(sizeof(R) == 0, "every command needs its runner");
        },
        command);
}

// " as saved on 2024-05-01 14:03:12" (local time), or nothing when the
// backup's time is not known.
std::string saved_on(const std::optional<std::chrono::system_clock::time_point>& saved) {
    if (!saved) return {};
    // The leading space belongs to the text, because the caller puts it straight after the
    // backup's path; without a known time the sentence then closes up with no gap.
    return fmt::format(" as saved on {:%Y-%m-%d %H:%M:%S}",
                       fmt::localtime(std::chrono::system_clock::to_time_t(*saved)));
}

// Once per run, whether the command went on to succeed or not: the restore
// has already replaced the data file, and the next run would not know.
void warn_about_recovery(const vorlinth_vault_service::VaultService& vault) {
    // Taking the notice also empties it, so a second call in the same run would find nothing to
    // print.
    const auto notice = vault.take_recovery_notice();
    if (!notice) return;
    // When the notice has no path for a damaged copy, the data file's own path is named instead,
    // so the sentence is not left with a blank.
    const auto& kept = notice->corrupt_path.empty() ? notice->data_path : notice->corrupt_path;
    fmt::print(stderr,
               "Warning: local metadata was recovered from a validated backup. The damaged file was preserved at "
               "{}.\n",
               kept.string());
    const auto& restored = notice->restored;
    fmt::print(stderr,
               "Restored from {}{}: {} host(s), {} group(s), {} identity(ies), {} snippet(s). Changes made after "
               "that backup are not in the data file.\n",
               notice->backup_path.string(), saved_on(notice->backup_saved), restored.hosts, restored.groups,
               restored.identities, restored.snippets);
    // Both parts go to standard error, which keeps the command's standard output free for scripts
    // that read it.
    std::fflush(stderr);
}

}  // namespace

// The folder that holds the keys and known_hosts entries. "/srv/app/data.json" gives "/srv/app". A
// bare "data.json" gives an empty path, and joining "keys" to that gives the relative "keys" in
// the working directory. An empty path or a bare root such as "/" has no file name to strip and
// gives ".".
std::filesystem::path data_folder_of(const std::filesystem::path& data_file) {
    if (data_file.empty() || data_file == data_file.root_path()) return ".";
    return data_file.parent_path();
}

CommandResult run_command(const Cli& cli) {
    // Comes first so that messages logged while the data file is opened, and the debug line below,
    // already go to the chosen output.
    install_log_output(cli.debug);
    auto vault = open_vault_service(cli);
    if (!vault) return std::unexpected(vault.error());
    spdlog::debug("data file {}", vault->vault_path().string());
    // Derived from the path the service reports, so a default data file and one named on the
    // command line are treated alike.
    const auto folder = data_folder_of(vault->vault_path());
    // The subcommand gets its own handle; this one reads the shared recovery
    // slot afterwards.
    const RunContext context{*vault, folder / "keys", folder / "known_hosts", cli.json};
    auto result = dispatch(context, cli.command);
    // The command's own error is what the caller gets here: a failed write to standard output is
    // not looked at, since it would hide the first cause.
    if (!result) {
        warn_about_recovery(*vault);
        return result;
    }
    // Output that never arrived (a full disk, a closed pipe) is a failure.
    const bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    // Copied at once, because printing the recovery warning below may change errno before the
    // message is made.
    const int write_error = errno;
    // Stands before the write check, so the warning is shown even when the command's output could
    // not be delivered.
    warn_about_recovery(*vault);
    if (!written)
        return std::unexpected(
            CommandError(fmt::format("cannot write to standard output: {}", std::strerror(write_error))));
    return {};
}

// Gives the process's exit status: 0 for success, otherwise the status the error carries. A
// session that ended with a non-zero remote code may leave the process earlier through
// apply_session_exit_code and not come back here.
int run_and_report(const Cli& cli) {
    // Worked out from the command alone, before it runs, and used further down just for failures
    // that are not SSH errors.
    const auto family = command_family(cli.command);
    auto result = run_command(cli);
    if (result) return 0;
    // Lets output printed before the failure appear ahead of the error text, as the two streams
    // are buffered separately.
    std::fflush(stdout);
    // An SSH failure has its own queued report and its own printed form. The return inside keeps
    // it from also being queued as a command failure and printed a second time as an "Error:"
    // line.
    if (const auto* ssh = result.error().ssh_error()) {
        queue_ssh_failure_report(*ssh);
        print_ssh_failure_report(*ssh);
        return result.error().exit_status();
    }
    // The queued report is given the command's family and not the error's text; the full text goes
    // to the person on standard error.
    queue_command_failure_report(family);
    fmt::print(stderr, "Error: {}\n", result.error().text());
    return result.error().exit_status();
}

}  // namespace vorlinth_cli
