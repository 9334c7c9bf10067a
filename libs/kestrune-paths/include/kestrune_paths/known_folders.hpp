#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kestrune_paths {

// The per-user folders where earlier product versions kept their files, as the
// operating system reports them (not as the environment says).
struct KnownFolders {
    std::filesystem::path profile;
    std::filesystem::path roaming_app_data;
    std::filesystem::path local_app_data;
};

// The system's known folders, or absent when any of them cannot be found.
// Earlier product versions never ran on POSIX systems, so there they are
// always absent.
std::optional<KnownFolders> system_known_folders();

// The folder set of an earlier product: its folder is the organisation joined
// with the application (the application alone for an empty organisation).
struct ProductFolders {
    std::filesystem::path local_cache;     // <Local AppData>/<product>/cache
    std::filesystem::path local_data;      // <Local AppData>/<product>/data
    std::filesystem::path local_config;    // <Local AppData>/<product>/config
    std::filesystem::path roaming_config;  // <Roaming AppData>/<product>/config
    std::filesystem::path roaming_data;    // <Roaming AppData>/<product>/data
};

// Absent when the application name is empty.
std::optional<ProductFolders> product_folders(const KnownFolders& known, std::string_view organisation,
                                              std::string_view application);

}  // namespace kestrune_paths
