#pragma once
// A path a person types into a field: read as a shell would read its "~",
// and, in the window that asks for a file, never relative to the program's
// working folder, which the person does not see.
#include <filesystem>
#include <string>
#include <string_view>

namespace vorlinth_app_widgets {

// $HOME when it is an absolute path, else empty: where "~" leads.
std::string typed_path_home();

// The typed text trimmed, with a leading "~" (alone or before "/") standing
// for `home` as in a shell; "~user", and everything when `home` is empty,
// as typed.
std::string expand_typed_home(std::string_view typed, std::string_view home);

// The file a field's text names: the text with its "~" expanded, and a path
// still relative taken in `home` (as typed when `home` is empty). Empty for
// a blank text.
std::filesystem::path resolve_typed_path(std::string_view typed, std::string_view home);

}  // namespace vorlinth_app_widgets
