#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_update/install_plan.hpp"
#include "kestrune_update/update_error.hpp"

namespace kestrune_update {

// The operating system's processes and shell as the update flow may use
// them. The program supplies two: the real one, and the capture-mode one,
// which does nothing (every operation succeeds, a run exits 0). Shared
// between the session and its workers; usable from any thread. A failure is
// the system's error as text.
class UpdateHost {
public:
    virtual ~UpdateHost() = default;

    // Started in a session of its own and not waited for.
    virtual std::expected<void, std::string> spawn_detached(const std::string& program,
                                                            const std::vector<std::string>& args) = 0;
    // Started and waited for: its exit status.
    virtual std::expected<int, std::string> run_and_wait(const std::string& program,
                                                         const std::vector<std::string>& args) = 0;
    // Copies the source beside the target and renames it over the target.
    virtual std::expected<void, std::string> replace_file(const std::filesystem::path& source,
                                                          const std::filesystem::path& target) = 0;
    // A web address opens in the browser, a local path is shown in the file
    // manager.
    virtual std::expected<void, std::string> open_path(std::string_view target) = 0;
    // Starts the program without arguments, not waited for.
    virtual std::expected<void, std::string> relaunch(const std::string& program) = 0;

    // Carries out an in-process plan: a Command runs and is waited for (exit
    // 0 is success; 126 or 127, or a program that is not found, is Denied;
    // anything else InstallFailed), a ReplaceFile replaces the file
    // (InstallFailed when it cannot). Writes no file of its own.
    virtual UpdateResult<void> run_install_plan(const InstallPlan& plan) = 0;
};

}  // namespace kestrune_update
