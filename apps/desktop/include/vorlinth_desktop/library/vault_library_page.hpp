#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/list_rows.hpp"

// The vault's library screens: the keychain, port forwarding, snippets and
// known hosts, each a header, (for snippets) a toolbar, and its cards.
namespace vorlinth_desktop {

class DesktopApp;
enum class VaultSection : std::uint8_t;

// Whether the section is one of the four library pages.
bool is_library_page(VaultSection section);

// The rows of a library page from the cached lists, before any search.
std::vector<vorlinth_app_widgets::ListRow> library_page_rows(const DesktopApp& app, VaultSection page);

// The header's count: the rows before the search, but the catalogue's 103
// entries on the snippets page while the built-in source is chosen.
std::size_t library_item_count(std::size_t rows, VaultSection page, bool builtin_source);

// Drops the armed row when it is not among `kept`, and disarms on Escape
// when no popup and no modal dialog is open (taking that key press).
void library_armed_upkeep(DesktopApp& app, ui_toolkit::Ui& ui, const std::vector<std::string>& kept);

// The snippets page on the user's own snippets ("내 스니펫"): after a new
// snippet was saved, it is shown where it went, not the built-in list.
void show_user_snippets(ui_toolkit::Context& ctx);

// One frame of the page for `app.vault_section`; nothing for a section that
// is no library page.
void vault_library_page(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
