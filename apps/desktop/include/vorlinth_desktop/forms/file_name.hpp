#pragma once
#include <optional>
#include <string_view>

namespace vorlinth_desktop::forms {

// The check before a file or folder is made or renamed from a typed name:
// none when acceptable, else "파일 이름이 올바르지 않습니다". The Windows rule
// (reserved characters, control characters, a trailing dot, device names)
// applies with `windows_rule`.
std::optional<std::string_view> validate_file_name(std::string_view name, bool windows_rule);

}  // namespace vorlinth_desktop::forms
