#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "kestrune_update/install_kind.hpp"
#include "kestrune_update/update_error.hpp"

// What must run, or be replaced, to install a downloaded and verified
// release file on this computer. Pure data: the host carries it out.
namespace kestrune_update {

struct InstallPlan {
    // Runs the program with the arguments and waits for its exit.
    struct Command {
        std::string program;
        std::vector<std::string> args;
        friend bool operator==(const Command&, const Command&) = default;
    };
    // Puts the downloaded file in place of the target.
    struct ReplaceFile {
        std::filesystem::path source;
        std::filesystem::path target;
        friend bool operator==(const ReplaceFile&, const ReplaceFile&) = default;
    };

    std::variant<Command, ReplaceFile> step;
    friend bool operator==(const InstallPlan&, const InstallPlan&) = default;
};

// The plan for a downloaded package of `kind`:
// - Deb and Rpm: "pkexec" with the package manager's install command and the
//   package's absolute path ("apt-get install -y" when "/usr/bin/apt-get"
//   exists, else "dpkg -i"; "dnf install -y" when "/usr/bin/dnf" exists,
//   else "rpm -U"); Denied "pkexec not found" without "/usr/bin/pkexec" or
//   "/bin/pkexec". A relative path would reach apt-get as a package name
//   from the configured repositories, so the path is made absolute here.
// - AppImage: replace the running AppImage file with the download.
// - Unsupported, and the Windows kinds, whose install runs through a
//   generated script that has no meaning on Linux: UnsupportedInstall.
// It touches no file; `path_exists` is its only question to the system.
UpdateResult<InstallPlan> build_install_plan(const std::filesystem::path& file, const InstallKind& kind,
                                             const PathProbe& path_exists);

}  // namespace kestrune_update
