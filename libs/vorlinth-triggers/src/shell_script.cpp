// The one shape of shell script whose body a run follows itself: a wrapper
// that only hands what it is given on to one program named by its full
// path. Anything else a shell script holds is the shell's to run.
#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_triggers/script_interpreter.hpp"

namespace vorlinth_triggers {

namespace {

constexpr std::string_view kShellBlank = " \t";
constexpr std::array<std::string_view, 6> kShellNames = {"sh", "dash", "bash", "ksh", "mksh", "zsh"};
// The exec's last word: every argument handed on, each as it came.
constexpr std::string_view kAllArguments = "\"$@\"";

std::string_view shell_trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kShellBlank);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kShellBlank);
    return text.substr(first, last - first + 1);
}

// What stands after a word: nothing, or blanks and then maybe a comment.
bool rest_is_blank_or_comment(std::string_view rest) {
    if (rest.empty()) return true;
    if (kShellBlank.find(rest.front()) == std::string_view::npos) return false;
    const std::string_view left = shell_trimmed(rest);
    return left.empty() || left.front() == '#';
}

// A byte a bare word may hold without a shell giving it a meaning of its
// own: no quote, expansion, glob, operator, escape, comment or tilde.
bool plain_word_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return true;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("/._+-,:@%=").find(c) != std::string_view::npos;
}

// The first word of `text` (which starts at it) taken literally, and what
// follows it; none for a word a shell would read as anything but its bytes.
struct LiteralWord {
    std::string text;
    std::string_view rest;
};
std::optional<LiteralWord> literal_word(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char quote = text.front();
    if (quote == '\'' || quote == '"') {
        const std::size_t end = text.find(quote, 1);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view inside = text.substr(1, end - 1);
        // Single quotes keep every byte; double quotes still expand these.
        if (quote == '"' && inside.find_first_of("$`\\!") != std::string_view::npos) return std::nullopt;
        return LiteralWord{.text = std::string(inside), .rest = text.substr(end + 1)};
    }
    const std::size_t end = std::min(text.find_first_of(kShellBlank), text.size());
    const std::string_view word = text.substr(0, end);
    if (!std::ranges::all_of(word, plain_word_byte)) return std::nullopt;
    return LiteralWord{.text = std::string(word), .rest = text.substr(end)};
}

// The program of a line "exec /full/path "$@"", a comment after it allowed.
std::optional<std::string> exec_line_program(std::string_view line) {
    constexpr std::string_view kExec = "exec";
    if (!line.starts_with(kExec) || line.size() == kExec.size() ||
        kShellBlank.find(line[kExec.size()]) == std::string_view::npos)
        return std::nullopt;
    auto program = literal_word(shell_trimmed(line.substr(kExec.size())));
    if (!program || !program->text.starts_with('/') || program->rest.empty() ||
        kShellBlank.find(program->rest.front()) == std::string_view::npos)
        return std::nullopt;
    const std::string_view arguments = shell_trimmed(program->rest);
    if (!arguments.starts_with(kAllArguments) || !rest_is_blank_or_comment(arguments.substr(kAllArguments.size())))
        return std::nullopt;
    return std::move(program->text);
}

// "set -e", "set -eu", "set -e -u", a comment after it allowed.
bool set_options_line(std::string_view line) {
    constexpr std::string_view kSet = "set";
    if (!line.starts_with(kSet) || line.size() == kSet.size() ||
        kShellBlank.find(line[kSet.size()]) == std::string_view::npos)
        return false;
    std::string_view options = line.substr(kSet.size());
    if (const std::size_t comment = options.find('#'); comment != std::string_view::npos)
        options = options.substr(0, comment);
    return shell_options_only(options);
}

}  // namespace

bool is_shell_program(const ResolvedInterpreter& program) {
    const std::string name = std::filesystem::path(program.target).filename().string();
    return std::ranges::find(kShellNames, name) != kShellNames.end();
}

bool shell_options_only(std::string_view words) {
    bool any = false;
    for (std::string_view rest = shell_trimmed(words); !rest.empty();) {
        const std::size_t end = std::min(rest.find_first_of(kShellBlank), rest.size());
        const std::string_view word = rest.substr(0, end);
        if (word.size() < 2 || word.front() != '-' || word.find_first_not_of("eu", 1) != std::string_view::npos)
            return false;
        any = true;
        rest = shell_trimmed(rest.substr(end));
    }
    return any;
}

std::optional<std::string> shell_exec_program(std::string_view script) {
    // A carriage return would end up in the last word; a NUL is no text.
    if (script.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos) return std::nullopt;
    const std::size_t first_line_end = script.find('\n');
    if (!script.starts_with("#!") || first_line_end == std::string_view::npos) return std::nullopt;
    std::optional<std::string> program;
    for (std::string_view body = script.substr(first_line_end + 1); !body.empty();) {
        const std::size_t end = std::min(body.find('\n'), body.size());
        const std::string_view line = shell_trimmed(body.substr(0, end));
        body.remove_prefix(std::min(end + 1, body.size()));
        if (line.empty() || line.front() == '#') continue;
        // Nothing may follow the exec: were it to fail, the shell could go
        // on with what comes next.
        if (program) return std::nullopt;
        if (set_options_line(line)) continue;
        program = exec_line_program(line);
        if (!program) return std::nullopt;
    }
    return program;
}

}  // namespace vorlinth_triggers
