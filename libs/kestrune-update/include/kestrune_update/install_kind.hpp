#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// How this copy of the program was installed, and which file of a release
// fits it. Pure functions of their inputs and the path probe they are given.
namespace kestrune_update {

// The code also orders the kinds in tables.
enum class InstallKindCode : std::uint8_t {
    Nsis = 0,
    Msi = 1,
    Zip = 2,
    Deb = 3,
    Rpm = 4,
    AppImage = 5,
    Unsupported = 6
};

enum class UnsupportedReason : std::uint8_t { DevelopmentBuild = 0, UnsupportedSystem = 1, UnknownLinuxPackaging = 2 };

struct InstallKind {
    InstallKindCode code = InstallKindCode::Unsupported;
    // Nsis and Zip: the executable's folder; AppImage: the AppImage file.
    std::string path{};
    // Unsupported only.
    UnsupportedReason reason = UnsupportedReason::UnsupportedSystem;

    static InstallKind nsis(std::string folder) { return {InstallKindCode::Nsis, std::move(folder)}; }
    static InstallKind msi() { return {InstallKindCode::Msi}; }
    static InstallKind zip(std::string folder) { return {InstallKindCode::Zip, std::move(folder)}; }
    static InstallKind deb() { return {InstallKindCode::Deb}; }
    static InstallKind rpm() { return {InstallKindCode::Rpm}; }
    static InstallKind app_image(std::string file) { return {InstallKindCode::AppImage, std::move(file)}; }
    static InstallKind unsupported(UnsupportedReason why) { return {InstallKindCode::Unsupported, {}, why}; }

    friend bool operator==(const InstallKind&, const InstallKind&) = default;
};

enum class OperatingSystem : std::uint8_t { Windows, Linux, Other };

// The system this build runs on (Linux here; the Windows rules stay as code
// for a Windows build and for tests).
OperatingSystem current_operating_system();

// True when the file system can read the path's metadata (a fake in tests).
using PathProbe = std::function<bool(const std::string& path)>;

// The real probe: the path's metadata can be read (a link is followed, so a
// dangling one is false).
bool path_exists(const std::string& path);

// Whether the program at `exe_path` was run from where CMake built it: a
// "CMakeFiles" folder lies beside it, as in every folder of a CMake build
// tree that a program is put into, whatever the build folder is called; an
// installed copy never has one.
bool beside_cmake_build_files(std::string_view exe_path, OperatingSystem os, const PathProbe& path_exists);

// The same of this running program (false when its path cannot be read).
bool running_from_cmake_build();

// The kind of the copy at `exe_path`. A program run from a build tree never
// updates itself: one beside a "CMakeFiles" folder (CMake's build folder of
// any name), or under "/target/debug/", "/target/release/", "/target/x86_64-".
InstallKind detect_install_kind(std::string_view exe_path, OperatingSystem os,
                                const std::optional<std::string>& app_image, std::string_view package_name,
                                const PathProbe& path_exists);

// A forced kind ("nsis", "msi", "zip", "deb", "rpm", "appimage", any case,
// trimmed), as `KESTRUNE_UPDATE_KIND` names it; none for any other text.
std::optional<InstallKind> parse_install_kind(std::string_view text, std::string_view exe_path);

// Lower-cased current and legacy package names: "vorlinth" and
// "kestrune-ssh" for either; any other name twice.
std::pair<std::string, std::string> package_name_forms(std::string_view package_name);

// Whether "/var/lib/dpkg/info" lists either form (bare, ":amd64", ":arm64").
bool dpkg_knows_package(const std::pair<std::string, std::string>& forms, const PathProbe& path_exists);

// Whether the asset file is the one for this kind and architecture ("x86_64"
// or "aarch64"; any other name fits nothing), in current or legacy naming.
bool asset_matches(std::string_view asset_name, std::string_view package_name, const InstallKind& kind,
                   std::string_view arch);

// True for a copy installed from the Microsoft Store, which updates only
// through the Store. Always false on Linux, where there is no such store.
bool is_store_install();

}  // namespace kestrune_update
