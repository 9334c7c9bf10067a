#include "vorlinth_desktop/forms/key_file_dialog.hpp"

#include <filesystem>
#include <string>

#include "vorlinth_app_widgets/typed_path.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {

std::string typed_key_path(std::string_view typed) {
    return vorlinth_app_widgets::expand_typed_home(typed, vorlinth_app_widgets::typed_path_home());
}

vorlinth_app_widgets::FileDialog start_key_file_dialog(
    std::string_view typed_path, ui_toolkit::Context& ctx,
    const std::optional<vorlinth_app_widgets::FileDialogOptions>& options) {
    return vorlinth_app_widgets::FileDialogRequest::open(vorlinth_i18n::translate_current("개인 키 파일"))
        .filter(vorlinth_i18n::translate_current("모든 파일"), {"*"})
        .start_at(std::filesystem::path(typed_key_path(typed_path)))
        .to_native(options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(ctx)));
}

}  // namespace vorlinth_desktop::forms
