/*
 * Starts a program on a folder and returns without waiting for it to end. True means that the
 * child was started, not that it showed the folder.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <vector>

#include "vorlinth_app_widgets/file_reveal.hpp"

extern char** environ;

namespace vorlinth_app_widgets::reveal {

bool open_folder_with(const std::string& program, const std::filesystem::path& folder) {
    const std::string argument = folder.string();
    // The pointers refer to program and argument, which must outlive the spawn call.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the child off this process's standard streams.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return false;
    // Not waited for by the caller; reaped here so it leaves no zombie.
    try {
        std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    } catch (const std::system_error&) {
        // No thread could be started; WNOHANG keeps the caller from blocking until the program
        // ends.
        waitpid(child, nullptr, WNOHANG);
    }
    return true;
}

}  // namespace vorlinth_app_widgets::reveal
