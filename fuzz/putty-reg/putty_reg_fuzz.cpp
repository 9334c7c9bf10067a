// Feeds arbitrary bytes to the PuTTY registry export reader: the encoding
// step, then the parser. Besides finding crashes it checks that every host it
// proposes keeps the import's field limits and sits in the one PuTTY group.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_exchange/field_rules.hpp"
#include "vorlinth_exchange/putty_sessions.hpp"

using namespace vorlinth_exchange;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto text = decode_putty_reg_bytes(bytes);
    if (!text) return 0;
    const auto preview = parse_putty_reg(*text, Uuid::new_v4(), "fuzz");
    if (!preview) return 0;
    if (preview->hosts.empty() != preview->groups.empty() || preview->groups.size() > 1) __builtin_trap();
    for (const auto& host : preview->hosts) {
        if (!is_safe_text_within(host.name, 256) || !is_safe_text_within(host.address, 1024) ||
            !is_safe_text_within(host.username, 256) || host.port == 0 || host.group_id != preview->groups[0].id) {
            __builtin_trap();
        }
    }
    return 0;
}
