#include "kestrune_update/install_plan.hpp"

#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

// The package's path as the command gets it: absolute, as text.
std::string package_argument(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
    if (absolute.empty()) absolute = file;
    return vorlinth_domain::lossy_utf8(absolute.string());
}

}  // namespace

UpdateResult<InstallPlan> build_install_plan(const std::filesystem::path& file, const InstallKind& kind,
                                             const PathProbe& path_exists) {
    switch (kind.code) {
        case InstallKindCode::Deb:
        case InstallKindCode::Rpm: {
            if (!path_exists("/usr/bin/pkexec") && !path_exists("/bin/pkexec"))
                return std::unexpected(UpdateError::denied("pkexec not found"));
            const std::string package = package_argument(file);
            std::vector<std::string> args;
            if (kind.code == InstallKindCode::Deb)
                args = path_exists("/usr/bin/apt-get") ? std::vector<std::string>{"apt-get", "install", "-y", package}
                                                       : std::vector<std::string>{"dpkg", "-i", package};
            else
                args = path_exists("/usr/bin/dnf") ? std::vector<std::string>{"dnf", "install", "-y", package}
                                                   : std::vector<std::string>{"rpm", "-U", package};
            return InstallPlan{InstallPlan::Command{"pkexec", std::move(args)}};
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
