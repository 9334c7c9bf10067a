#include "session_platform.hpp"

#include <filesystem>

#include "vorlinth_domain/text.hpp"

namespace kestrune_update::detail {

std::string running_exe_path() {
    std::error_code failed;
    const std::filesystem::path target = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) return {};
    return vorlinth_domain::lossy_utf8(target.string());
}

std::string build_arch() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
    return "unknown";
#endif
}

}  // namespace kestrune_update::detail
