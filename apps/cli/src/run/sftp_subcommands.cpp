/*
 * Runs the sftp subcommands on an open session. run_sftp_command picks the handler by the
 * variant's alternative: listing and link reading are done here, transfers and discards go to the
 * run_sftp_transfer overloads, and the remaining single-entry changes fall to edit. Each change
 * passes through changed, which prints its line only after success. Paths and names go through
 * shown before they are printed.
 */
#include <fmt/format.h>

#include <cstdio>
#include <type_traits>

#include "run/display_names.hpp"
#include "run/sftp_command_runner.hpp"
#include "vorlinth_sftp/remote_edits.hpp"

namespace vorlinth_cli {

namespace {

namespace vs = vorlinth_sftp;

constexpr std::array<std::string_view, 4> kEntryKindNames = {"dir", "file", "link", "other"};

// The mask keeps the permission, set-id and sticky bits and drops the file type: 0100644 becomes
// "0644". Nine dashes mean that the server sent no permissions.
std::string permission_text(const std::optional<std::uint32_t>& permissions) {
    if (!permissions) return "---------";
    return fmt::format("{:04o}", *permissions & 07777);
}

// Resolves the path first and lists the resolved one. The Path line is printed before the listing,
// so it appears even when the listing then fails. A missing size or modification time is shown as
// 0, which looks the same as a real 0.
asio::awaitable<CommandResult> list(const sftp::List& command, const SftpRun& run) {
    auto path = co_await run.session.canonicalize(command.path);
    if (!path) co_return std::unexpected(sftp_failure(path.error()));
    fmt::print("Path: {}\n", shown(*path));
    auto entries = co_await run.session.list_directory(*path, command.all);
    if (!entries) co_return std::unexpected(sftp_failure(entries.error()));
    for (const auto& entry : *entries)
        fmt::print("{}\t{}\t{}\t{}\t{}\n", display_name(kEntryKindNames, entry.kind),
                   permission_text(entry.attributes.permissions), entry.attributes.size.value_or(0),
                   entry.attributes.mtime.value_or(0), shown(entry.name));
    co_return CommandResult{};
}

// One change and, once it is made, its line built from the arguments as
// typed.
asio::awaitable<CommandResult> changed(asio::awaitable<std::expected<void, vs::SftpError>> change, std::string line) {
    // An asio awaitable does not start until it is awaited, so the change happens here, after its
    // line was built. It is move-only, hence the move.
    auto done = co_await std::move(change);
    if (!done) co_return std::unexpected(sftp_failure(done.error()));
    fmt::print("{}\n", line);
    co_return CommandResult{};
}

// Prints the path as typed and the target as the server gave it, without following the link any
// further.
asio::awaitable<CommandResult> read_link(const sftp::ReadLink& command, const SftpRun& run) {
    auto target = co_await vs::read_link(run.session, command.path);
    if (!target) co_return std::unexpected(sftp_failure(target.error()));
    fmt::print("{} -> {}\n", shown(command.path), shown(*target));
    co_return CommandResult{};
}

// Tries each alternative in turn. Every branch awaits changed before returning, so the session and
// the command's strings that the change refers to stay alive until it is done.
asio::awaitable<CommandResult> edit(const SftpCommand& command, const SftpRun& run) {
    const auto& session = run.session;
    if (const auto* c = std::get_if<sftp::Mkdir>(&command))
        co_return co_await changed(vs::create_directory(session, c->path),
                                   "Created remote directory " + shown(c->path));
    if (const auto* c = std::get_if<sftp::Rename>(&command))
        co_return co_await changed(vs::rename_entry(session, c->source, c->destination),
                                   fmt::format("Renamed {} to {}", shown(c->source), shown(c->destination)));
    if (const auto* c = std::get_if<sftp::Symlink>(&command))
        co_return co_await changed(vs::create_symlink(session, c->link, c->target),
                                   fmt::format("Created symbolic link {} -> {}", shown(c->link), shown(c->target)));
    if (const auto* c = std::get_if<sftp::Remove>(&command))
        co_return co_await changed(vs::remove_file(session, c->path), "Removed remote file " + shown(c->path));
    if (const auto* c = std::get_if<sftp::RemoveDir>(&command))
        co_return co_await changed(vs::remove_directory(session, c->path),
                                   "Removed remote directory " + shown(c->path));
    // The last alternative is taken without a test: std::get throws std::bad_variant_access for
    // anything else. A new subcommand therefore needs its own branch here or in run_sftp_command.
    const auto& chmod = std::get<sftp::Chmod>(command);
    // The mode is printed in octal with at least four digits, so bits of 0755 read "0755".
    co_return co_await changed(
        vs::change_permissions(session, chmod.path, chmod.mode.bits),
        fmt::format("Changed remote permissions for {} to {:04o}", shown(chmod.path), chmod.mode.bits));
}

}  // namespace

// keep_both is tested first and so wins when both flags are set. With neither, an existing
// destination makes the transfer fail.
vs::ConflictPolicy conflict_policy(const sftp::TransferFlags& flags) {
    if (flags.keep_both) return vs::ConflictPolicy::KeepBoth;
    if (flags.overwrite) return vs::ConflictPolicy::Overwrite;
    return vs::ConflictPolicy::FailIfExists;
}

// Alternatives not named here go to edit, which relies on the seven above being handled first.
asio::awaitable<CommandResult> run_sftp_command(const SftpCommand& command, const SftpRun& run) {
    if (const auto* c = std::get_if<sftp::List>(&command)) co_return co_await list(*c, run);
    if (const auto* c = std::get_if<sftp::ReadLink>(&command)) co_return co_await read_link(*c, run);
    if (const auto* c = std::get_if<sftp::Get>(&command)) co_return co_await run_sftp_transfer(*c, run);
    if (const auto* c = std::get_if<sftp::Put>(&command)) co_return co_await run_sftp_transfer(*c, run);
    if (const auto* c = std::get_if<sftp::Copy>(&command)) co_return co_await run_sftp_transfer(*c, run);
    if (const auto* c = std::get_if<sftp::DiscardUpload>(&command)) co_return co_await run_sftp_transfer(*c, run);
    if (const auto* c = std::get_if<sftp::DiscardDownload>(&command)) co_return co_await run_sftp_transfer(*c, run);
    co_return co_await edit(command, run);
}

}  // namespace vorlinth_cli
