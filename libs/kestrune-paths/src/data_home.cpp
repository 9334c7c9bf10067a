/*
 * Turns environment values into the data folder path by taking the first usable variable and
 * appending the vendor and product folders. The overloads without an environment take a fresh
 * snapshot at each call, so two calls can differ if the process environment changes between them.
 */
#include "kestrune_paths/data_home.hpp"

namespace kestrune_paths {

std::optional<std::filesystem::path> resolve_data_home(const Environment& env) {
    if (auto home = env.non_empty(kDataHomeVariable)) return std::filesystem::path(*home);
    if (auto home = env.non_empty(kLocalAppDataVariable)) return std::filesystem::path(*home);
    // A relative XDG_DATA_HOME or HOME would move the data with the working
    // folder, so only absolute ones count.
    if (auto xdg = env.non_empty(kXdgDataHomeVariable)) {
        std::filesystem::path path(*xdg);
        if (path.is_absolute()) return path;
    }
    if (auto home = env.non_empty(kHomeVariable)) {
        std::filesystem::path path(*home);
        if (path.is_absolute()) return path / ".local" / "share";
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> resolve_data_home() {
    return resolve_data_home(Environment::current());
}

std::optional<std::filesystem::path> product_data_dir(std::string_view product, const Environment& env) {
    auto home = resolve_data_home(env);
    if (!home) return std::nullopt;
    // With just HOME=/home/u set, the product "ssh" gives /home/u/.local/share/kestrune/ssh.
    return *home / kVendorFolder / product;
}

std::optional<std::filesystem::path> product_data_dir(std::string_view product) {
    return product_data_dir(product, Environment::current());
}

std::filesystem::path path_in(const std::filesystem::path& folder, const std::filesystem::path& name) {
    // Joining with an empty name would add a trailing separator, so the folder is returned
    // unchanged.
    if (name.empty()) return folder;
    return folder / name;
}

}  // namespace kestrune_paths
