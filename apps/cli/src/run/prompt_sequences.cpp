#include "run/prompt_sequences.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "run/console.hpp"

namespace vorlinth_cli {

namespace {

constexpr std::string_view kEmptyKeyPassphrase = "key passphrase must not be empty";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

PromptAnswer ask_hidden(std::string_view label) {
    return prompt_hidden(label);
}

PromptAnswer prompt_sync_passphrase(const HiddenPrompt& ask) {
    return ask("Sync passphrase (12+ characters): ");
}

PromptAnswer prompt_new_key_passphrase(const HiddenPrompt& ask) {
    for (;;) {
        auto first = ask("New key passphrase: ");
        if (!first) return first;
        if (first->empty()) return std::unexpected(std::string(kEmptyKeyPassphrase));
        auto second = ask("Confirm key passphrase: ");
        if (!second) return second;
        if (first->view() == second->view()) return first;
        // Both answers are wiped as they go out of scope here.
        fmt::print(stderr, "Passphrases did not match. Try again.\n");
    }
}

PromptAnswer prompt_export_passphrase(const HiddenPrompt& ask) {
    auto first = ask("New export passphrase (12+ characters): ");
    if (!first) return first;
    auto second = ask("Confirm export passphrase: ");
    if (!second) return second;
    if (first->view() != second->view()) return std::unexpected(std::string("export passphrases do not match"));
    return first;
}

PromptAnswer prompt_import_passphrase(const HiddenPrompt& ask) {
    return ask("Export passphrase: ");
}

PromptAnswer prompt_existing_key_passphrase(const HiddenPrompt& ask) {
    auto answer = ask("Existing key passphrase: ");
    if (answer && answer->empty()) return std::unexpected(std::string(kEmptyKeyPassphrase));
    return answer;
}

std::string sanitize_terminal_text(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool c0 = byte < 0x20 && byte != '\t' && byte != '\n';
        // C1 controls are U+0080..U+009F: 0xC2 followed by 0x80..0x9F.
        const bool c1 = byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[at + 1]) <= 0x9F;
        if (c0 || byte == 0x7F || c1) {
            clean += kReplacement;
            if (c1) ++at;
        } else {
            clean += text[at];
        }
    }
    return clean;
}

}  // namespace vorlinth_cli
