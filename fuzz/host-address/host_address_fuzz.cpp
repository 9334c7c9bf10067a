// Feeds arbitrary bytes to the rules for a host's address and user name as
// typed. What they accept holds, once trimmed, something and no white space
// or control character; an accepted address has brackets only around the
// whole of it; the port a refusal names is digits only.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/field_rules.hpp"
#include "vorlinth_domain/text.hpp"

namespace {

bool holds_unsafe_character(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, pos);
        if (step.valid && (vorlinth_domain::is_white_space(step.scalar) || vorlinth_domain::is_control(step.scalar)))
            return true;
        pos += step.length;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view trimmed = vorlinth_domain::trim_ws(input);
    if (const auto address = vorlinth_domain::check_host_address(input); address) {
        if (trimmed.empty() || holds_unsafe_character(trimmed)) __builtin_trap();
        if (trimmed.find('[') != std::string_view::npos && (trimmed.front() != '[' || trimmed.back() != ']'))
            __builtin_trap();
    } else if (address.error().kind() == vorlinth_domain::ValidationError::Kind::AddressWithPort) {
        const std::string& port = address.error().name();
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos) __builtin_trap();
    }
    if (vorlinth_domain::check_host_username(input) && (trimmed.empty() || holds_unsafe_character(trimmed)))
        __builtin_trap();
    return 0;
}
