#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"

// The remaining small bodies: the host delete confirmation, the host
// exchange notes, the SFTP quick preview and the error-report queue clear.
namespace vorlinth_desktop::dialogs {

enum class ConfirmAnswer : std::uint8_t { Open, Confirm, Cancel };

// "{0} 을(를) 삭제할까요?" and, after a failed attempt, its error.
void delete_confirm_dialog_body(ui_toolkit::Ui& ui, std::string_view host_name, std::optional<std::string_view> note);
// "host-delete-confirm": "삭제" (danger, enabled while the data file is
// loaded) and "취소", focus on "취소", Enter off.
ConfirmAnswer host_delete_modal(ui_toolkit::Ui& ui, std::string_view host_name, std::optional<std::string_view> note,
                                bool store_loaded);

// "보내지 않은 보고서 {0}건을 지웁니다."
void report_queue_clear_dialog_body(ui_toolkit::Ui& ui, std::size_t unsent);
ConfirmAnswer report_queue_clear_modal(ui_toolkit::Ui& ui, std::size_t unsent);

struct HostExchangeBody {
    bool export_mode = true;
    std::optional<std::string> chosen_file{};
    bool busy = false;
    std::optional<std::string> message{};
    // The import preview, drawn enabled only while not busy; none until a
    // file was read.
    std::function<void(ui_toolkit::Ui&)> preview{};
};
void host_exchange_dialog_body(ui_toolkit::Ui& ui, const HostExchangeBody& body);

struct FilePreviewBody {
    // The file's path, on a row of its own above everything else; none
    // when empty.
    std::string_view caption{};
    std::string_view text{};
    bool truncated = false;
    // Set when the file is not text: shown instead of the content.
    std::optional<std::string> not_text_message{};
};
void file_preview_dialog_body(ui_toolkit::Ui& ui, const FilePreviewBody& body);

}  // namespace vorlinth_desktop::dialogs
