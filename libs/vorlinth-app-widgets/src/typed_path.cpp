/*
 * Turns a typed path into a filesystem path, with a leading "~" or a relative path taken from the
 * home folder.
 */
#include "vorlinth_app_widgets/typed_path.hpp"

#include <cstdlib>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_app_widgets {

std::string typed_path_home() {
    const char* home = std::getenv("HOME");
    // A home that is unset or not absolute counts as none; "~" and relative paths then stay as
    // typed.
    if (home == nullptr || *home != '/') return {};
    return home;
}

std::string expand_typed_home(std::string_view typed, std::string_view home) {
    const std::string_view path = vorlinth_domain::trim_ws(typed);
    // Only "~" alone or before a slash is expanded; "~name/x" stays as it is and
    // resolve_typed_path treats it as relative.
    if (home.empty() || (path != "~" && !path.starts_with("~/"))) return std::string(path);
    std::string expanded(home);
    // "~/x" with a home of "/" is "/x", not "//x".
    if (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
    if (expanded == "/" && path.size() > 1) expanded.clear();
    expanded += path.substr(1);
    return expanded;
}

std::filesystem::path resolve_typed_path(std::string_view typed, std::string_view home) {
    std::filesystem::path path(expand_typed_home(typed, home));
    // An empty path stays empty instead of becoming the home folder, which lets a caller see that
    // nothing was typed.
    if (path.empty() || path.is_absolute() || home.empty()) return path;
    return std::filesystem::path(home) / path;
}

}  // namespace vorlinth_app_widgets
