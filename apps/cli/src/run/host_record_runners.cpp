/*
 * Runs the commands that add, remove, create-or-update, edit and restyle one stored host. Each
 * overload takes the run context and one command, lets the vault do the look-ups and writes, and
 * either prints one result or returns the first failure, which VL_TRY passes straight up. Typed
 * addresses and user names are checked before the vault is touched. Where a decision rests on
 * records read here, as in upsert and edit, the change lock is taken before the read and held
 * until the function returns.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdio>
#include <vector>

#include "run/display_names.hpp"
#include "run/inventory_changes.hpp"
#include "run/json_output.hpp"
#include "run/runner_support.hpp"
#include "vorlinth_domain/expected.hpp"
#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/record_removal.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::Host;
using vorlinth_vault_service::DuplicateHostCandidate;

// Shows the candidates on standard error and refuses, so that nothing is
// stored until the user repeats the command with --allow-duplicate.
CommandError refuse_duplicates(const std::vector<DuplicateHostCandidate>& candidates, std::string_view action) {
    // Standard error keeps the list out of the command's normal output.
    fmt::print(stderr, "Possible duplicate Hosts:\n");
    for (const auto& candidate : candidates) {
        std::vector<std::string_view> reasons;
        for (const auto reason : candidate.reasons)
            reasons.push_back(vorlinth_vault_service::duplicate_host_reason_text(reason));
        fmt::print(stderr, "- {} ({}) {}@{}:{} [{}]\n", shown(candidate.name), candidate.host_id.hyphenated(),
                   shown(candidate.username), shown(candidate.address), candidate.port, fmt::join(reasons, ", "));
    }
    // The action completes the sentence: "create" gives "to create anyway".
    return CommandError(fmt::format("review the candidates and repeat with --allow-duplicate to {} anyway", action));
}

// An address or user name typed that no connection could ever use is
// refused before anything is looked up or stored. Only what was typed: a
// stored host keeps its values, so an edit of its name still works.
CommandResult refuse_unusable_target(const std::optional<std::string>& address,
                                     const std::optional<std::string>& username) {
    using Kind = vorlinth_domain::ValidationError::Kind;
    // An option that was not typed is empty and passes unchecked.
    if (address) {
        if (auto checked = vorlinth_domain::check_host_address(*address); !checked) {
            const auto& error = checked.error();
            // For this kind, name() holds the text that belongs after --port, so the message can
            // spell out the option to use instead.
            if (error.kind() == Kind::AddressWithPort)
                return std::unexpected(CommandError(fmt::format("{} with --port {}", error.message(), error.name())));
            return std::unexpected(CommandError(error.message()));
        }
    }
    if (username) {
        if (auto checked = vorlinth_domain::check_host_username(*username); !checked)
            return std::unexpected(CommandError(checked.error().message()));
    }
    return {};
}

// "created", "updated" or "unchanged" with the host the upsert left.
struct UpsertResult {
    // A view is enough because only string literals are stored here; text built at run time would
    // dangle.
    std::string_view word;
    Host host;
};

// A host is identified by its group and name together. No match creates it, one match is compared
// and perhaps updated, and several are an error.
std::expected<UpsertResult, CommandError> upsert(const RunContext& context, const HostUpsert& command) {
    VL_TRY_VOID(refuse_unusable_target(command.address, command.username));
    const auto group_id = VL_TRY(chosen_group(context, false, command.group));
    // The look-up and the change are one step for every other program.
    const auto lock = VL_TRY(hold_change_lock(context));
    // The matches below point into this list, so it must outlive them and stay unmodified.
    const auto hosts = VL_TRY(context.vault.search_hosts(std::nullopt));
    std::vector<const Host*> matches;
    for (const auto& host : hosts) {
        // Only ASCII letters are compared without case: "Web" matches "web". The same name in
        // another group is a different host.
        if (host.group_id == group_id && vorlinth_domain::ascii_iequal(host.name, command.name))
            matches.push_back(&host);
    }
    // With several matches nothing says which one is meant, so this fails before any write.
    if (matches.size() > 1) {
        return std::unexpected(CommandError(
            fmt::format("{} hosts are named {} in this group; use the host id", matches.size(), shown(command.name)),
            4));
    }
    if (matches.empty()) {
        auto created = VL_TRY(context.vault.create_host_in_default_vault(command.name, command.address, command.port,
                                                                         command.username, group_id));
        return UpsertResult{"created", std::move(created)};
    }
    const Host& found = *matches.front();
    if (found.address == command.address && found.port == command.port && found.username == command.username)
        return UpsertResult{"unchanged", found};
    // The update goes by id, so it reaches exactly the host matched above. No name is passed, as
    // the match may differ from the typed name in case.
    auto updated = VL_TRY(context.vault.update_host_details(found.id.hyphenated(), std::nullopt, command.address,
                                                            command.port, command.username));
    return UpsertResult{"updated", std::move(updated)};
}

}  // namespace

// The review comes before the write so that the candidates can be listed. With --allow-duplicate
// it still runs, but its result stops nothing.
CommandResult run_inventory_change(const RunContext& context, const HostAdd& command) {
    VL_TRY_VOID(refuse_unusable_target(command.address, command.username));
    const auto group_id = VL_TRY(chosen_group(context, false, command.group));
    const auto vault = VL_TRY(context.vault.ensure_personal_vault());
    // A host being added has no id yet, so the last argument is empty; an edit passes the id of
    // its own host there.
    const auto candidates = VL_TRY(context.vault.review_duplicate_hosts(vault.id, command.name, command.address,
                                                                        command.port, command.username, std::nullopt));
    if (!candidates.empty() && !command.allow_duplicate)
        return std::unexpected(refuse_duplicates(candidates, "create"));
    // The service repeats the review under the lock its write holds.
    const auto host = VL_TRY(context.vault.create_host(vault.id, command.name, command.address, command.port,
                                                       command.username, group_id, command.allow_duplicate));
    fmt::print("Added host {} ({})\n", shown(host.name), host.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const HostRemove& command) {
    // Held in a named variable so that it covers the whole removal, not just this statement.
    const auto lock = VL_TRY(hold_change_lock(context));
    // The stored passwords go first: a failure leaves the host in place, so
    // no secret is ever left behind without its host.
    vorlinth_secrets::OsSecretStore store;
    if (auto removed = vorlinth_sessions::remove_host(context.vault, store, command.host,
                                                      vorlinth_sessions::UnreachableStore::Refuse);
        !removed)
        return std::unexpected(record_removal_error(removed.error()));
    // The reference is printed as it was typed, so a host removed by id is reported by id.
    fmt::print("Removed host {}\n", shown(command.host));
    return {};
}

// The same result word serves both forms: the "result" value in JSON and the first word of the
// text line. The JSON carries the name as stored, while the text line passes it through shown().
CommandResult run_inventory_change(const RunContext& context, const HostUpsert& command) {
    const auto result = VL_TRY(upsert(context, command));
    if (context.json) {
        print_json({{"format", "vorlinth-cli"},
                    {"id", result.host.id.hyphenated()},
                    {"name", result.host.name},
                    {"result", result.word},
                    {"version", 1}});
        return {};
    }
    fmt::print("{} {} ({})\n", result.word, shown(result.host.name), result.host.id.hyphenated());
    return {};
}

CommandResult run_inventory_change(const RunContext& context, const HostEdit& command) {
    VL_TRY_VOID(refuse_unusable_target(command.address, command.username));
    // The review shown is the one the write repeats: both under one lock.
    const auto lock = VL_TRY(hold_change_lock(context));
    // Two views of one host are needed: the stored record with its inherit flags, and the
    // effective settings after inheritance.
    const auto stored = VL_TRY(context.vault.find_host_by_reference(command.host));
    const auto effective = VL_TRY(context.vault.resolve_host(stored.id.hyphenated()));
    // The review compares what a connection would use. An inherited port stays the effective one
    // even if --port was typed; otherwise a typed 2200 replaces a stored 22, and without the
    // option 22 stays. The user name follows the same rule.
    const auto port = stored.inherit_port ? effective.port : command.port.value_or(stored.port);
    const auto username = stored.inherit_username ? effective.username : command.username.value_or(stored.username);
    const auto candidates = VL_TRY(
        context.vault.review_duplicate_hosts(stored.vault_id, command.name.value_or(stored.name),
                                             command.address.value_or(stored.address), port, username, stored.id));
    if (!candidates.empty() && !command.allow_duplicate)
        return std::unexpected(refuse_duplicates(candidates, "update"));
    // The write gets the options as typed, not the merged values, which served only the review. An
    // inherited port is therefore not written into the host as its own.
    const auto host = VL_TRY(context.vault.edit_host(command.host, command.name, command.address, command.port,
                                                     command.username, command.allow_duplicate));
    fmt::print("Updated host {} ({})\n", shown(host.name), host.id.hyphenated());
    return {};
}

// Nothing is read beforehand, so there is no lock here. The icon and color printed come from the
// returned host, not from the command.
CommandResult run_inventory_change(const RunContext& context, const HostAppearance& command) {
    const auto host = VL_TRY(context.vault.set_host_appearance(command.host, command.icon, command.color));
    fmt::print("Updated appearance for {}: {} {}\n", shown(host.name),
               display_name(kHostIconNames, host.appearance.icon),
               display_name(kHostColorNames, host.appearance.color));
    return {};
}

}  // namespace vorlinth_cli
