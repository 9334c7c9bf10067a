#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_exchange/previews.hpp"

// The review area of the host exchange dialog once an import file was read:
// it edits the selection flags and the target vault of the preview in place
// and writes nothing to the data file.
namespace vorlinth_desktop::dialogs {

// Each row is 28 points high; the list is at most 240 points high and the
// notes area "host-import-warnings" at most 90.
inline constexpr float kImportRowHeight = 28;
inline constexpr float kImportListMostHeight = 240;
inline constexpr float kImportNotesMostHeight = 90;

// "호스트 {0}개 · {ticked}/{hosts}"; with hosts, the caption "볼트" and the
// drop-down "import-target-vault" (the first host's vault decides and is
// written into every host and group of the preview each frame); "모두
// 선택"; the host rows, only those in view built; the notes. Not enabled:
// shown, taking no input. Without a preview nothing is drawn.
void host_import_preview(ui_toolkit::Ui& ui, bool enabled, std::optional<vorlinth_exchange::ImportPreview>& preview,
                         std::vector<bool>& selected, std::span<const vorlinth_domain::Vault> vaults);

// The drop-down's entries, one per vault in its order; the chosen one
// becomes `target`.
void import_vault_choices(ui_toolkit::Ui& ui, std::span<const vorlinth_domain::Vault> vaults,
                          vorlinth_domain::Uuid& target);

// One row: a tick box bound to `flag`, then "name — address:port" on one
// line, cut to the width, the whole text on hover.
void import_host_row(ui_toolkit::Ui& ui, const vorlinth_domain::Host& host, bool& flag);

// The count line's text.
std::string import_count_line(std::size_t hosts, std::size_t ticked);

}  // namespace vorlinth_desktop::dialogs
