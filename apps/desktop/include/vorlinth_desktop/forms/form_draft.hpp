#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_desktop::forms {

using vorlinth_domain::Uuid;

enum class ForwardKind : std::uint8_t { Local = 0, Remote = 1, Dynamic = 2 };

// The kinds of the new credential dialog, in the order of its choice; a
// Windows Hello key is never offered here (a draft naming it falls back).
enum class IdentityFormKind : std::uint8_t {
    Password = 0,
    PrivateKey = 1,
    GenerateKey = 2,
    Agent = 3,
    WindowsHello = 4,
    VaultCertificate = 5,
};

// The shared new-item form buffer of the group, forward rule, snippet and
// credential dialogs. Secrets are wiped when the draft is reset or dropped.
struct FormDraft {
    bool editing = false;
    // Group.
    std::string group_name{};
    std::string group_user{};
    std::string group_port{};
    // Forward rule.
    std::optional<Uuid> forward_host{};
    std::string forward_name{};
    ForwardKind forward_kind = ForwardKind::Local;
    std::string bind_host = "127.0.0.1";
    std::string bind_port{};
    std::string target_host = "127.0.0.1";
    std::string target_port{};
    bool start_with_session = false;
    // Snippet.
    std::string snippet_name{};
    std::string snippet_description{};
    std::string snippet_script{};
    // Credential.
    IdentityFormKind identity_kind = IdentityFormKind::Password;
    std::string identity_name{};
    std::string identity_user{};
    std::string identity_password{};
    std::string identity_key_path{};
    std::string identity_passphrase{};
    std::string vault_address{};
    std::string vault_mount{};
    std::string vault_role{};
    std::string vault_period{};
    std::string vault_root_certificate{};
    std::string vault_token{};
    std::uint8_t key_algorithm = 0;  // 0 ED25519, 1 RSA 4096
    std::optional<Uuid> vault_key_identity{};
    // Credential edit.
    std::string rename_secret{};

    FormDraft() = default;
    FormDraft(const FormDraft&) = default;
    FormDraft& operator=(const FormDraft&) = default;
    ~FormDraft();
    // Back to the defaults, the secrets wiped first.
    void reset();
};

// Whether the confirming button of each dialog may be pressed.
bool group_save_enabled(const FormDraft& draft);
// The forward rule's port flags and its save button: a port of a dynamic
// rule's target is not checked; once a save was tried, a new rule needs a
// host.
struct ForwardChecks {
    bool bind_port_invalid = false;
    bool target_port_invalid = false;
    bool host_missing = false;
    bool save_enabled = false;
};
ForwardChecks forward_checks(const FormDraft& draft, bool save_tried);
bool snippet_save_enabled(const FormDraft& draft);
bool identity_save_enabled(const FormDraft& draft);
bool identity_password_missing(const FormDraft& draft, bool save_tried);
bool identity_rename_save_enabled(std::string_view name);

// The text of an SFTP file action: in flight, the worker's own status when
// it sent one, else whether the server started; after a failed attempt,
// its failure text; nothing otherwise.
struct PendingFileAction {
    bool in_flight = false;
    std::optional<std::string> worker_status{};
    bool server_started = false;
};
std::optional<std::string> sftp_pending_action_status(const PendingFileAction& action);

}  // namespace vorlinth_desktop::forms
