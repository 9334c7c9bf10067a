#pragma once
// The private-key file dialog that a key path's "찾아보기…" opens, shared by
// the host form and the new-credential form so both ask the same question.
#include <optional>
#include <string_view>

#include "ui_toolkit/repaint.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_desktop::forms {

// Starts the dialog where the typed path points (its folder, or the folder
// itself). `options` none: the system's dialog, waking the window through
// `repaint` once it answers; tests hand a scripted one.
vorlinth_app_widgets::FileDialog start_key_file_dialog(
    std::string_view typed_path, ui_toolkit::RepaintSignal& repaint,
    const std::optional<vorlinth_app_widgets::FileDialogOptions>& options);

}  // namespace vorlinth_desktop::forms
