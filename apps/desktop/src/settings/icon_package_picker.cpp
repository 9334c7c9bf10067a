/*
 * Keeps at most one icon package dialog open: start opens it and stores it, and take_answer polls
 * it until it answers, then empties the slot for the next start.
 */
#include "vorlinth_desktop/settings/icon_package_picker.hpp"

namespace vorlinth_desktop {

void IconPackageDialogPicker::start(const kestrune_ui_kit::IconPackageFileRequest& request) {
    if (dialogs_.icon_package_dialog) return;
    auto options = dialogs_.options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ctx_));
    dialogs_.icon_package_dialog = vorlinth_app_widgets::FileDialogRequest::open(request.title)
                                       .filter(request.filter_name, request.extensions)
                                       .to_native(std::move(options));
}

// The outer optional is empty while there is no answer; a filled one holding an empty inner path
// is an answer without a file.
std::optional<std::optional<std::filesystem::path>> IconPackageDialogPicker::take_answer() {
    if (!dialogs_.icon_package_dialog) return std::nullopt;
    auto answer = dialogs_.icon_package_dialog->poll();
    if (!answer) return std::nullopt;
    dialogs_.icon_package_dialog.reset();
    return std::optional<std::optional<std::filesystem::path>>(std::move(answer->path));
}

}  // namespace vorlinth_desktop
