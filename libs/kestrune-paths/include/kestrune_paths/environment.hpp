#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune_paths {

// The environment variables that decide where the data lives, as one value so
// that the choice can be made (and tested) without touching the process.
class Environment {
public:
    Environment() = default;
    Environment(std::initializer_list<std::pair<const std::string, std::string>> vars) : vars_(vars) {}

    // The variables this library reads, taken from the running process now.
    static Environment current();

    void set(std::string name, std::string value) { vars_[std::move(name)] = std::move(value); }
    // The value as it is, or absent when the variable is not set.
    std::optional<std::string> get(std::string_view name) const;
    // The value when it is set and not empty: an empty variable counts as unset.
    std::optional<std::string> non_empty(std::string_view name) const;

private:
    std::map<std::string, std::string, std::less<>> vars_;
};

inline constexpr std::string_view kDataHomeVariable = "KESTRUNE_DATA_HOME";
inline constexpr std::string_view kLocalAppDataVariable = "LOCALAPPDATA";
inline constexpr std::string_view kXdgDataHomeVariable = "XDG_DATA_HOME";
inline constexpr std::string_view kHomeVariable = "HOME";

}  // namespace kestrune_paths
