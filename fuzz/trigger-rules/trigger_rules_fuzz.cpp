// Feeds arbitrary bytes to the reader of "triggers.json". A refusal must name
// its place; a store that reads must write, read back equal and write the
// same bytes again. Each rule's webhook address is split into its secret
// parts: the masked address holds no secret, puts back the address it came
// from, and the store entry's text reads back as the same parts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace {

void check_webhook_address(const std::string& address) {
    using namespace vorlinth_triggers;
    const std::string masked = masked_webhook_address(address);
    if (webhook_secret_in(masked)) __builtin_trap();
    const auto secret = webhook_secret_in(address);
    if (!secret || webhook_address_masked(address)) return;
    const auto back = unmasked_webhook_address(masked, *secret);
    if (!back || *back != address) __builtin_trap();
    if (address.find('\n') == std::string::npos && decode_webhook_secret(encode_webhook_secret(*secret)) != *secret)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = vorlinth_triggers::read_store(text);
    if (!read) {
        if (read.error().line == 0 || read.error().column == 0) __builtin_trap();
        return 0;
    }
    const auto written = vorlinth_triggers::write_store(*read);
    if (!written) __builtin_trap();  // the reader checked every text
    const auto again = vorlinth_triggers::read_store(*written);
    if (!again || !(*again == *read)) __builtin_trap();
    const auto rewritten = vorlinth_triggers::write_store(*again);
    if (!rewritten || *rewritten != *written) __builtin_trap();
    for (const auto& rule : read->triggers)
        check_webhook_address(rule.actions.webhook);
    return 0;
}
