#include "vorlinth_sessions/plain_log_text.hpp"

#include "vorlinth_vault_service/session_log_rules.hpp"

namespace vorlinth_sessions {

namespace {

void erase_last_character(std::string& text) {
    if (text.empty() || text.back() == '\n') return;
    // Continuation bytes belong to the character before them.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80)
        text.pop_back();
    if (!text.empty() && text.back() != '\n') text.pop_back();
}

}  // namespace

// The sequences go as the session-log export strips them; only the
// backspaces, which the export drops, are applied here.
std::string strip_terminal_controls(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t backspace = bytes.find('\b', start);
        text += vorlinth_vault_service::strip_terminal_sequences(bytes.substr(start, backspace - start));
        if (backspace == std::string_view::npos) break;
        erase_last_character(text);
        start = backspace + 1;
    }
    return text;
}

}  // namespace vorlinth_sessions
