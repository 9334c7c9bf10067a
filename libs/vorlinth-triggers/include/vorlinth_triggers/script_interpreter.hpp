#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorlinth_triggers {

// The interpreter a script would run with now.
struct ResolvedInterpreter {
    // Absolute, links kept: the name it is started under (a Python of a
    // virtual environment finds its environment from it).
    std::string path;
    // The file `path` leads to, every link followed: the program started.
    std::string target;
    // Whether the target lies where only the system can change it.
    bool system = false;
    friend bool operator==(const ResolvedInterpreter&, const ResolvedInterpreter&) = default;
};

// The first candidate that names an executable regular file: a bare name in
// the absolute folders of `search_path` (the PATH the script gets; the
// system's default path when it has none), never an empty or relative
// entry, which would mean the script's own folder; a name with a slash as it
// stands, made absolute against this program's working folder. Otherwise
// the last candidate's "<name>: <reason>".
std::expected<ResolvedInterpreter, std::string> resolve_script_interpreter(
    std::span<const std::string> candidates, const std::optional<std::string>& search_path);

// Whether a file only the system can change: under /usr, owned by root and
// writable by no one else, and so is every folder from it up to the root. A
// user's own programs cannot replace such a file, so its path alone names
// what runs.
bool in_system_location(const std::filesystem::path& target);

}  // namespace vorlinth_triggers
