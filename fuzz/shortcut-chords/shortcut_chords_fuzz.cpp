// Feeds arbitrary bytes to the chord reader and the chord check, as a hand-
// edited settings file may hold them; the part after the first zero byte is
// a binding the chord is compared with. A chord that reads is written back
// in its own form, and that text reads to the same chord; the check refuses
// every text that does not read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_terminal_view/shortcut_chord.hpp"

using namespace vorlinth_terminal_view;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\0');
    const std::string_view chord = input.substr(0, split);
    const std::array<std::string_view, 1> bound{split == std::string_view::npos ? std::string_view{}
                                                                                : input.substr(split + 1)};
    const auto parsed = parse_shortcut_chord(chord);
    const auto refused = shortcut_error(chord, bound);
    if (!parsed && refused != kShortcutFormatError) __builtin_trap();
    if (parsed) {
        const auto text = shortcut_chord_text(parsed->key, parsed->modifiers());
        if (!text) __builtin_trap();
        const auto again = parse_shortcut_chord(*text);
        if (!again || *again != *parsed) __builtin_trap();
    }
    return 0;
}
