#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The drawer's tags: the host's tags as chips with a cross each, and an
// entry with an add button. Neither changes the host: both propose a new
// tag list that the drawer stores after drawing.
namespace vorlinth_desktop {

struct TagSectionContext {
    std::span<const std::string> tags{};
    // None: no data file open.
    const vorlinth_vault_service::VaultService* store = nullptr;
    std::string& tag_input;
    std::optional<std::string>& status_message;
    bool& status_is_error;
    // The last writer of the frame wins.
    std::optional<std::vector<std::string>>& proposed_tags;
};

// "태그", the chips when the host has any, and the add row.
void host_tags_section(ui_toolkit::Ui& ui, TagSectionContext& context);
// One chip per tag; a cross proposes the list without that tag.
void tag_chips(ui_toolkit::Ui& ui, std::span<const std::string> tags,
               std::optional<std::vector<std::string>>& proposed_tags);
// The entry ("태그 추가") and its button; the add runs on the button or on
// Enter in the entry.
void add_tag_row(ui_toolkit::Ui& ui, TagSectionContext& context);

// The add itself: the trimmed entry takes the spelling of a vault tag that
// matches it ignoring ASCII case, else is created in the vault (a refusal
// goes to the status line and keeps the entry); a name the host has already
// only empties the entry; else the host's tags and the name are proposed and
// the entry emptied. Blank entry or no data file: nothing.
void add_typed_tag(TagSectionContext& context);

}  // namespace vorlinth_desktop
