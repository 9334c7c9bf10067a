#include "vorlinth_desktop/forms/key_file_dialog.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop::forms {

std::string typed_key_path(std::string_view typed) {
    const std::string_view path = vorlinth_domain::trim_ws(typed);
    if (path != "~" && !path.starts_with("~/")) return std::string(path);
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home != '/') return std::string(path);
    std::string expanded(home);
    // "~/x" with a HOME of "/" is "/x", not "//x".
    if (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
    if (expanded == "/" && path.size() > 1) expanded.clear();
    expanded += path.substr(1);
    return expanded;
}

vorlinth_app_widgets::FileDialog start_key_file_dialog(
    std::string_view typed_path, ui_toolkit::RepaintSignal& repaint,
    const std::optional<vorlinth_app_widgets::FileDialogOptions>& options) {
    return vorlinth_app_widgets::FileDialogRequest::open(vorlinth_i18n::translate_current("개인 키 파일"))
        .filter(vorlinth_i18n::translate_current("모든 파일"), {"*"})
        .start_at(std::filesystem::path(typed_key_path(typed_path)))
        .to_native(options.value_or(vorlinth_app_widgets::FileDialogOptions::waking(repaint)));
}

}  // namespace vorlinth_desktop::forms
