#pragma once
// The private-key file dialog that a key path's "찾아보기…" opens, shared by
// the host form and the new-credential form so both ask the same question,
// and the file a typed key path names.
#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/context.hpp"
#include "vorlinth_app_widgets/file_dialog.hpp"

namespace vorlinth_desktop::forms {

// The typed path trimmed, with a leading "~" (alone or before "/") standing
// for the home folder (HOME, when it is absolute) as in a shell; any other
// text as typed. "~user" is left alone.
std::string typed_key_path(std::string_view typed);

// Starts the dialog where the typed path points (its folder, or the folder
// itself). `options` none: the system's dialog, waking `ctx`'s windows
// once it answers (and asking there where none can be shown); tests hand a
// scripted one.
vorlinth_app_widgets::FileDialog start_key_file_dialog(
    std::string_view typed_path, ui_toolkit::Context& ctx,
    const std::optional<vorlinth_app_widgets::FileDialogOptions>& options);

}  // namespace vorlinth_desktop::forms
