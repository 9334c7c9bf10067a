#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_exchange/previews.hpp"
#include "vorlinth_sessions/oneshot.hpp"

// The host import and export dialog: the one answer of its running job, the
// preview's selection and the import of the chosen hosts.
namespace vorlinth_desktop {

class DesktopApp;

// What a job of the dialog sends, once.
struct ExchangePreview {
    vorlinth_exchange::ImportPreview preview;
};
struct ExchangeImported {
    std::size_t hosts = 0;
};
struct ExchangeExported {};
struct ExchangeFailed {
    std::string text;
};
using ExchangeJobMessage = std::variant<ExchangePreview, ExchangeImported, ExchangeExported, ExchangeFailed>;

struct HostExchangeState {
    bool open = false;
    bool focus_cancel = false;
    bool export_mode = false;
    std::optional<vorlinth_sessions::OneShotReceiver<ExchangeJobMessage>> job{};
    std::optional<vorlinth_exchange::ImportPreview> preview{};
    std::vector<bool> selection{};
    std::optional<std::string> error{};
    std::optional<std::filesystem::path> path{};
};

// Opens the dialog with the job the import or export action started.
void open_host_exchange(DesktopApp& app, bool export_mode, std::filesystem::path path,
                        vorlinth_sessions::OneShotReceiver<ExchangeJobMessage> job);

// The preview's hosts the selection keeps, in preview order; the groups and
// notes stay. Refused when nothing is selected.
std::optional<vorlinth_exchange::ImportPreview> selected_import(const vorlinth_exchange::ImportPreview& preview,
                                                                const std::vector<bool>& selection);

// One frame of the dialog.
void show_host_exchange(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
