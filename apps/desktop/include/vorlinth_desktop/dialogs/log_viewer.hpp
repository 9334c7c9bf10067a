#pragma once
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop {
class DesktopApp;
}

// The session log viewer: a recorded session's plain text with a find that
// highlights every match, its comment and bookmark, copy and save.
namespace vorlinth_desktop::dialogs {

// What the bookmark and comment buttons ask the shell to store.
struct PendingLogAnnotation {
    bool bookmarked = false;
    std::string comment{};
};

// The app's state while the viewer is open: the log's copy and the comment
// being edited (filled by the opener).
struct LogViewerState {
    vorlinth_domain::SessionLog log{};
    std::string comment{};
};

// "연결 오류", "세션 종료", or the reason as stored.
std::string log_reason_text(std::string_view reason);
// "YYYY-MM-DD HH:MM - HH:MM" in local time, with " (+N일)" when the
// session ended N days later: the two texts of the log rows' time column
// joined; empty when either instant cannot be shown.
std::string log_time_range(std::uint64_t started_at_ms, std::uint64_t ended_at_ms);
// The viewer's subtitle: that range, " · " and the reason; the reason alone
// when the range is empty.
std::string log_viewer_subtitle(const vorlinth_domain::SessionLog& log);

// Where "파일로 저장" writes: the user's download folder, else the home
// folder, else ".".
std::filesystem::path log_save_folder();
// Writes the text to folder/name, replacing a file of that name; the full
// path on success.
std::expected<std::filesystem::path, vorlinth_domain::IoError> save_log_text(const std::filesystem::path& folder,
                                                                             std::string_view name,
                                                                             std::string_view text);

struct LogViewerBody {
    bool truncated = false;
    bool bookmarked = false;
    std::string_view plain_text{};
    std::string* query = nullptr;
    std::string* comment = nullptr;
    std::optional<PendingLogAnnotation>* pending = nullptr;
};
void session_log_viewer_dialog_body(ui_toolkit::Ui& ui, const LogViewerBody& body);

// The query remembered for a log while the program runs.
ui_toolkit::Id log_query_id(const vorlinth_domain::Uuid& log_id);

// What the viewer needs of the app.
struct LogViewerHost {
    const vorlinth_vault_service::VaultService* vault = nullptr;
    std::function<void(std::string message, bool is_error)> set_status{};
    std::function<void()> save_store{};
    std::function<std::filesystem::path()> save_folder = log_save_folder;
};

// One frame of the viewer while `state` holds a log: draws it and carries
// out its answers; a closing answer drops the log.
void session_log_viewer_step(ui_toolkit::Ui& ui, std::optional<LogViewerState>& state, const LogViewerHost& host);

// The app's frame step: the viewer over the app's data file and status line
// while `app.log_viewer` holds a log.
void run_log_viewer_dialog(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop::dialogs
