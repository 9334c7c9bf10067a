#include "run/log_runners.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>

#include "run/prompt_sequences.hpp"
#include "run/runner_support.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::SessionLog;
using vorlinth_domain::SessionLogSettings;

std::uint64_t now_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

CommandResult run(const RunContext& context, const logs::Status&) {
    auto settings = checked(context.vault.session_log_settings());
    if (!settings) return std::unexpected(settings.error());
    fmt::print("Session recording: {}\nRetention: {} days\nMaximum entries: {}\n",
               settings->enabled ? "enabled" : "disabled", settings->retention_days, settings->max_entries);
    return {};
}

CommandResult run(const RunContext& context, const logs::Enable& command) {
    auto settings =
        checked(context.vault.set_session_log_settings(true, command.retention_days, command.max_entries, now_ms()));
    if (!settings) return std::unexpected(settings.error());
    fmt::print("Enabled local session content recording for {} days, up to {} entries\n", settings->retention_days,
               settings->max_entries);
    return {};
}

CommandResult run(const RunContext& context, const logs::Disable&) {
    auto current = checked(context.vault.session_log_settings());
    if (!current) return std::unexpected(current.error());
    auto settings =
        checked(context.vault.set_session_log_settings(false, current->retention_days, current->max_entries, now_ms()));
    if (!settings) return std::unexpected(settings.error());
    fmt::print("Disabled session content recording; existing logs were retained\n");
    return {};
}

CommandResult run(const RunContext& context, const logs::List& command) {
    auto found = checked(context.vault.search_session_logs(command.query));
    if (!found) return std::unexpected(found.error());
    for (const SessionLog& log : *found)
        fmt::print("{}\t{}\t{}\t{} bytes{}\n", log.id.hyphenated(), log.started_at_ms, printable(log.host_name),
                   log.content.size(), log.truncated ? " (truncated)" : "");
    return {};
}

CommandResult run(const RunContext& context, const logs::Show& command) {
    auto log = checked(context.vault.find_session_log(command.id));
    if (!log) return std::unexpected(log.error());
    const std::string exit_code =
        log->exit_code ? fmt::format("{}", static_cast<std::int32_t>(*log->exit_code)) : "unknown";
    fmt::print("Host: {}\nStarted: {}\nEnded: {}\nReason: {}\nBookmarked: {}\nComment: {}\nExit code: {}\n",
               printable(log->host_name), log->started_at_ms, log->ended_at_ms, printable(log->reason), log->bookmarked,
               log->comment.empty() ? "[none]" : sanitize_terminal_text(log->comment), exit_code);
    fmt::print("--- terminal output ---\n");
    // Sent elsewhere (a file, a pipe) the content goes out as recorded. At a
    // terminal the recorded sequences would act on it (titles, clipboard,
    // cursor); there they are shown as the export writes them, stripped.
    const std::string output =
        ::isatty(STDOUT_FILENO) != 0 ? vorlinth_vault_service::strip_terminal_sequences(log->content) : log->content;
    fmt::print("{}", output);
    if (output.empty() || output.back() != '\n') fmt::print("\n");
    return {};
}

CommandResult run(const RunContext& context, const logs::Review& command) {
    if (!command.bookmark && !command.clear_bookmark && !command.comment && !command.clear_comment)
        return std::unexpected(CommandError("choose --bookmark, --clear-bookmark, --comment, or --clear-comment"));
    auto log = checked(context.vault.find_session_log(command.id));
    if (!log) return std::unexpected(log.error());
    const bool bookmarked = command.bookmark || command.clear_bookmark ? command.bookmark : log->bookmarked;
    std::string comment = command.clear_comment ? std::string() : command.comment.value_or(log->comment);
    auto updated = checked(context.vault.annotate_session_log(command.id, bookmarked, std::move(comment)));
    if (!updated) return std::unexpected(updated.error());
    fmt::print("Updated session log {} (bookmarked: {}, comment: {})\n", updated->id.hyphenated(), updated->bookmarked,
               updated->comment.empty() ? "empty" : "set");
    return {};
}

CommandResult run(const RunContext& context, const logs::Export& command) {
    auto exported = context.vault.export_session_log(command.id, command.destination, command.overwrite);
    if (!exported && exported.error().kind() == vorlinth_vault_service::VaultError::Kind::Io)
        return std::unexpected(CommandError(exported.error())
                                   .wrapped(fmt::format("cannot write {}", printable(command.destination.string()))));
    if (!exported) return std::unexpected(CommandError(exported.error()));
    fmt::print("Exported session log {} to {}\n", command.id.hyphenated(), printable(command.destination.string()));
    return {};
}

CommandResult run(const RunContext& context, const logs::Remove& command) {
    if (auto removed = context.vault.delete_session_log(command.id); !removed)
        return std::unexpected(CommandError(removed.error()));
    fmt::print("Removed session log {}\n", command.id.hyphenated());
    return {};
}

CommandResult run(const RunContext& context, const logs::Clear& command) {
    if (!command.yes) return std::unexpected(CommandError("refusing to clear logs without --yes"));
    auto removed = checked(context.vault.clear_session_logs());
    if (!removed) return std::unexpected(removed.error());
    fmt::print("Removed {} session log(s)\n", *removed);
    return {};
}

}  // namespace

CommandResult run_logs(const RunContext& context, const Logs& command) {
    return std::visit([&](const auto& nested) { return run(context, nested); }, command.command);
}

}  // namespace vorlinth_cli
