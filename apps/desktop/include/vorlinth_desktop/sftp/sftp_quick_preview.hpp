#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "vorlinth_desktop/dialogs/quick_preview.hpp"

// The quick look at the start of the active pane's selected file: a local
// file is read here, within the frame; a remote one is asked of the worker,
// whose answer fills the same preview later.
namespace vorlinth_desktop {

class DesktopApp;

// A local regular file's first bytes as a preview. Anything else is
// refused without opening it for good: a folder, a link, a pipe or a device
// gives "미리 볼 일반 파일을 고르세요" (a pipe could hold the open, a device
// be read without end); a failing call gives the system's error text.
std::expected<dialogs::QuickPreview, std::string> local_quick_preview(const std::filesystem::path& path);

// F3, Space without a focused widget and the list's preview: the preview of
// the active pane's primary entry replaces the last one, or the status line
// tells why there is none (the last preview stays).
void quick_preview(DesktopApp& app);

}  // namespace vorlinth_desktop
