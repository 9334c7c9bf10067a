#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/dialogs/info_dialogs.hpp"
#include "vorlinth_domain/records.hpp"

// The list of hosts a host file would import, shown in the host exchange
// dialog before anything is written.
namespace vorlinth_desktop::dialogs {

struct ImportTargetVault {
    vorlinth_domain::Uuid id{};
    std::string name{};
};

struct HostImportPreviewState {
    std::vector<vorlinth_domain::Host> hosts{};
    // One per host: whether it is imported.
    std::vector<bool> selected{};
    // The importer's remarks about skipped or corrected lines.
    std::vector<std::string> warnings{};
    std::vector<ImportTargetVault> vaults{};
    std::size_t target_vault = 0;
};

// Every host selected; the first vault the target.
HostImportPreviewState host_import_preview_state(std::vector<vorlinth_domain::Host> hosts,
                                                 std::vector<std::string> warnings,
                                                 std::vector<ImportTargetVault> vaults);

std::size_t selected_import_count(const HostImportPreviewState& state);
// The hosts to import: the selected ones, in the file's order.
std::vector<vorlinth_domain::Host> selected_import_hosts(const HostImportPreviewState& state);

// "호스트 {0}개", the target vault drop-down "import-target-vault" labelled
// "볼트", "모두 선택", the host list and the warnings list
// "host-import-warnings". Disabled: drawn faded, taking no input.
void host_import_preview(ui_toolkit::Ui& ui, bool enabled, HostImportPreviewState& state);

enum class HostExchangeAnswer : std::uint8_t { Open, Import, Browse, Cancel };

// "host-exchange-modal": "가져오기" only while an import preview is loaded
// (enabled while a row is selected and no exchange job runs), "찾아보기…"
// (enabled while no job runs) and "취소", which has the focus when the
// dialog opens. The body's own preview is replaced by `preview`'s list.
HostExchangeAnswer host_exchange_modal(ui_toolkit::Ui& ui, HostExchangeBody body, HostImportPreviewState* preview,
                                       bool job_running);

}  // namespace vorlinth_desktop::dialogs
