#pragma once

#include <cstddef>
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

// How many bytes of a file's start the kernel reads for its "#!" line.
inline constexpr std::size_t kInterpreterLineBytes = 256;
// The most scripts in a row an interpreter may be ("#!" leading to "#!"...)
// before the program that runs them.
inline constexpr std::size_t kMaxScriptedInterpreters = 4;

// What a "#!" line names, read as the kernel reads it: the program (up to
// the first space or tab) and at most one argument (the rest of the line,
// spaces and tabs around it trimmed).
struct InterpreterLine {
    std::string program;
    std::optional<std::string> argument;
    friend bool operator==(const InterpreterLine&, const InterpreterLine&) = default;
};

// The "#!" line of a file from its first bytes (`head`); none for a file
// that does not start with "#!"; why not for a line the kernel would not
// start: one that names no program, or whose program does not end within
// the bytes it reads.
std::expected<std::optional<InterpreterLine>, std::string> read_interpreter_line(std::string_view head);

// The first `kInterpreterLineBytes` of a file (fewer in a shorter one), where
// its "#!" line would be: opened without blocking, a regular file only,
// never through a link at `path`.
std::expected<std::string, std::string> interpreter_head(const std::filesystem::path& path);

// The program a "#!" line hands the script on to, found as the run starts
// it: the line's program, which must be a full path (the kernel would take
// any other from the script's folder, where the run starts); or, when that
// program is the system's env given one program name and nothing else, the
// program env would start: that name found as a bare interpreter name is,
// in `search_path`. Env is then left out, as it would only start that name.
struct NextInterpreter {
    ResolvedInterpreter file;
    // The name it is started under: the line's program, or the name env was
    // given.
    std::string name;
    // The line's argument, which goes before the script; none after env.
    std::optional<std::string> argument;
};
std::expected<NextInterpreter, std::string> next_interpreter(const InterpreterLine& line,
                                                             const std::optional<std::string>& search_path);

}  // namespace vorlinth_triggers
