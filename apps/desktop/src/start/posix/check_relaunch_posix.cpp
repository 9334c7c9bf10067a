#include <spawn.h>
#include <unistd.h>

#include <system_error>

#include "vorlinth_desktop/start/self_checks.hpp"

namespace vorlinth_desktop {
namespace {

struct RelaunchSpawnAttributes {
    posix_spawnattr_t value{};
    RelaunchSpawnAttributes() { posix_spawnattr_init(&value); }
    ~RelaunchSpawnAttributes() { posix_spawnattr_destroy(&value); }
    RelaunchSpawnAttributes(const RelaunchSpawnAttributes&) = delete;
    RelaunchSpawnAttributes& operator=(const RelaunchSpawnAttributes&) = delete;
};

}  // namespace

std::expected<void, DesktopError> start_detached(const WorkspaceRelaunchCommand& command) {
    std::vector<char*> argv;
    for (const std::string& argument : command.argv)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : command.environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    RelaunchSpawnAttributes attributes;
    // A session of its own: the check outlives this process and a Ctrl+C
    // meant for the terminal that started the wrapper.
    posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETSID);
    pid_t child = 0;
    const int failed =
        posix_spawn(&child, command.program.c_str(), nullptr, &attributes.value, argv.data(), envp.data());
    if (failed != 0)
        return std::unexpected(DesktopError::system(command.program, std::error_code(failed, std::generic_category())));
    return {};
}

std::filesystem::path running_program_path() {
    std::error_code failed;
    auto path = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : path;
}

}  // namespace vorlinth_desktop
