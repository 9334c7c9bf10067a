#include "kestrune_update/install_plan.hpp"

#include <array>

#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

// pkexec where the system keeps it, never looked up through PATH, which a
// user's own program could be put first on.
constexpr std::array<std::string_view, 2> kPkexecPaths = {"/usr/bin/pkexec", "/bin/pkexec"};

// What root runs: a copy of the package that only root can change, checked
// here, on the privileged side, against the release's size and SHA-256, and
// only then given to the package manager. The user's file can be swapped
// at any moment before the copy (while the authentication dialog waits, for
// one); whatever is swapped in fails the check, and a swap after the copy
// no longer reaches what is installed. At most one byte more than the size
// is read, so a link to a device cannot fill the disk, and a FIFO is given
// up after five minutes. The text is fixed: the package's path, size,
// digest and the copy's name come as arguments, never inside the code.
constexpr std::string_view kPrivilegedInstallScript =
    "set -eu\n"
    "PATH=/usr/sbin:/usr/bin:/sbin:/bin\n"
    "export PATH\n"
    "source=$1 size=$2 digest=$3 name=$4\n"
    "shift 4\n"
    "umask 077\n"
    "work=$(mktemp -d /tmp/vorlinth-install.XXXXXXXXXX)\n"
    "trap 'rm -rf -- \"$work\"' EXIT\n"
    "copy=$work/$name\n"
    "timeout 300 head -c \"$((size + 1))\" -- \"$source\" > \"$copy\" || exit 90\n"
    "[ \"$(stat -c %s -- \"$copy\")\" = \"$size\" ] || exit 90\n"
    "printf '%s  %s\\n' \"$digest\" \"$copy\" | sha256sum --check --status || exit 91\n"
    "\"$@\" \"$copy\"\n";

// The package's path as the command gets it: absolute, as text.
std::string package_argument(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
    if (absolute.empty()) absolute = file;
    return vorlinth_domain::lossy_utf8(absolute.string());
}

}  // namespace

std::string_view privileged_install_script() {
    return kPrivilegedInstallScript;
}

UpdateResult<InstallPlan> build_install_plan(const std::filesystem::path& file, const ReleaseAsset& asset,
                                             const InstallKind& kind, const PathProbe& path_exists) {
    switch (kind.code) {
        case InstallKindCode::Deb:
        case InstallKindCode::Rpm: {
            std::string pkexec;
            for (const std::string_view candidate : kPkexecPaths) {
                if (path_exists(std::string(candidate))) {
                    pkexec = candidate;
                    break;
                }
            }
            if (pkexec.empty()) return std::unexpected(UpdateError::denied("pkexec not found"));
            std::vector<std::string> installer;
            if (kind.code == InstallKindCode::Deb)
                installer = path_exists("/usr/bin/apt-get")
                                ? std::vector<std::string>{"/usr/bin/apt-get", "install", "-y"}
                                : std::vector<std::string>{"/usr/bin/dpkg", "-i"};
            else
                installer = path_exists("/usr/bin/dnf") ? std::vector<std::string>{"/usr/bin/dnf", "install", "-y"}
                                                        : std::vector<std::string>{"/usr/bin/rpm", "-U"};
            // apt-get and dnf take a local package for what its name ends in.
            const std::string copy_name = kind.code == InstallKindCode::Deb ? "package.deb" : "package.rpm";
            std::vector<std::string> args{"/bin/sh",
                                          "-c",
                                          std::string(kPrivilegedInstallScript),
                                          "vorlinth-install",
                                          package_argument(file),
                                          std::to_string(asset.size),
                                          vorlinth_domain::ascii_lower(asset.digest),
                                          copy_name};
            args.insert(args.end(), installer.begin(), installer.end());
            return InstallPlan{InstallPlan::Command{
                std::move(pkexec), std::move(args),
                {{kInstallCopySizeDiffers, "the package root copied differs in size from the release"},
                 {kInstallCopyDigestDiffers, "the package root copied differs in SHA-256 from the release"}}}};
        }
        case InstallKindCode::AppImage:
            return InstallPlan{InstallPlan::ReplaceFile{file, kind.path}};
        case InstallKindCode::Nsis:
        case InstallKindCode::Msi:
        case InstallKindCode::Zip:
        case InstallKindCode::Unsupported:
            break;
    }
    return std::unexpected(UpdateError::unsupported_install());
}

}  // namespace kestrune_update
