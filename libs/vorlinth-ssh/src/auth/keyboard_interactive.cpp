/*
 * Puts limits around keyboard-interactive login, where the server sends rounds of prompts and a
 * responder answers them. answer_challenge checks a round against the limits, asks the responder
 * only if it passes, and turns a failure into this library's error type. KeyboardInteractiveLimits
 * carries the totals of rounds and prompts, so one object must serve all rounds of a login
 * attempt.
 */
#include "vorlinth_ssh/auth/keyboard_interactive.hpp"

#include <fmt/format.h>

namespace vorlinth_ssh {
namespace {

SshError invalid_challenge(std::string text) {
    return SshError::of(SshErrorKind::KeyboardInteractiveInvalid, std::move(text));
}

}  // namespace

std::string KeyboardInteractiveError::message() const {
    if (cancelled) return "keyboard-interactive authentication was cancelled";
    return "keyboard-interactive response failed: " + text;
}

std::expected<void, SshError> KeyboardInteractiveLimits::check_challenge(
    std::string_view name, std::string_view instructions, const std::vector<KeyboardInteractivePrompt>& prompts) {
    // The round is counted before the other checks, so one without prompts uses up the allowance
    // too, and a server cannot go on sending empty rounds forever.
    if (++rounds_ > keyboard_interactive_max_rounds)
        return std::unexpected(
            invalid_challenge(fmt::format("challenge exceeded {} rounds", keyboard_interactive_max_rounds)));
    if (name.size() > keyboard_interactive_max_name_bytes)
        return std::unexpected(invalid_challenge("challenge name exceeds the safety limit"));
    if (instructions.size() > keyboard_interactive_max_instruction_bytes)
        return std::unexpected(invalid_challenge("challenge instructions exceed the safety limit"));
    // The total runs over all rounds. A single list above the limit sets it to one past the limit
    // instead of being added, so the sum cannot overflow. If the limit were 10, rounds of 6 and 5
    // prompts would make 11 and the second would be refused.
    prompts_ = prompts.size() > keyboard_interactive_max_prompts ? keyboard_interactive_max_prompts + 1
                                                                 : prompts_ + prompts.size();
    if (prompts_ > keyboard_interactive_max_prompts)
        return std::unexpected(invalid_challenge(
            fmt::format("challenge contains more than {} prompts", keyboard_interactive_max_prompts)));
    for (const auto& prompt : prompts)
        if (prompt.prompt.size() > keyboard_interactive_max_prompt_bytes)
            return std::unexpected(invalid_challenge("challenge prompt exceeds the safety limit"));
    return {};
}

// The protocol wants one response for each prompt, so a round without prompts needs an empty list,
// not a missing one.
std::expected<void, SshError> KeyboardInteractiveLimits::check_answers(std::size_t answers, std::size_t prompts) {
    if (answers != prompts)
        return std::unexpected(
            invalid_challenge(fmt::format("responder returned {} answers for {} prompts", answers, prompts)));
    return {};
}

std::expected<std::vector<SecretString>, SshError> take_answers(
    std::expected<std::vector<SecretString>, KeyboardInteractiveError> answered, std::size_t prompts) {
    if (!answered) {
        // A cancel has its own kind, so that callers can tell it from a responder that failed.
        if (answered.error().cancelled)
            return std::unexpected(SshError::of(SshErrorKind::KeyboardInteractiveCancelled));
        return std::unexpected(SshError::of(SshErrorKind::KeyboardInteractiveResponse, answered.error().text));
    }
    if (auto counted = KeyboardInteractiveLimits::check_answers(answered->size(), prompts); !counted)
        return std::unexpected(counted.error());
    return std::move(*answered);
}

std::expected<std::vector<SecretString>, SshError> answer_challenge(
    KeyboardInteractiveLimits& limits, KeyboardInteractiveResponder& responder, std::string_view name,
    std::string_view instructions, const std::vector<KeyboardInteractivePrompt>& prompts) {
    if (auto checked = limits.check_challenge(name, instructions, prompts); !checked)
        return std::unexpected(checked.error());
    return take_answers(responder.respond(name, instructions, prompts), prompts.size());
}

}  // namespace vorlinth_ssh
