// Feeds arbitrary bytes to the address check and, split at the first zero
// byte, to the BROWSER value the opener list reads. An accepted address has
// no control character, and there are openers exactly for accepted addresses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrune_ui_kit/system/browser.hpp"

using namespace kestrune_ui_kit::browser;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const auto address = input.substr(0, split);
    const auto browser = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);

    const auto checked = check_url(address);
    if (checked) {
        for (unsigned char c : *checked)
            if (c < 0x20 || c == 0x7f) __builtin_trap();
    }
    const auto list = openers(Platform::other, address, browser);
    if (checked.has_value() == list.empty()) __builtin_trap();
    for (const auto& opener : list) {
        const auto& command = std::get<CommandOpener>(opener);
        if (command.program.empty()) __builtin_trap();
        (void)describe_opener(opener);
    }
    return 0;
}
