#include "run/keyboard_interactive.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace vorlinth_cli {

namespace {

using vorlinth_ssh::KeyboardInteractiveError;
using vorlinth_ssh::SecretString;

KeyboardInteractiveError failure_of(int error) {
    if (error == EINTR) return {true, {}};
    return {false, std::strerror(error)};
}

}  // namespace

std::expected<SecretString, KeyboardInteractiveError> CliKeyboardInteractiveResponder::answer(
    const vorlinth_ssh::KeyboardInteractivePrompt& prompt) {
    const std::string label = sanitize_terminal_text(prompt.prompt);
    if (!prompt.echo) {
        auto hidden = ask_(label);
        if (!hidden) return std::unexpected(KeyboardInteractiveError{false, hidden.error()});
        return SecretString(std::string(hidden->view()));
    }
    if (std::fputs(label.c_str(), output_) < 0 || std::fflush(output_) != 0) return std::unexpected(failure_of(errno));
    std::string line;
    for (;;) {
        const int c = std::fgetc(input_);
        if (c == EOF) {
            if (std::ferror(input_)) return std::unexpected(failure_of(errno));
            break;  // the end of input is an empty answer
        }
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return SecretString(std::move(line));
}

std::expected<std::vector<SecretString>, KeyboardInteractiveError> CliKeyboardInteractiveResponder::respond(
    std::string_view name, std::string_view instructions,
    const std::vector<vorlinth_ssh::KeyboardInteractivePrompt>& prompts) {
    ++round_;
    const std::string clean_name = sanitize_terminal_text(name);
    const std::string clean_instructions = sanitize_terminal_text(instructions);
    if (!clean_name.empty()) fmt::print(output_, "MFA challenge {}: {}\n", round_, clean_name);
    if (!clean_instructions.empty()) fmt::print(output_, "{}\n", clean_instructions);
    std::vector<SecretString> answers;
    for (const auto& prompt : prompts) {
        auto answered = answer(prompt);
        // Answers collected so far are wiped as the vector goes.
        if (!answered) return std::unexpected(std::move(answered.error()));
        answers.push_back(std::move(*answered));
    }
    return answers;
}

}  // namespace vorlinth_cli
