#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_cli {

using PromptAnswer = std::expected<vorlinth_secrets::SecretBuffer, std::string>;
// Asks one hidden question; the console prompt unless a test gives another.
using HiddenPrompt = std::function<PromptAnswer(std::string_view label)>;

PromptAnswer ask_hidden(std::string_view label);

// The fixed passphrase questions. A console failure is handed on unchanged.
PromptAnswer prompt_sync_passphrase(const HiddenPrompt& ask = ask_hidden);
// Asked again until both answers agree; an empty first answer fails at once.
PromptAnswer prompt_new_key_passphrase(const HiddenPrompt& ask = ask_hidden);
// Asked once; different answers fail.
PromptAnswer prompt_export_passphrase(const HiddenPrompt& ask = ask_hidden);
// The passphrase an encrypted export was made with, asked once in the
// export's own words.
PromptAnswer prompt_import_passphrase(const HiddenPrompt& ask = ask_hidden);
PromptAnswer prompt_existing_key_passphrase(const HiddenPrompt& ask = ask_hidden);

// Server text made safe to print: every control character but tab and line
// feed (C0, DEL and C1) becomes U+FFFD, so a server cannot move the cursor,
// retitle the window or write to the clipboard.
std::string sanitize_terminal_text(std::string_view text);

}  // namespace vorlinth_cli
