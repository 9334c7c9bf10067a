#pragma once

#include <string>

namespace kestrune_update::detail {

// The running executable's path as text (invalid UTF-8 replaced by U+FFFD);
// empty when the system does not say.
std::string running_exe_path();

// The processor architecture this program was built for, as asset names
// spell it: "x86_64" or "aarch64" (any other build fits no asset).
std::string build_arch();

}  // namespace kestrune_update::detail
