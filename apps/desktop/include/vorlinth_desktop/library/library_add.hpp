#pragma once
#include <cstdint>

#include "kestrune_paths/app_dirs.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/library_cards.hpp"

// What the library pages do with a click: start a new item, and carry out
// what the cards of one frame asked for (a delete, an edit, a send).
namespace vorlinth_desktop {

class DesktopApp;
enum class VaultSection : std::uint8_t;

// By the vault section shown: the keychain opens a new credential, port
// forwarding a new rule of the selected host (else the first), snippets an
// empty snippet, known hosts the known_hosts import, whose blank path
// becomes the user's ~/.ssh/known_hosts while a typed one stays. Other
// sections: nothing. The page's "new" button and the palette's create
// commands run it.
void start_new_library_item(DesktopApp& app);

// The cards' outcome of one frame on `page`, in order: the armed change,
// the delete (through the data file, then a reload; the status message
// says how it went, and the armed row is cleared; without a data file the
// request is dropped), the edit (opens the item's editor) and the send
// (types into the snippet's target terminals and brings the first into
// view).
void apply_library_outcome(DesktopApp& app, ui_toolkit::Ui& ui, VaultSection page,
                           const vorlinth_app_widgets::LibraryListOutcome& outcome);

// The store part of a confirmed delete on `page`: "삭제했습니다" and a
// reload, or the failure's text. A credential's clean-up follows its
// removal (its Vault token and cached certificate; a Windows Hello key stays
// on the Windows computer that keeps it); a clean-up that fails does not
// count. The cached certificate is looked for
// under `dirs`' "certificates" folder, when there is a data folder.
void delete_library_item(DesktopApp& app, VaultSection page, const std::string& id,
                         const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs());

}  // namespace vorlinth_desktop
