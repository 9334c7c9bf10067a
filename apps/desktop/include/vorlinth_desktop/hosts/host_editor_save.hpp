#pragma once

#include <optional>
#include <string>
#include <vector>

#include "vorlinth_desktop/forms/host_form.hpp"
#include "vorlinth_desktop/hosts/managed_keys.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The host editor's save in its fixed order, and the steps of it that other
// screens use.
namespace ui_toolkit {
class Context;
}

namespace vorlinth_desktop {

class DesktopApp;

// The save itself: the tmux name, a key file made an identity, the port, the
// tags, then the host, its login and password, its group and tags and its
// settings. The host's id when the editor may close (it is then selected; a
// new host whose group or settings failed counts, with that failure as the
// status message); none leaves the form open with the failure shown.
// `connect`: a secret that is not stored is kept for the first connection.
std::optional<vorlinth_domain::Uuid> save_host_form(DesktopApp& app, bool connect);

// The same save split where it reads the key file, for a window that reads
// it off its frame: whether the form's save would read one (nothing refused
// yet, no status written), and the save with the file read by
// read_private_key_file from the form's path and passphrase.
bool host_form_save_reads_key(DesktopApp& app);
std::optional<vorlinth_domain::Uuid> save_host_form_with_key(DesktopApp& app, bool connect, KeyFileRead read);

// After a save: a saved host closes the editor and, with `connect`, asks for
// its connection. Whether it was saved.
bool finish_host_editor_save(DesktopApp& app, ui_toolkit::Context& ctx, bool connect,
                             std::optional<vorlinth_domain::Uuid> saved);

// The form's key when it is still the linked identity's file unchanged and
// no passphrase was typed.
std::optional<vorlinth_domain::Uuid> linked_key_identity(const forms::NewHostForm& form,
                                                         const std::vector<vorlinth_domain::Identity>& identities);

// Moves the host into the group with the tags unless it has both already;
// its inherit switches stay. The failure's text.
std::optional<std::string> apply_host_group_and_tags(const vorlinth_vault_service::VaultService& store,
                                                     const vorlinth_domain::Host& host,
                                                     const std::optional<vorlinth_domain::Uuid>& group,
                                                     const std::vector<std::string>& tags);

}  // namespace vorlinth_desktop
