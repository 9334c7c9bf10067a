// Finding a script's interpreter the way its run will start it, and telling
// whether anyone but the system could change the file found.
#include "vorlinth_triggers/script_interpreter.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "capped_fd_read.hpp"
#include "vorlinth_domain/file_read.hpp"

namespace vorlinth_triggers {

namespace {

// The closing slash matters: "/usr/bin/python3" matches, while "/usr2/bin/python3" does not.
constexpr std::string_view kSystemPrefix = "/usr/";
constexpr std::string_view kSpaceOrTab = " \t";
// Where the kernel ends the program's name: a space, a tab or a NUL.
constexpr std::string_view kNameEnd{" \t\0", 3};

// 0 for an executable regular file, else why not.
int interpreter_file_problem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno;
    // A folder often has its execute bit set and would pass the access check below, so anything
    // but a regular file is turned away first. stat follows links, so a link to an executable file
    // is accepted.
    if (!S_ISREG(info.st_mode)) return EACCES;
    return ::access(path.c_str(), X_OK) == 0 ? 0 : errno;
}

// A candidate with a slash is taken as a path and never searched for; a bare name is looked up
// folder by folder. The error is an errno value, which the caller turns into text.
std::expected<std::string, int> find_interpreter(const std::string& candidate,
                                                 const std::optional<std::string>& search_path) {
    if (candidate.find('/') != std::string::npos) {
        std::error_code ignored;
        auto absolute = std::filesystem::absolute(candidate, ignored);
        // absolute gives an empty path when it fails, and the candidate is then tried as it
        // stands. The normalising works on the text alone, so links remain in the path.
        std::string path = absolute.empty() ? candidate : absolute.lexically_normal().string();
        if (const int problem = interpreter_file_problem(path); problem != 0) return std::unexpected(problem);
        return path;
    }
    std::string search;
    // No search path means the system's default one, but a search path that is set and empty is
    // used as it is and finds nothing.
    if (search_path) {
        search = *search_path;
    } else {
        char fallback[256] = {};
        if (::confstr(_CS_PATH, fallback, sizeof fallback) > 0) search = fallback;
    }
    std::string_view rest = search;
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // Empty and relative entries would depend on the working folder, so they are passed over:
        // "/usr/bin::bin:/bin" looks for node as /usr/bin/node and /bin/node only.
        if (folder.starts_with('/')) {
            std::string path(folder);
            if (!path.ends_with('/')) path.push_back('/');
            path += candidate;
            if (interpreter_file_problem(path) == 0) return path;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    // The reasons from single folders are dropped, so a file that was there but not executable
    // also ends as "not found".
    return std::unexpected(ENOENT);
}

// Mode 0755 owned by root passes; 0775 fails for its group write bit.
bool only_root_writes(const struct stat& info) {
    return info.st_uid == 0 && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

// Expects a path with its links already resolved, as canonical gives it: lstat does not follow a
// link, so one at the target fails the check. Any failing lstat counts as no.
bool in_system_location(const std::filesystem::path& target) {
    if (!target.is_absolute() || !target.string().starts_with(kSystemPrefix)) return false;
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !only_root_writes(info)) return false;
    // Whoever can write to a folder can replace what lies in it, so each one up to the root is
    // checked: for /usr/bin/env these are /usr/bin, /usr and /. The root is its own parent, so the
    // loop has to end there explicitly.
    for (std::filesystem::path folder = target.parent_path();; folder = folder.parent_path()) {
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || !only_root_writes(info)) return false;
        if (folder == folder.root_path()) return true;
    }
}

// The candidates are in order of preference, and the first that is found and resolves wins. When
// none does, only the last one's error is reported.
std::expected<ResolvedInterpreter, std::string> resolve_script_interpreter(
    std::span<const std::string> candidates, const std::optional<std::string>& search_path) {
    std::string last_error;
    for (const std::string& candidate : candidates) {
        auto found = find_interpreter(candidate, search_path);
        if (!found) {
            last_error = candidate + ": " + std::strerror(found.error());
            continue;
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(*found, error);
        if (error) {
            last_error = candidate + ": " + error.message();
            continue;
        }
        // Both paths are kept because they serve different ends: path is the name the run passes
        // as the first argument, target the file it opens and checks.
        return ResolvedInterpreter{.path = *found, .target = target.string(), .system = in_system_location(target)};
    }
    return std::unexpected(std::move(last_error));
}

// No value means the file is not a script at all; an error means it starts with "#!" but its line
// cannot be used. The head may be longer than the kernel's limit, even the whole file.
std::expected<std::optional<InterpreterLine>, std::string> read_interpreter_line(std::string_view head) {
    if (!head.starts_with("#!")) return std::nullopt;
    // The kernel reads this many bytes, the last of which it never takes.
    const std::string_view read = head.substr(0, kInterpreterLineBytes - 1);
    std::size_t end = read.find('\n');
    if (end == std::string_view::npos) {
        // No line end among them: the kernel takes the line only when the
        // program's name ends there (the end of a shorter file ends it).
        const std::size_t name = read.find_first_not_of(kSpaceOrTab, 2);
        // A head shorter than the limit is the whole file, so nothing was cut off. At the full
        // limit, a name followed by a blank is complete, and only its argument may be shortened.
        const bool cut =
            read.size() == kInterpreterLineBytes - 1 &&
            (name == std::string_view::npos || read.find_first_of(kNameEnd, name) == std::string_view::npos);
        if (cut)
            return std::unexpected("its first line is longer than the " + std::to_string(kInterpreterLineBytes - 1) +
                                   " bytes the system reads of it");
        end = read.size();
    }
    std::string_view line = read.substr(2, end - 2);
    while (!line.empty() && kSpaceOrTab.find(line.back()) != std::string_view::npos)
        line.remove_suffix(1);
    // On a blank line the search gives npos, and min turns that into the line's size, so the
    // program comes out empty and is refused below.
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(kSpaceOrTab)));
    const std::size_t stop = line.find_first_of(kNameEnd);
    InterpreterLine found{.program = std::string(line.substr(0, stop)), .argument = std::nullopt};
    if (found.program.empty()) return std::unexpected(std::string("its first line names no program"));
    // All that follows the name is one argument, inner blanks included: "#! /usr/bin/env  python3
    // -u " gives the program "/usr/bin/env" and the argument "python3 -u". A NUL right after the
    // name means there is none.
    if (stop != std::string_view::npos && line[stop] != '\0') {
        std::string_view argument = line.substr(stop);
        argument.remove_prefix(std::min(argument.size(), argument.find_first_not_of(kSpaceOrTab)));
        argument = argument.substr(0, argument.find('\0'));
        if (!argument.empty()) found.argument = std::string(argument);
    }
    return found;
}

std::expected<std::string, std::string> interpreter_bytes(const std::filesystem::path& path) {
    auto opened = vorlinth_domain::open_regular_file(path, vorlinth_domain::Links::Refuse);
    if (!opened) return std::unexpected(opened.error().message());
    std::string head(kInterpreterLineBytes, '\0');
    // pread leaves the descriptor's offset alone, so the full read further down finds it where the
    // open left it.
    const ssize_t got = ::pread(opened->fd.get(), head.data(), head.size(), 0);
    if (got < 0) return std::unexpected(std::string(std::strerror(errno)));
    // Cut to what was read, or a short file would seem to end in NUL bytes.
    head.resize(static_cast<std::size_t>(got));
    // A program is looked at no further than its start; a script is read
    // whole, as the run reads it.
    if (!head.starts_with("#!")) return head;
    auto whole = read_fd_capped(opened->fd.get(), kScriptedInterpreterMaxBytes,
                                static_cast<std::size_t>(opened->status.st_size));
    if (!whole) return std::unexpected(capped_read_problem(whole.error(), kScriptedInterpreterMaxBytes));
    return std::move(*whole);
}

std::expected<NextInterpreter, std::string> next_interpreter(const InterpreterLine& line,
                                                             const std::optional<std::string>& search_path) {
    const auto refused = [&](std::string_view why) {
        return std::unexpected("its first line \"#!" + line.program + (line.argument ? " " + *line.argument : "") +
                               "\" " + std::string(why));
    };
    // The kernel would look for a relative name from the working folder of the run, so it is
    // refused before any lookup.
    if (!line.program.starts_with('/')) return refused("names its program without a full path");
    const std::string named[] = {line.program};
    auto program = resolve_script_interpreter(named, search_path);
    if (!program) return std::unexpected(std::move(program).error());
    // Only a system env is looked through; a file of that name elsewhere is treated like any other
    // program, with its argument kept.
    const bool env = program->system && std::filesystem::path(program->target).filename() == "env";
    if (!env) return NextInterpreter{.file = std::move(*program), .name = line.program, .argument = line.argument};
    // Env given only a program name starts that name as found in PATH;
    // anything more (an option, a variable, a second word) is not followed.
    const std::string word = line.argument.value_or("");
    // "python3" and "/usr/bin/python3" pass. "-S", "A=1", "python3 -u" and a missing word are
    // refused, and so is "bin/python3", which would depend on the working folder.
    if (word.empty() || word.starts_with('-') || word.find_first_of("= \t") != std::string::npos ||
        (word.find('/') != std::string::npos && !word.starts_with('/')))
        return refused("gives env more than a program name, which is not followed");
    const std::string wanted[] = {word};
    auto started = resolve_script_interpreter(wanted, search_path);
    if (!started) return std::unexpected(std::move(started).error());
    return NextInterpreter{.file = std::move(*started), .name = word, .argument = std::nullopt};
}

// Goes one step further than next_interpreter: when a shell would only exec another program, that
// program is returned in the shell's place.
std::expected<NextInterpreter, std::string> next_program(std::string_view script, const InterpreterLine& line,
                                                         const std::optional<std::string>& search_path) {
    auto next = next_interpreter(line, search_path);
    if (!next || !is_shell_program(next->file)) return next;
    // An option such as -x, -s (commands from standard input) or -l (the
    // profile files first) makes the shell do more than its body says.
    const bool plain_shell = !next->argument || shell_options_only(*next->argument);
    const std::optional<std::string> program = plain_shell ? shell_exec_program(script) : std::nullopt;
    if (!program) {
        // The shell itself stays the next program, marked so that the run can report that its body
        // was not followed.
        next->unchecked_shell_body = true;
        return next;
    }
    const std::string named[] = {*program};
    auto found = resolve_script_interpreter(named, search_path);
    if (!found) return std::unexpected(std::move(found).error());
    // ShellExec tells the run that this program replaces the wrapper: it then changes only the
    // first argument and makes no copy of the wrapper.
    return NextInterpreter{.file = std::move(*found),
                           .name = *program,
                           .argument = std::nullopt,
                           .by = InterpreterHandOver::ShellExec,
                           .unchecked_shell_body = false};
}

}  // namespace vorlinth_triggers
