#pragma once

#include <cstddef>
#include <cstdint>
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

// The most an interpreter that is itself a script ("#!", a version
// manager's shim, a wrapper) may hold: it is read whole, checked and copied.
inline constexpr std::uint64_t kScriptedInterpreterMaxBytes = 1024 * 1024;

// What the approval reads of an interpreter on the way: the first
// `kInterpreterLineBytes` of the file (fewer in a shorter one), where its
// "#!" line would be, and, when it starts with "#!", all of it (at most
// `kScriptedInterpreterMaxBytes`), for a shell script's body. Opened
// without blocking, a regular file only, never through a link at `path`.
std::expected<std::string, std::string> interpreter_bytes(const std::filesystem::path& path);

// The program a "#!" line hands the script on to, found as the run starts
// it: the line's program, which must be a full path (the kernel would take
// any other from the script's folder, where the run starts); or, when that
// program is the system's env given one program name and nothing else, the
// program env would start: that name found as a bare interpreter name is,
// in `search_path`. Env is then left out, as it would only start that name.
// How a script on the interpreter's way hands the script on.
enum class InterpreterHandOver : std::uint8_t {
    // By its "#!" line: the line's program is started with the script.
    Line,
    // By the exec of a shell script's body (`shell_exec_program`): that
    // program is started in the shell's place, with what the shell would
    // hand on (the script's own arguments), the shell left out.
    ShellExec,
};
struct NextInterpreter {
    ResolvedInterpreter file;
    // The name it is started under: the line's program, the name env was
    // given, or the path the shell body's exec names.
    std::string name;
    // The line's argument, which goes before the script; none after env or
    // a shell body's exec.
    std::optional<std::string> argument;
    InterpreterHandOver by = InterpreterHandOver::Line;
    // The line leads to a shell whose body is of another shape: the shell
    // runs it, and what the body starts is not checked.
    bool unchecked_shell_body = false;
    friend bool operator==(const NextInterpreter&, const NextInterpreter&) = default;
};
std::expected<NextInterpreter, std::string> next_interpreter(const InterpreterLine& line,
                                                             const std::optional<std::string>& search_path);

// Whether a program a "#!" line leads to is a POSIX shell (sh, dash, bash,
// ksh, mksh, zsh), by the name of the file it is.
bool is_shell_program(const ResolvedInterpreter& program);

// Whether `words` (a "#!" line's argument, what follows `set`) are only
// the options -e and -u, which change nothing for a body that only execs:
// "-e", "-eu", "-e -u".
bool shell_options_only(std::string_view words);

// The program a shell script hands what it is given on to, when the script
// is of the one shape a run follows: a "#!" line with no argument or only
// the options -e and -u, then nothing but blank lines, comments, the same
// options given to `set`, and one line
//     exec /full/path/of/program "$@"
// (a comment may end it), the path written bare or in single or double
// quotes, holding nothing a shell would expand, split or read as an
// operator; no carriage return or NUL anywhere. None for any other script:
// a relative path or a bare name (found through PATH), any other command
// (an assignment, a cd, a second exec), the arguments not handed on whole.
std::optional<std::string> shell_exec_program(std::string_view script);

// Where a script (`script`: its bytes, whose "#!" line is `line`) hands
// the script on, as the run follows it: `next_interpreter`, except where
// the line leads to a shell: then a body of the one shape leads to the
// program its exec names (found as a full path is, the shell left out), and
// any other body to the shell, marked `unchecked_shell_body`.
std::expected<NextInterpreter, std::string> next_program(std::string_view script, const InterpreterLine& line,
                                                         const std::optional<std::string>& search_path);

}  // namespace vorlinth_triggers
