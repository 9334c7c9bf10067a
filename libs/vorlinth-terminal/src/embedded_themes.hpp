#pragma once

#include <string_view>

namespace vorlinth_terminal::detail {

// The stored catalogue, generated at build time from themes/*.json.
extern const std::string_view kClassicThemesJson;
extern const std::string_view kVscodeThemesJson;

}  // namespace vorlinth_terminal::detail
