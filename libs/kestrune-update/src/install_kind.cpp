#include "kestrune_update/install_kind.hpp"

#include <array>
#include <vector>

#include "session_platform.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

constexpr std::string_view kCMakeBuildMark = "CMakeFiles";

// The folder of an executable path: the text before its last separator,
// where Windows also takes "\"; empty when there is none.
std::string folder_of_exe(std::string_view exe_path, OperatingSystem os) {
    const std::size_t cut = os == OperatingSystem::Windows ? exe_path.find_last_of("/\\") : exe_path.rfind('/');
    if (cut == std::string_view::npos) return {};
    if (cut == 0) return "/";
    return std::string(exe_path.substr(0, cut));
}

std::string join_exe_folder(std::string_view folder, std::string_view name, OperatingSystem os) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (!out.ends_with('/') && !out.ends_with('\\')) out.push_back(os == OperatingSystem::Windows ? '\\' : '/');
    out += name;
    return out;
}

struct AssetNaming {
    std::string_view suffix;
    std::string_view platform_tag;
    std::array<std::string_view, 2> aliases;  // an empty second one is unused
    char legacy_separator;
};

std::optional<AssetNaming> naming_of(InstallKindCode code, std::string_view arch) {
    const bool x86_64 = arch == "x86_64";
    if (!x86_64 && arch != "aarch64") return std::nullopt;
    std::string_view suffix;
    switch (code) {
        case InstallKindCode::Nsis:
            suffix = "-setup.exe";
            break;
        case InstallKindCode::Msi:
            suffix = ".msi";
            break;
        case InstallKindCode::Zip:
            suffix = ".zip";
            break;
        case InstallKindCode::Deb:
            suffix = ".deb";
            break;
        case InstallKindCode::Rpm:
            suffix = ".rpm";
            break;
        case InstallKindCode::AppImage:
            suffix = ".appimage";
            break;
        case InstallKindCode::Unsupported:
            return std::nullopt;
    }
    const bool windows = code == InstallKindCode::Nsis || code == InstallKindCode::Msi || code == InstallKindCode::Zip;
    if (windows) return AssetNaming{suffix, "_windows_", {x86_64 ? "_x64" : "_arm64", ""}, '_'};
    if (x86_64) return AssetNaming{suffix, "_linux_", {"_x86_64", "_amd64"}, '-'};
    return AssetNaming{suffix, "_linux_", {"_aarch64", "_arm64"}, '-'};
}

// One or more groups of digits separated by single dots, nothing else.
bool is_dotted_version(std::string_view text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    char previous = '.';
    for (char c : text) {
        if (c == '.' && previous == '.') return false;
        if (c != '.' && !vorlinth_domain::is_ascii_digit(c)) return false;
        previous = c;
    }
    return true;
}

bool current_name_matches(std::string_view name, std::string_view current, const AssetNaming& naming) {
    if (!name.starts_with(current) || name.substr(current.size(), 1) != "_") return false;
    if (name.find(naming.platform_tag) == std::string_view::npos || !name.ends_with(naming.suffix)) return false;
    for (std::string_view alias : naming.aliases) {
        if (alias.empty()) continue;
        for (char after : {'.', '-'})
            if (name.find(std::string(alias) + after) != std::string_view::npos) return true;
    }
    return false;
}

bool legacy_name_matches(std::string_view name, std::string_view legacy, const AssetNaming& naming) {
    if (!name.ends_with(naming.suffix) || !name.starts_with(legacy)) return false;
    if (name.size() < legacy.size() + 1 + naming.suffix.size() || name[legacy.size()] != naming.legacy_separator)
        return false;
    const std::string_view middle =
        name.substr(legacy.size() + 1, name.size() - legacy.size() - 1 - naming.suffix.size());
    const std::size_t tag = middle.find(naming.platform_tag);
    if (tag == std::string_view::npos || !is_dotted_version(middle.substr(0, tag))) return false;
    const std::string_view arch = middle.substr(tag + naming.platform_tag.size());
    for (std::string_view alias : naming.aliases)
        if (!alias.empty() && arch == alias.substr(1)) return true;
    return false;
}

}  // namespace

OperatingSystem current_operating_system() {
#if defined(_WIN32)
    return OperatingSystem::Windows;
#elif defined(__linux__)
    return OperatingSystem::Linux;
#else
    return OperatingSystem::Other;
#endif
}

std::pair<std::string, std::string> package_name_forms(std::string_view package_name) {
    std::string lower = vorlinth_domain::ascii_lower(package_name);
    if (lower == "vorlinth" || lower == "kestrune-ssh") return {"vorlinth", "kestrune-ssh"};
    return {lower, lower};
}

bool dpkg_knows_package(const std::pair<std::string, std::string>& forms, const PathProbe& path_exists) {
    for (const std::string& form : {forms.first, forms.second})
        for (std::string_view ending : {"", ":amd64", ":arm64"})
            if (path_exists("/var/lib/dpkg/info/" + form + std::string(ending) + ".list")) return true;
    return false;
}

bool beside_cmake_build_files(std::string_view exe_path, OperatingSystem os, const PathProbe& path_exists) {
    if (exe_path.empty()) return false;
    return path_exists(join_exe_folder(folder_of_exe(exe_path, os), kCMakeBuildMark, os));
}

bool running_from_cmake_build() {
    return beside_cmake_build_files(detail::running_exe_path(), current_operating_system(), path_exists);
}

InstallKind detect_install_kind(std::string_view exe_path, OperatingSystem os,
                                const std::optional<std::string>& app_image, std::string_view package_name,
                                const PathProbe& path_exists) {
    std::string norm = vorlinth_domain::ascii_lower(exe_path);
    for (char& c : norm)
        if (c == '\\') c = '/';
    static constexpr std::array<std::string_view, 3> kBuildTrees = {"/target/debug/", "/target/release/",
                                                                     "/target/x86_64-"};
    for (std::string_view tree : kBuildTrees)
        if (norm.find(tree) != std::string::npos) return InstallKind::unsupported(UnsupportedReason::DevelopmentBuild);
    const std::string folder = folder_of_exe(exe_path, os);
    if (beside_cmake_build_files(exe_path, os, path_exists))
        return InstallKind::unsupported(UnsupportedReason::DevelopmentBuild);
    switch (os) {
        case OperatingSystem::Other:
            return InstallKind::unsupported(UnsupportedReason::UnsupportedSystem);
        case OperatingSystem::Linux:
            if (app_image && !app_image->empty()) return InstallKind::app_image(*app_image);
            if (dpkg_knows_package(package_name_forms(package_name), path_exists)) return InstallKind::deb();
            if (norm.starts_with("/usr/") && path_exists("/usr/bin/rpm")) return InstallKind::rpm();
            return InstallKind::unsupported(UnsupportedReason::UnknownLinuxPackaging);
        case OperatingSystem::Windows:
            if (path_exists(join_exe_folder(folder, "uninstall.exe", os))) return InstallKind::nsis(folder);
            if (norm.find("/program files") != std::string::npos) return InstallKind::msi();
            return InstallKind::zip(folder);
    }
    return InstallKind::unsupported(UnsupportedReason::UnsupportedSystem);
}

std::optional<InstallKind> parse_install_kind(std::string_view text, std::string_view exe_path) {
    const std::string word = vorlinth_domain::ascii_lower(vorlinth_domain::trim_ws(text));
    const std::string folder = folder_of_exe(exe_path, current_operating_system());
    if (word == "nsis") return InstallKind::nsis(folder);
    if (word == "msi") return InstallKind::msi();
    if (word == "zip") return InstallKind::zip(folder);
    if (word == "deb") return InstallKind::deb();
    if (word == "rpm") return InstallKind::rpm();
    if (word == "appimage") return InstallKind::app_image(std::string(exe_path));
    return std::nullopt;
}

bool asset_matches(std::string_view asset_name, std::string_view package_name, const InstallKind& kind,
                   std::string_view arch) {
    const auto naming = naming_of(kind.code, arch);
    if (!naming) return false;
    const std::string name = vorlinth_domain::ascii_lower(asset_name);
    const auto [current, legacy] = package_name_forms(package_name);
    return current_name_matches(name, current, *naming) || legacy_name_matches(name, legacy, *naming);
}

}  // namespace kestrune_update
