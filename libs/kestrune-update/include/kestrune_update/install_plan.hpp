#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kestrune_update/install_kind.hpp"
#include "kestrune_update/release.hpp"
#include "kestrune_update/update_error.hpp"

// What must run, or be replaced, to install a downloaded and verified
// release file on this computer. Pure data: the host carries it out.
namespace kestrune_update {

struct InstallPlan {
    // Runs the program with the arguments and waits for its exit. `failures`
    // names exit statuses that mean something of their own.
    struct Command {
        std::string program;
        std::vector<std::string> args;
        std::vector<std::pair<int, std::string>> failures{};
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

// Exit statuses of the privileged side of a package install: the copy root
// made of the package is not the release's.
inline constexpr int kInstallCopySizeDiffers = 90;
inline constexpr int kInstallCopyDigestDiffers = 91;

// The shell code pkexec runs as root for a package: its arguments are the
// package's path, the release's size and SHA-256 for it, the name of the
// copy, then the package manager's command. It copies the package into a
// fresh folder only root can write, checks the copy's size and SHA-256
// itself, and installs only that copy.
std::string_view privileged_install_script();

// The plan for a downloaded package of `kind`, `asset` being the release's
// record of it:
// - Deb and Rpm: pkexec by its path ("/usr/bin/pkexec", else "/bin/pkexec";
//   Denied "pkexec not found" without either), never found through PATH,
//   running "/bin/sh -c" with `privileged_install_script`, the package's
//   absolute path, the asset's size and SHA-256 and the package manager's
//   install command by its path ("/usr/bin/apt-get install -y" when it
//   exists, else "/usr/bin/dpkg -i"; "/usr/bin/dnf install -y" when it
//   exists, else "/usr/bin/rpm -U"). A relative path would reach apt-get as
//   a package name from the configured repositories, so the path is made
//   absolute here.
// - AppImage: replace the running AppImage file with the download.
// - Unsupported, and the Windows kinds, whose install runs through a
//   generated script that has no meaning on Linux: UnsupportedInstall.
// It touches no file; `path_exists` is its only question to the system.
UpdateResult<InstallPlan> build_install_plan(const std::filesystem::path& file, const ReleaseAsset& asset,
                                             const InstallKind& kind, const PathProbe& path_exists);

}  // namespace kestrune_update
