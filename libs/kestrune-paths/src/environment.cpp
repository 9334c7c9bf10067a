/*
 * Takes a snapshot of the variables that choose the data home and looks values up in it, so later
 * changes to the process do not reach an existing object.
 */
#include "kestrune_paths/environment.hpp"

#include <cstdlib>

namespace kestrune_paths {

Environment Environment::current() {
    Environment env;
    for (std::string_view name : {kDataHomeVariable, kLocalAppDataVariable, kXdgDataHomeVariable, kHomeVariable}) {
        std::string key(name);
        if (const char* value = std::getenv(key.c_str())) env.set(std::move(key), value);
    }
    return env;
}

std::optional<std::string> Environment::get(std::string_view name) const {
    // The map's transparent comparator lets find take the view without building a string.
    auto it = vars_.find(name);
    if (it == vars_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> Environment::non_empty(std::string_view name) const {
    auto value = get(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

}  // namespace kestrune_paths
