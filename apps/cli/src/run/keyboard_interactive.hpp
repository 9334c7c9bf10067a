#pragma once

#include <cstdio>

#include "run/prompt_sequences.hpp"
#include "vorlinth_ssh/auth/keyboard_interactive.hpp"

namespace vorlinth_cli {

// Answers a server's keyboard-interactive challenges at the console: the
// name and instructions (made safe) on standard error, visible questions on
// standard error answered from standard input, hidden ones at the console.
class CliKeyboardInteractiveResponder final : public vorlinth_ssh::KeyboardInteractiveResponder {
public:
    explicit CliKeyboardInteractiveResponder(HiddenPrompt ask = ask_hidden, std::FILE* input = stdin,
                                             std::FILE* output = stderr)
        : ask_(std::move(ask)), input_(input), output_(output) {}

    std::string debug() const override { return "CliKeyboardInteractiveResponder"; }
    std::expected<std::vector<vorlinth_ssh::SecretString>, vorlinth_ssh::KeyboardInteractiveError> respond(
        std::string_view name, std::string_view instructions,
        const std::vector<vorlinth_ssh::KeyboardInteractivePrompt>& prompts) override;

private:
    std::expected<vorlinth_ssh::SecretString, vorlinth_ssh::KeyboardInteractiveError> answer(
        const vorlinth_ssh::KeyboardInteractivePrompt& prompt);

    HiddenPrompt ask_;
    std::FILE* input_;
    std::FILE* output_;
    unsigned round_ = 0;
};

}  // namespace vorlinth_cli
