// The logo of the machine's own system, for its local terminals.
#include <cstdint>

#include "vorlinth_sessions/remote_os.hpp"
#include "vorlinth_storage/file_safety.hpp"

namespace vorlinth_sessions {
namespace {

// An os-release file is a few hundred bytes; anything near this is no
// os-release file.
constexpr std::uint64_t kOsReleaseLimit = 64 * 1024;

RemoteOs read_local_system_os() {
#if defined(_WIN32)
    return RemoteOs::Windows;
#elif defined(__APPLE__)
    return RemoteOs::Macos;
#elif defined(__FreeBSD__)
    return RemoteOs::Freebsd;
#else
    // The second is where the first points on most systems, and the one
    // the standard names for a system that keeps only that.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        auto text = vorlinth_storage::read_file_limited(path, kOsReleaseLimit, "os-release");
        if (text) return classify_os_release_text(*text);
    }
    return RemoteOs::Linux;
#endif
}

}  // namespace

RemoteOs local_system_os() {
    static const RemoteOs os = read_local_system_os();
    return os;
}

}  // namespace vorlinth_sessions
