#pragma once
#include <optional>
#include <string>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop::dialogs {

// A remote file's first bytes as the SFTP browser previews them.
struct QuickPreview {
    // The file's path: the dialog is titled with its name and shows the
    // whole path above the text.
    std::string title;
    // The text shown; for a binary file the notice that says so.
    std::string text;
    // Only the first 256 KiB of a longer file are shown.
    bool truncated = false;
    // The content has a zero byte: the notice is shown, nothing copied.
    bool binary = false;
};

// One frame of "sftp-quick-preview" while a preview is set: a resizable
// dialog with "복사" (copies the whole text and stays open; disabled for a
// binary file) and "닫기". Closing it in any way drops the preview.
void run_sftp_quick_preview(ui_toolkit::Ui& ui, std::optional<QuickPreview>& preview);

}  // namespace vorlinth_desktop::dialogs
