#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_ssh/secret_string.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

struct KeyboardInteractivePrompt {
    std::string prompt;
    bool echo = false;  // whether the answer may be shown while typed
};

// Why the responder gave no answers.
struct KeyboardInteractiveError {
    bool cancelled = false;  // the user cancelled
    std::string text;        // otherwise what went wrong

    std::string message() const;
};

// Shows a server's challenge to the user and collects one answer per prompt.
// Shared between threads; `respond` may block while the user types. It runs
// on a thread of its own, so a login can be abandoned (cancelled, timed out)
// while the user is still asked; the answers that come later are wiped unused.
class KeyboardInteractiveResponder {
public:
    virtual ~KeyboardInteractiveResponder() = default;
    virtual std::string debug() const = 0;
    virtual std::expected<std::vector<SecretString>, KeyboardInteractiveError> respond(
        std::string_view name, std::string_view instructions,
        const std::vector<KeyboardInteractivePrompt>& prompts) = 0;
};

inline constexpr std::size_t keyboard_interactive_max_rounds = 16;
inline constexpr std::size_t keyboard_interactive_max_prompts = 64;
inline constexpr std::size_t keyboard_interactive_max_name_bytes = 256;
inline constexpr std::size_t keyboard_interactive_max_instruction_bytes = 4096;
inline constexpr std::size_t keyboard_interactive_max_prompt_bytes = 1024;

// The limits a server's challenges must keep over one login. The server's
// answer to the 16th set of answers is still taken (an acceptance then is a
// login); only a 17th challenge is refused.
class KeyboardInteractiveLimits {
public:
    // Checks the next challenge; failures are KeyboardInteractiveInvalid.
    std::expected<void, SshError> check_challenge(std::string_view name, std::string_view instructions,
                                                  const std::vector<KeyboardInteractivePrompt>& prompts);
    // Checks the responder's answers against the challenge's prompts.
    static std::expected<void, SshError> check_answers(std::size_t answers, std::size_t prompts);

private:
    std::size_t rounds_ = 0;
    std::size_t prompts_ = 0;
};

// The responder's result for a challenge of `prompts` prompts, as answers or
// as the login's failure.
std::expected<std::vector<SecretString>, SshError> take_answers(
    std::expected<std::vector<SecretString>, KeyboardInteractiveError> answered, std::size_t prompts);

// Runs one challenge through the limits and the responder.
std::expected<std::vector<SecretString>, SshError> answer_challenge(
    KeyboardInteractiveLimits& limits, KeyboardInteractiveResponder& responder, std::string_view name,
    std::string_view instructions, const std::vector<KeyboardInteractivePrompt>& prompts);

}  // namespace vorlinth_ssh
