// Feeds arbitrary terminal output, made into text as a stored log is, to the
// plain-text form that the export writes and `logs show` prints. Whatever
// the output held, no escape, control character or C1 control may survive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_vault_service/session_log_rules.hpp"

namespace {

bool has_terminal_control(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) return true;
        if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[at + 1]) <= 0x9F)
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string content =
        vorlinth_domain::lossy_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string plain = vorlinth_vault_service::strip_terminal_sequences(content);
    if (has_terminal_control(plain) || plain.size() > content.size()) __builtin_trap();
    if (!vorlinth_domain::is_valid_utf8(plain)) __builtin_trap();
    vorlinth_domain::SessionLog log;
    log.host_name = content;
    log.reason = content;
    const std::string exported = vorlinth_vault_service::render_session_log_export(log);
    if (!exported.ends_with("--- terminal output ---\n")) __builtin_trap();
    return 0;
}
