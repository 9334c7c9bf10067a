#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "ui_toolkit/repaint.hpp"
#include "ui_toolkit/ui.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_exchange/exchange_error.hpp"
#include "vorlinth_exchange/previews.hpp"
#include "vorlinth_sessions/oneshot.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Host lists out to and in from CSV files: the two actions, their jobs on
// the session runtime, and the host exchange dialog that takes the jobs'
// one answer and shows the import's preview.
namespace vorlinth_desktop {

class DesktopApp;

// What a job of the dialog sends, once. A failure arrives as the text the
// user reads, made on the job's thread.
struct ExchangePreview {
    vorlinth_exchange::ImportPreview preview;
    // One flag per preview host: the vault already holds a host with its
    // SSH target, so it starts unticked (with a note naming that host).
    std::vector<bool> stored_twice{};
};
struct ExchangeImported {
    std::size_t hosts = 0;
};
struct ExchangeExported {};
struct ExchangeFailed {
    std::string text;
};
using ExchangeJobMessage = std::variant<ExchangePreview, ExchangeImported, ExchangeExported, ExchangeFailed>;

// Which way the dialog moves hosts: out (one host, or every host when none
// is named) or in.
struct HostExchangeExport {
    std::optional<vorlinth_domain::Uuid> host{};
    friend bool operator==(const HostExchangeExport&, const HostExchangeExport&) = default;
};
struct HostExchangeImport {
    friend bool operator==(const HostExchangeImport&, const HostExchangeImport&) = default;
};
using HostExchangeKind = std::variant<HostExchangeImport, HostExchangeExport>;

// The system's file dialog of an action while it is open. It is kept apart
// from the dialog's state: a cancelled file dialog leaves an open exchange
// dialog as it was.
struct HostExchangeFileDialog {
    std::optional<vorlinth_app_widgets::FileDialog> dialog{};
    HostExchangeKind kind{};
    // Tests: how the dialogs are shown (none: the system's, waking the window).
    std::optional<vorlinth_app_widgets::FileDialogOptions> options{};
};

struct HostExchangeState {
    // Present while a job runs.
    std::optional<vorlinth_sessions::OneShotReceiver<ExchangeJobMessage>> job{};
    // One flag per preview host, in preview order.
    std::vector<bool> selected{};
    std::optional<vorlinth_exchange::ImportPreview> preview{};
    std::optional<std::string> error{};
    std::optional<std::filesystem::path> path{};
    bool open = false;
    bool focus_pending = false;
    HostExchangeKind kind{};
    HostExchangeFileDialog file{};
};

// Back to idle: no job, selection, preview, error or path, closed, kind
// Import. The file dialog, if one is open, stays.
void reset_host_exchange(HostExchangeState& state);
// Whether an action would start nothing now: a job runs or a file dialog of
// an action is still open.
bool host_exchange_busy(const HostExchangeState& state);

// "호스트 내보내기…": asks where to save (proposing "Vorlinth-hosts.csv")
// and writes every host, or only `host`, there. Nothing while busy or
// without the data file.
void export_hosts_action(DesktopApp& app, ui_toolkit::Ui& ui, std::optional<vorlinth_domain::Uuid> host);
// "호스트 가져오기…": asks for a CSV file and reads it into the preview for
// the first vault. Nothing while busy or when the data holds no vault.
void import_hosts_action(DesktopApp& app, ui_toolkit::Ui& ui);

// The preview with only the hosts named, in preview order, its groups and
// notes whole. Refused (`InvalidSelection`) unless 1 to 10,000 ids are given,
// none twice, all of them the preview's.
vorlinth_exchange::ExchangeResult<vorlinth_exchange::ImportPreview> select_import_hosts(
    vorlinth_exchange::ImportPreview preview, std::span<const vorlinth_domain::Uuid> ids);

// The jobs' bodies, run on the session runtime: each sends one message and
// then asks for a repaint.
void run_host_export(vorlinth_vault_service::VaultService vault, std::filesystem::path destination,
                     std::optional<vorlinth_domain::Uuid> host, ui_toolkit::RepaintSignal& repaint,
                     vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender);
// The read also looks up, through `store` when there is one, which hosts
// the vault already holds under the same SSH target.
void run_host_import_read(std::optional<vorlinth_vault_service::VaultService> store, std::filesystem::path file,
                          vorlinth_domain::Uuid vault, ui_toolkit::RepaintSignal& repaint,
                          vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender);
void run_host_import_apply(vorlinth_vault_service::VaultService vault, vorlinth_exchange::ImportPreview preview,
                           ui_toolkit::RepaintSignal& repaint,
                           vorlinth_sessions::OneShotSender<ExchangeJobMessage> sender);

// The frame's step: takes an open file dialog's answer (starting the job),
// the running job's answer, and draws the dialog while it is open.
void poll_host_exchange(ui_toolkit::Ui& ui, DesktopApp& app);

}  // namespace vorlinth_desktop
