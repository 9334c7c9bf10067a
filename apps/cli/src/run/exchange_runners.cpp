/*
 * Moves hosts and metadata between the vault and other files: the encrypted native format, OpenSSH
 * configuration, CSV, and the sessions of other terminal programs. run_export and run_import pick
 * the branch by the format's type. Foreign imports run in two steps: a reader builds a preview for
 * a given vault, which is printed, and the same preview is then applied if the command says so.
 * Native import has no preview and writes directly. Texts taken from read files pass through
 * sanitize_terminal_text before they reach the terminal.
 */
#include "run/exchange_runners.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <string_view>

#include "run/prompt_sequences.hpp"
#include "vorlinth_exchange/apply_import.hpp"
#include "vorlinth_exchange/foreign_csv.hpp"
#include "vorlinth_exchange/host_csv.hpp"
#include "vorlinth_exchange/native_file.hpp"
#include "vorlinth_exchange/openssh_config.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"
#include "vorlinth_exchange/securecrt_sessions.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_cli {
namespace {

namespace ex = vorlinth_exchange;
using vorlinth_domain::Uuid;

// What the command does with the file the person named.
enum class FileUse { Read, Write };

// The operating system's refusal of that file, which the exchange formats
// report bare ("Is a directory (os error 21)"), said with the file's name
// and what is wrong with it; any other failure as the format says it.
CommandError exchange_failure(const ex::ExchangeError& error, const std::filesystem::path& file, FileUse use) {
    // An operating system error may sit directly in the exchange error or one level down in a sync
    // error, so both places are looked at before giving up on it.
    const vorlinth_domain::IoError* io = error.io_error();
    if (io == nullptr && error.sync_error() != nullptr) io = error.sync_error()->io();
    // An IoError with a text of its own already says what went wrong, so the format's message is
    // kept. Just a bare code goes on to be put in words here.
    if (io == nullptr || !io->text.empty()) return CommandError(error.message());
    // The path comes from the command line and is printed to a terminal, so its control characters
    // are dealt with before it enters a message.
    const std::string shown = sanitize_terminal_text(file.string());
    if (io->code == std::errc::is_a_directory)
        return CommandError(use == FileUse::Write
                                ? fmt::format("{} is a folder: give the path of the file to write", shown)
                                : fmt::format("{} is a folder: give the path of the file to read", shown));
    // Limited to reading: the file to write is usually absent beforehand, so "does not exist"
    // would mislead there. A not-found error while writing falls through to "cannot write …" with
    // the system's message.
    if (use == FileUse::Read && io->is_not_found()) return CommandError(fmt::format("{} does not exist", shown));
    return CommandError(fmt::format("cannot {} {}: {}", use == FileUse::Read ? "read" : "write", shown, io->message()));
}

// The encrypted file's passphrase, refused in the words of the command that
// asked for it: the library shares its rule (and its texts) with the sync.
CommandError native_failure(const ex::ExchangeError& error, const std::filesystem::path& file, FileUse use) {
    // Just the two passphrase rules are reworded. Other sync errors, including those that wrap an
    // operating system error, go on to exchange_failure, which looks inside them again.
    if (const ex::SyncError* sync = error.sync_error()) {
        if (sync->kind() == ex::SyncError::Kind::WeakPassphrase)
            return CommandError("export passphrase must contain at least 12 characters");
        if (sync->kind() == ex::SyncError::Kind::PassphraseTooLong)
            return CommandError("export passphrase is longer than the 1024 character safety limit");
    }
    return exchange_failure(error, file, use);
}

// Exports through the vault service rather than from loaded data, unlike the plain formats, which
// go through export_hosts.
CommandResult export_native(const RunContext& context, const exports::Native& command) {
    // Both answers are asked before anything is read or written.
    auto passphrase = prompt_export_passphrase();
    if (!passphrase) return std::unexpected(CommandError(passphrase.error()));
    auto exported =
        ex::export_encrypted_vault(context.vault, command.destination, passphrase->view(), command.overwrite);
    // FileUse::Write makes a folder given as destination read as "give the path of the file to
    // write".
    if (!exported) return std::unexpected(native_failure(exported.error(), command.destination, FileUse::Write));
    fmt::print("Encrypted metadata exported to {}\n", command.destination.string());
    fmt::print("OS credentials, private-key contents, and session logs were excluded.\n");
    return {};
}

template <class Render>
CommandResult export_hosts(const RunContext& context, const exports::Destination& command, Render render,
                           std::string_view done, std::string_view excluded) {
    // The plain formats work on one loaded snapshot of the data. `render` is called with the data,
    // the destination and the overwrite flag, so any exporter with those three parameters fits.
    auto data = vorlinth_storage::load_vault_shared(context.vault.handle());
    if (!data) return std::unexpected(CommandError(data.error().message()));
    auto exported = render(**data, command.destination, command.overwrite);
    if (!exported) return std::unexpected(exchange_failure(exported.error(), command.destination, FileUse::Write));
    // Reached after a successful export, so the person is not told of a file that was not written.
    // The second line says what the file leaves out, which differs by format.
    fmt::print("{} {}\n{}\n", done, command.destination.string(), excluded);
    return {};
}

// The OpenSSH file names hosts by alias: a host whose name could not be its
// alias is told apart, on standard error.
ex::ExchangeResult<void> export_openssh_telling_aliases(const vorlinth_domain::AppData& data,
                                                        const std::filesystem::path& destination, bool overwrite) {
    // Returns before the aliases are listed, so a failed export prints no warnings about names in
    // a file that was not made.
    if (auto exported = ex::export_openssh_config(data, destination, overwrite); !exported) return exported;
    // Keeps the order on a terminal: earlier standard output, then these warnings, then the
    // "exported to" line that export_hosts prints after this returns.
    std::fflush(stdout);
    for (const auto& renamed : ex::renamed_openssh_aliases(data))
        fmt::print(stderr, "Warning: host {} ({}) is exported as {}\n", sanitize_terminal_text(renamed.name),
                   renamed.host_id.hyphenated(), renamed.alias);
    std::fflush(stderr);
    return {};
}

// Has no preview step: once the passphrase is accepted, the import goes to the vault service with
// the command's replace flag.
CommandResult import_native(const RunContext& context, const imports::Native& command) {
    auto passphrase = prompt_import_passphrase();
    if (!passphrase) return std::unexpected(CommandError(passphrase.error()));
    auto imported = ex::import_encrypted_vault(context.vault, command.source, passphrase->view(), command.replace);
    if (!imported) return std::unexpected(native_failure(imported.error(), command.source, FileUse::Read));
    fmt::print("Encrypted metadata imported from {}\n", command.source.string());
    fmt::print("Local session logs and their policy were preserved.\n");
    return {};
}

// The vault the previewed hosts go to. Only an applied import may create the
// default vault; a preview never writes, so without a vault it names a vault
// that does not exist.
std::expected<Uuid, CommandError> preview_vault(const RunContext& context, bool apply) {
    // Imported records carry a vault's id, so one has to be chosen before the source is read, for
    // a preview as well.
    if (apply) {
        auto vault = context.vault.ensure_personal_vault();
        if (!vault) return std::unexpected(CommandError(vault.error()));
        return vault->id;
    }
    auto data = vorlinth_storage::load_vault_shared(context.vault.handle());
    if (!data) return std::unexpected(CommandError(data.error().message()));
    if ((*data)->vaults.empty()) return Uuid::new_v4();
    // With several vaults the first in stored order stands in for the preview.
    return (*data)->vaults.front().id;
}

// The words that tell the formats apart in the printed lines.
struct ImportWords {
    // The previewed and imported words differ where the preview names the protocol, as in "PuTTY
    // SSH host(s)" against "PuTTY host(s)".
    std::string_view previewed;  // "Preview: {} <previewed>, {} group(s), ..."
    std::string_view imported;   // "Imported {} <imported> and {} group(s)"
    // Can be left out when the second number counts groups. The OpenSSH import counts identities
    // and sets its own words.
    std::string_view counted = "group(s)";
};

// With two hosts, one group and no notes, PuTTY's words give "Preview: 2 PuTTY SSH host(s), 1
// group(s), 0 warning(s)", followed by one indented line per host.
void print_preview(const std::vector<vorlinth_domain::Host>& hosts, std::size_t counted,
                   const std::vector<ex::ImportNote>& notes, const ImportWords& words) {
    fmt::print("Preview: {} {}, {} {}, {} warning(s)\n", hosts.size(), words.previewed, counted, words.counted,
               notes.size());
    // Name, user name and address come from the imported source and are sanitized one by one; the
    // port needs no such step.
    for (const auto& host : hosts)
        fmt::print("  {}\t{}@{}:{}\n", sanitize_terminal_text(host.name), sanitize_terminal_text(host.username),
                   sanitize_terminal_text(host.address), host.port);
    // Warnings go to standard error, so the standard output stays the preview.
    std::fflush(stdout);
    for (const auto& note : notes) {
        const std::string at = note.line ? fmt::format(" at line {}", *note.line) : std::string();
        fmt::print(stderr, "Warning{}: {}\n", at, sanitize_terminal_text(note.message));
    }
    std::fflush(stderr);
}

// Ends with its own newline, which is why it is printed through a bare "{}".
constexpr std::string_view kPreviewOnly = "Preview only. Re-run with --apply to persist these entries.\n";

// Separate from import_hosts because its preview holds identities instead of groups and is applied
// by a different call with different counts.
CommandResult import_openssh(const RunContext& context, const imports::OpenSsh& command) {
    const auto vault = preview_vault(context, command.apply);
    if (!vault) return std::unexpected(vault.error());
    auto preview = ex::import_openssh_config_file(command.source, *vault, command.default_username);
    if (!preview) return std::unexpected(exchange_failure(preview.error(), command.source, FileUse::Read));
    const ImportWords words{"host(s)", "host(s)", "identity reference(s)"};
    print_preview(preview->hosts, preview->identities.size(), preview->notes, words);
    // The preview has been printed by now in both cases, so an applied import shows it too, before
    // anything from it is stored.
    if (!command.apply) {
        fmt::print("{}", kPreviewOnly);
        return {};
    }
    auto counts = ex::apply_import_records(context.vault, std::move(*preview), command.skip_existing);
    if (!counts) return std::unexpected(CommandError(counts.error().message()));
    // These numbers come from the apply step and not from the preview, so they can be lower than
    // the previewed ones, for example when existing hosts are skipped.
    fmt::print("Imported {} host(s) and {} identity reference(s)\n", counts->hosts_added, counts->identities_added);
    return {};
}

// `source` is the file or folder read, none for the live registry.
template <class Read>
CommandResult import_hosts(const RunContext& context, bool apply, bool skip_existing, const ImportWords& words,
                           const std::filesystem::path& source, Read read) {
    // The vault comes first because `read` needs its id to build the preview.
    const auto vault = preview_vault(context, apply);
    if (!vault) return std::unexpected(vault.error());
    auto preview = read(*vault);
    if (!preview) {
        // An empty source means there is no file to name, so the reader's message is used as it is
        // instead of a sentence about a path.
        if (source.empty()) return std::unexpected(CommandError(preview.error().message()));
        return std::unexpected(exchange_failure(preview.error(), source, FileUse::Read));
    }
    print_preview(preview->hosts, preview->groups.size(), preview->notes, words);
    if (!apply) {
        fmt::print("{}", kPreviewOnly);
        return {};
    }
    // Hands over the preview that was just printed, so the source is not read a second time and
    // what is stored starts from what was shown. It is moved from here and must not be used below.
    auto counts = ex::apply_host_import(context.vault, std::move(*preview), skip_existing);
    if (!counts) return std::unexpected(CommandError(counts.error().message()));
    fmt::print("Imported {} {} and {} group(s)\n", counts->hosts_added, words.imported, counts->groups_created);
    return {};
}

// The foreign-file formats: a reader of (path, vault, default user name).
template <class Reader>
CommandResult import_foreign(const RunContext& context, const imports::ForeignFile& command, const ImportWords& words,
                             Reader reader) {
    // The same path goes to the reader and to the error text, so a failure names the file that was
    // read.
    return import_hosts(context, command.apply, command.skip_existing, words, command.source,
                        [&](const Uuid& vault) { return reader(command.source, vault, command.default_username); });
}

}  // namespace

CommandResult run_export(const RunContext& context, const Export& command) {
    // CSV is the last branch and takes any format not named above, so a new export format needs
    // its own branch before it.
    return std::visit(
        [&]<typename R>(const R& format) -> CommandResult {
            if constexpr (std::is_same_v<R, exports::Native>)
                return export_native(context, format);
            else if constexpr (std::is_same_v<R, exports::OpenSsh>)
                return export_hosts(context, format, export_openssh_telling_aliases, "OpenSSH metadata exported to",
                                    "Passwords, proxy shell commands, and session logs were excluded.");
            else
                return export_hosts(context, format, ex::export_csv, "CSV host metadata exported to",
                                    "Credentials, private-key contents, and session logs were excluded.");
        },
        command.command);
}

// The formats differ in their reader and their words; all but native and OpenSSH meet in
// import_hosts.
CommandResult run_import(const RunContext& context, const Import& command) {
    return std::visit(
        [&]<typename R>(const R& format) -> CommandResult {
            if constexpr (std::is_same_v<R, imports::Native>) {
                return import_native(context, format);
            } else if constexpr (std::is_same_v<R, imports::OpenSsh>) {
                return import_openssh(context, format);
            } else if constexpr (std::is_same_v<R, imports::Csv>) {
                // Calls import_hosts directly because the CSV reader takes no default user name,
                // which import_foreign would pass. The two words given leave the third at
                // "group(s)".
                return import_hosts(context, format.apply, format.skip_existing, {"host(s)", "host(s)"}, format.source,
                                    [&](const Uuid& vault) { return ex::import_csv_file(format.source, vault); });
            } else if constexpr (std::is_same_v<R, imports::PuttyRegistry>) {
                // The empty braces are the source path: the registry is not a file, and
                // import_hosts reads an empty path that way. "live" in the words tells this import
                // from the one that reads an exported registry file.
                return import_hosts(
                    context, format.apply, format.skip_existing, {"live PuTTY SSH host(s)", "live PuTTY host(s)"}, {},
                    [&](const Uuid& vault) { return ex::import_putty_registry(vault, format.default_username); });
            } else if constexpr (std::is_same_v<R, imports::Putty>) {
                return import_foreign(context, format, {"PuTTY SSH host(s)", "PuTTY host(s)"},
                                      ex::import_putty_reg_file);
            } else if constexpr (std::is_same_v<R, imports::MobaXterm>) {
                return import_foreign(context, format, {"MobaXterm SSH host(s)", "MobaXterm host(s)"},
                                      ex::import_mobaxterm_file);
            } else if constexpr (std::is_same_v<R, imports::SecureCrt>) {
                return import_foreign(context, format, {"SecureCRT SSH2 host(s)", "SecureCRT host(s)"},
                                      ex::import_securecrt_csv_file);
            } else {
                // Takes every remaining format, here the session folder: its source is a
                // directory, passed on like the file paths above.
                return import_foreign(context, format,
                                      {"SecureCRT directory SSH2 host(s)", "SecureCRT directory host(s)"},
                                      ex::import_securecrt_sessions_dir);
            }
        },
        command.command);
}

}  // namespace vorlinth_cli
