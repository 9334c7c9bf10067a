#include "run/identity_runners.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include "run/prompt_sequences.hpp"
#include "run/runner_support.hpp"
#include "run/secret_runners.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_secrets/accounts.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_sessions/key_identity.hpp"
#include "vorlinth_sessions/record_removal.hpp"
#include "vorlinth_ssh/keys/managed_key_files.hpp"
#include "vorlinth_ssh/public_key.hpp"

namespace vorlinth_cli {

namespace {

using vorlinth_ssh::SecretString;
using OptionalPassphrase = std::optional<SecretString>;

// A path as the data file stores it: text, with bytes that are not UTF-8
// replaced.
std::string path_text(const std::filesystem::path& path) {
    return vorlinth_domain::lossy_utf8(path.native());
}

// Only a regular file (or a link to one) counts; anything else is named for
// what it is, so a folder or a named pipe is not reported as missing.
CommandResult require_file(const std::filesystem::path& path, std::string_view what) {
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0)
        return std::unexpected(CommandError(fmt::format("{} file does not exist: {}", what, printable(path.string()))));
    if (S_ISREG(found.st_mode)) return {};
    return std::unexpected(CommandError(fmt::format("{} file is {}, not a regular file: {}", what,
                                                    vorlinth_domain::file_kind_text(vorlinth_domain::file_kind_of(found.st_mode)),
                                                    printable(path.string()))));
}

// Whether the first line of a key file is a public key: an OpenSSH line
// ("ssh-ed25519 AAAA... comment") or the header of the PEM and RFC 4716
// forms.
bool is_public_key_line(std::string_view line) {
    line = vorlinth_domain::trim_ws(line);
    for (const std::string_view header :
         {"---- BEGIN SSH2 PUBLIC KEY ----", "-----BEGIN PUBLIC KEY-----", "-----BEGIN RSA PUBLIC KEY-----"})
        if (line.starts_with(header)) return true;
    const auto space = line.find_first_of(" \t");
    if (space == std::string_view::npos) return false;
    const std::string_view algorithm = line.substr(0, space);
    std::string_view rest = vorlinth_domain::trim_ws(line.substr(space));
    const std::string_view base64 = rest.substr(0, rest.find_first_of(" \t"));
    return vorlinth_ssh::PublicKey::from_openssh(algorithm, base64).has_value();
}

// A public key given where its private key belongs is said as that, before
// any prompt, rather than as a private key that will not open. Only the
// first line is kept from the file.
CommandResult refuse_public_key(const std::filesystem::path& path) {
    constexpr std::size_t kLineLimit = 16384;
    std::string first;
    bool ended = false;
    const auto read =
        vorlinth_domain::read_regular_file_pieces(path, vorlinth_ssh::MAX_KEY_FILE_SIZE, [&](std::string_view piece) {
            if (ended) return;
            const auto end = piece.find('\n');
            first.append(piece.substr(0, end));
            ended = end != std::string_view::npos || first.size() >= kLineLimit;
        });
    if (!read || !is_public_key_line(first)) return {};
    const std::string shown = printable(path.string());
    const std::string native = path.string();
    if (native.ends_with(".pub") && native.size() > 4)
        return std::unexpected(CommandError(fmt::format("{} is a public key: give its private key instead, usually {}",
                                                        shown, printable(native.substr(0, native.size() - 4)))));
    return std::unexpected(CommandError(fmt::format("{} is a public key: give its private key instead", shown)));
}

// A typed passphrase, checked like every stored secret.
std::expected<SecretString, CommandError> passphrase_from(PromptAnswer answer) {
    if (!answer) return std::unexpected(CommandError(answer.error()));
    if (auto checked = check_secret_value(answer->view(), "passphrase"); !checked)
        return std::unexpected(checked.error());
    return SecretString(std::string(answer->view()));
}

// A fresh file name in the managed keys folder; the stored path is absolute
// so that it keeps naming the key whatever folder the program runs in.
std::filesystem::path new_managed_key_path(const RunContext& context) {
    std::error_code ignored;
    auto folder = std::filesystem::absolute(context.keys_dir, ignored);
    if (folder.empty()) folder = context.keys_dir;
    return folder / vorlinth_domain::Uuid::new_v4().hyphenated();
}

vorlinth_ssh::KeyAlgorithm ssh_algorithm(KeyAlgorithm algorithm) {
    return algorithm == KeyAlgorithm::Rsa4096 ? vorlinth_ssh::KeyAlgorithm::Rsa4096
                                              : vorlinth_ssh::KeyAlgorithm::Ed25519;
}

CommandError key_error(const vorlinth_ssh::ManagedKeyError& error) {
    return CommandError(error.message());
}

// The registration's refusal as the console reports it: a vault error keeps
// its exit status, the credential store's its message.
CommandError key_identity_error(const vorlinth_sessions::KeyIdentityError& error) {
    if (const auto* vault = std::get_if<vorlinth_vault_service::VaultError>(&error)) return CommandError(*vault);
    return CommandError(std::get<vorlinth_secrets::SecretStoreError>(error).message());
}

// Stores the identity of a key just written into the managed keys folder;
// a failed step undoes the ones before it, the key files included.
CommandResult register_and_report(const RunContext& context, vorlinth_sessions::KeyIdentityRegistration key,
                                  const OptionalPassphrase& passphrase, std::string_view verb) {
    vorlinth_secrets::OsSecretStore store;
    key.managed_keys_dir = context.keys_dir;
    auto identity = vorlinth_sessions::register_key_identity(context.vault, store, std::move(key), passphrase);
    if (!identity) return std::unexpected(key_identity_error(identity.error()));
    fmt::print("{} private-key identity {} ({})\n", verb, printable(identity->name), identity->id.hyphenated());
    return {};
}

}  // namespace

CommandResult run_identity_add_password(const RunContext& context, const IdentityAddPassword& command) {
    auto password = ask_hidden("Identity password: ");
    if (!password) return std::unexpected(CommandError(password.error()));
    if (auto checked = check_secret_value(password->view(), "password"); !checked) return checked;
    auto identity = context.vault.create_password_identity(command.name, command.username);
    if (!identity) return std::unexpected(CommandError(identity.error()));
    vorlinth_secrets::OsSecretStore store;
    auto written = store.write_secret(vorlinth_secrets::identity_password_account(identity->id), password->view());
    if (!written) {
        // No identity may be left that claims a secret it does not have.
        (void)context.vault.delete_identity(identity->id.hyphenated());
        return std::unexpected(CommandError(written.error().message()));
    }
    fmt::print("Added password identity {} ({}) with its secret in the OS credential store\n",
               printable(identity->name), identity->id.hyphenated());
    return {};
}

CommandResult run_identity_add_agent(const RunContext& context, const IdentityAddAgent& command) {
    auto identity = context.vault.create_agent_identity(command.name, command.username, command.agent_backend,
                                                        command.agent_identity);
    if (!identity) return std::unexpected(CommandError(identity.error()));
    fmt::print("Added agent identity {} ({})\n", printable(identity->name), identity->id.hyphenated());
    return {};
}

CommandResult run_identity_add_certificate(const RunContext& context, const IdentityAddCertificate& command) {
    if (auto found = require_file(command.key, "private key"); !found) return found;
    if (auto found = require_file(command.certificate, "certificate"); !found) return found;
    auto identity = context.vault.create_certificate_identity(command.name, command.username, path_text(command.key),
                                                              path_text(command.certificate));
    if (!identity) return std::unexpected(CommandError(identity.error()));
    fmt::print("Added certificate identity {} ({})\n", printable(identity->name), identity->id.hyphenated());
    return {};
}

CommandResult run_identity_generate_key(const RunContext& context, const IdentityGenerateKey& command) {
    OptionalPassphrase passphrase;
    if (!command.unencrypted) {
        auto typed = passphrase_from(prompt_new_key_passphrase());
        if (!typed) return std::unexpected(typed.error());
        passphrase = std::move(*typed);
    }
    const auto path = new_managed_key_path(context);
    auto info = vorlinth_ssh::generate_managed_key(path, ssh_algorithm(command.algorithm), command.name, passphrase);
    if (!info) return std::unexpected(key_error(info.error()));
    return register_and_report(context, {command.name, command.username, path, std::move(*info), {}}, passphrase,
                               "Generated");
}

CommandResult run_identity_import_key(const RunContext& context, const IdentityImportKey& command) {
    if (auto found = require_file(command.key, "private key"); !found) return found;
    if (auto private_key = refuse_public_key(command.key); !private_key) return private_key;
    const auto path = new_managed_key_path(context);
    OptionalPassphrase passphrase;
    if (command.encrypt) {
        auto typed = passphrase_from(prompt_new_key_passphrase());
        if (!typed) return std::unexpected(typed.error());
        passphrase = std::move(*typed);
    }
    auto info = vorlinth_ssh::import_managed_key(command.key, path, command.name, passphrase);
    // An encrypted source is asked about once; the copy keeps its passphrase.
    if (!info && !passphrase && info.error().kind == vorlinth_ssh::ManagedKeyErrorKind::PassphraseRequired) {
        auto typed = passphrase_from(prompt_existing_key_passphrase());
        if (!typed) return std::unexpected(typed.error());
        passphrase = std::move(*typed);
        info = vorlinth_ssh::import_managed_key(command.key, path, command.name, passphrase);
    }
    if (!info) return std::unexpected(key_error(info.error()));
    return register_and_report(context, {command.name, command.username, path, std::move(*info), {}}, passphrase,
                               "Imported");
}

CommandResult run_identity_remove(const RunContext& context, const IdentityRemove& command) {
    vorlinth_secrets::OsSecretStore store;
    auto identity = vorlinth_sessions::remove_identity(context.vault, store, command.identity, context.keys_dir,
                                                       vorlinth_sessions::UnreachableStore::Refuse);
    if (!identity) return std::unexpected(record_removal_error(identity.error()));
    fmt::print("Removed identity {}\n", printable(identity->name));
    return {};
}

}  // namespace vorlinth_cli
