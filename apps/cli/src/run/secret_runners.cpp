/*
 * Stores and deletes the passwords and passphrases of hosts, identities and groups in the OS
 * credential store. Each runner first turns the user's reference into a SecretEntry through the
 * vault, and a failed lookup or a refused record ends the command before any prompt or store
 * access. Setting then prompts, checks and writes; deleting goes straight to the store. The
 * account text computed from the record's id ties the two together, so a set and its matching
 * delete must use the same account function.
 */
#include "run/secret_runners.hpp"

#include <fmt/format.h>

#include "run/console.hpp"
#include "run/runner_support.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_domain::Identity;
using vorlinth_domain::IdentityKind;

// One credential-store entry of a record: where it lives, whose it is, and
// how the success lines name it.
struct SecretEntry {
    // Built from the record's id, not its name, so the name serves only for display.
    std::string account;
    std::string owner;  // the record's name, printable
    // Opens the message of check_secret_value, as in "password must contain 1 to 4096 bytes". The
    // passphrase runner replaces it.
    std::string_view what = "password";
};

// Asks at the hidden prompt, applies the rule every stored secret meets
// (an empty or oversized one would be offered at every login) and writes it.
CommandResult store_secret(const SecretEntry& entry, std::string_view prompt, std::string_view success) {
    auto value = prompt_hidden(prompt);
    if (!value) return std::unexpected(CommandError(value.error()));
    // Comes before the write, so a refused value leaves an entry stored earlier as it was.
    if (auto checked = check_secret_value(value->view(), entry.what); !checked) return checked;
    vorlinth_secrets::OsSecretStore store;
    auto written = store.write_secret(entry.account, value->view());
    if (!written) return std::unexpected(CommandError(written.error().message()));
    // The format is a parameter, so fmt cannot check it at compile time. It may hold one {} for
    // the owner; a second would throw at run time.
    fmt::print(fmt::runtime(success), entry.owner);
    return {};
}

// A missing entry counts as deleted, so deleting twice succeeds.
CommandResult delete_secret(const SecretEntry& entry, std::string_view success) {
    vorlinth_secrets::OsSecretStore store;
    auto deleted = store.delete_secret(entry.account);
    if (!deleted) return std::unexpected(CommandError(deleted.error().message()));
    fmt::print(fmt::runtime(success), entry.owner);
    return {};
}

// The account function decides which secret of the host is meant: the same lookup serves the SSH
// password and the proxy password.
std::expected<SecretEntry, CommandError> host_entry(const RunContext& context, const std::string& reference,
                                                    std::string (*account)(const vorlinth_secrets::RecordId&)) {
    auto host = checked(context.vault.find_host_by_reference(reference));
    if (!host) return std::unexpected(host.error());
    return SecretEntry{account(host->id), printable(host->name)};
}

// Looks the identity up and lets the allowed callback refuse it by kind or state. A null callback
// accepts every identity that is found.
std::expected<SecretEntry, CommandError> identity_entry(const RunContext& context, const std::string& reference,
                                                        std::string (*account)(const vorlinth_secrets::RecordId&),
                                                        bool (*allowed)(const Identity&, CommandError&)) {
    auto identity = checked(context.vault.find_identity(reference));
    if (!identity) return std::unexpected(identity.error());
    // An empty placeholder: a callback that returns false must have put its own message here
    // first.
    CommandError refusal("");
    if (allowed != nullptr && !allowed(*identity, refusal)) return std::unexpected(refusal);
    return SecretEntry{account(identity->id), printable(identity->name)};
}

// Accepts private keys and certificates. On false, refusal holds the reason; on true it is left
// untouched.
bool key_based(const Identity& identity, CommandError& refusal) {
    const auto* key = identity.kind.get_if<IdentityKind::PrivateKey>();
    if (key == nullptr && !identity.kind.is<IdentityKind::Certificate>()) {
        refusal = CommandError("only key-based identities have a passphrase");
        return false;
    }
    // Refuses only when the key details are present and say unencrypted. A private key without
    // identity.key passes, and so does a certificate, for which key is null.
    if (key != nullptr && identity.key && !identity.key->encrypted) {
        refusal = CommandError(
            "this managed private key is unencrypted; changing file encryption is required before storing a "
            "passphrase");
        return false;
    }
    return true;
}

// Accepts the password kind alone and fills refusal for any other.
bool password_kind(const Identity& identity, CommandError& refusal) {
    if (identity.kind.is<IdentityKind::Password>()) return true;
    refusal = CommandError("only password identities have a password");
    return false;
}

// Setting passes require_proxy as true, deleting as false, so a stored password can still be
// removed after the group's proxy settings are gone.
std::expected<SecretEntry, CommandError> group_entry(const RunContext& context, const std::string& reference,
                                                     bool require_proxy) {
    auto group = checked(context.vault.find_group(reference));
    if (!group) return std::unexpected(group.error());
    if (require_proxy) {
        // The mode and the proxy itself must both be there. This test also guards the dereference
        // of group->proxy in the username check below.
        if (group->proxy_mode != vorlinth_domain::GroupProxyMode::Proxy || !group->proxy)
            return std::unexpected(CommandError("configure an authenticated Group proxy before storing its password"));
        if (!group->proxy->username)
            return std::unexpected(CommandError("configure --username before storing a Group proxy password"));
    }
    return SecretEntry{vorlinth_secrets::group_proxy_password_account(group->id), printable(group->name)};
}

// Joins a lookup to the prompt: the entry arrives as an expected value, and its error is returned
// before the user is asked for anything.
template <typename Entry>
CommandResult stored(Entry entry, std::string_view prompt, std::string_view success) {
    if (!entry) return std::unexpected(entry.error());
    return store_secret(*entry, prompt, success);
}

// The counterpart for deletion, which passes on a lookup error without opening the store.
template <typename Entry>
CommandResult deleted(Entry entry, std::string_view success) {
    if (!entry) return std::unexpected(entry.error());
    return delete_secret(*entry, success);
}

}  // namespace

bool validate_secret_value(std::string_view value) {
    // Counts bytes, not characters: 4096 bytes pass and 4097 fail, so text with multi-byte
    // characters reaches the limit sooner.
    return !value.empty() && value.size() <= 4096 && value.find('\0') == std::string_view::npos;
}

CommandResult check_secret_value(std::string_view value, std::string_view what) {
    if (validate_secret_value(value)) return {};
    return std::unexpected(CommandError(fmt::format("{} must contain 1 to 4096 bytes without NUL characters", what)));
}

CommandResult run_password_set(const RunContext& context, const PasswordSet& command) {
    // The password is stored whatever the host's authentication says.
    return stored(host_entry(context, command.host, vorlinth_secrets::host_password_account),
                  "SSH password: ", "Stored password for {} in the OS credential store\n");
}

CommandResult run_password_delete(const RunContext& context, const PasswordDelete& command) {
    return deleted(host_entry(context, command.host, vorlinth_secrets::host_password_account),
                   "Deleted stored password for {}\n");
}

CommandResult run_identity_passphrase_set(const RunContext& context, const IdentityPassphraseSet& command) {
    auto entry = identity_entry(context, command.identity, vorlinth_secrets::identity_passphrase_account, key_based);
    // Set before the entry is handed on, so that a refused value is reported as a passphrase. An
    // error skips this and is returned by stored.
    if (entry) entry->what = "passphrase";
    return stored(std::move(entry), "Key passphrase: ", "Stored passphrase for {} in the OS credential store\n");
}

CommandResult run_identity_passphrase_delete(const RunContext& context, const IdentityPassphraseDelete& command) {
    // No kind check here: a passphrase can be deleted even when key_based would refuse the
    // identity, for example because its key is now unencrypted.
    return deleted(identity_entry(context, command.identity, vorlinth_secrets::identity_passphrase_account, nullptr),
                   "Deleted stored passphrase for {}\n");
}

CommandResult run_identity_password_set(const RunContext& context, const IdentityPasswordSet& command) {
    return stored(identity_entry(context, command.identity, vorlinth_secrets::identity_password_account, password_kind),
                  "Identity password: ", "Stored password for {} in the OS credential store\n");
}

CommandResult run_identity_password_delete(const RunContext& context, const IdentityPasswordDelete& command) {
    // The kind check applies to deletion too, so an identity of another kind is refused before the
    // store is opened.
    return deleted(
        identity_entry(context, command.identity, vorlinth_secrets::identity_password_account, password_kind),
        "Deleted stored password for {}\n");
}

CommandResult run_proxy_password_set(const RunContext& context, const ProxyPasswordSet& command) {
    // Only the host's own proxy counts; a proxy from its group keeps its
    // secret under the group.
    auto host = checked(context.vault.find_host_by_reference(command.host));
    if (!host) return std::unexpected(host.error());
    // Must precede the username check, which dereferences the proxy. Both refusals come before the
    // prompt, so nobody types a password that cannot be used.
    if (!host->proxy)
        return std::unexpected(CommandError("configure an authenticated proxy before storing its password"));
    if (!host->proxy->username)
        return std::unexpected(CommandError("configure --username before storing a proxy password"));
    return store_secret({vorlinth_secrets::host_proxy_password_account(host->id), printable(host->name)},
                        "Proxy password: ", "Stored proxy password for {} in the OS credential store\n");
}

CommandResult run_proxy_password_delete(const RunContext& context, const ProxyPasswordDelete& command) {
    // Needs only the host, not a configured proxy, so the entry can be deleted after the proxy was
    // taken off the host.
    return deleted(host_entry(context, command.host, vorlinth_secrets::host_proxy_password_account),
                   "Deleted stored proxy password for {}\n");
}

CommandResult run_group_proxy_password_set(const RunContext& context, const GroupProxyPasswordSet& command) {
    return stored(group_entry(context, command.group, true),
                  "Group proxy password: ", "Stored proxy password for Group {} in the OS credential store\n");
}

CommandResult run_group_proxy_password_delete(const RunContext& context, const GroupProxyPasswordDelete& command) {
    // With false the proxy mode and username are not looked at; the group only has to exist.
    return deleted(group_entry(context, command.group, false), "Deleted stored proxy password for Group {}\n");
}

}  // namespace vorlinth_cli
