// Feeds the same output, cut into the pieces the input says (with resizes in
// between), to a screen that writes plain text straight into its grid and to
// one that hands every glyph to libvterm; after every piece both must read
// the same: every line held with its cells and wrap mark, the row stamps and
// the cursor.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen_difference.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

using namespace vorlinth_terminal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    const auto byte = [&] { return at < size ? data[at++] : std::uint8_t{0}; };
    const auto rows = static_cast<std::uint16_t>(1 + byte() % 12);
    const auto cols = static_cast<std::uint16_t>(1 + byte() % 60);
    TerminalScreen fast(rows, cols, 12);
    TerminalScreen slow(rows, cols, 12);
    detail::use_plain_text_shortcut(slow, false);
    while (at < size) {
        const std::uint8_t op = byte();
        if (op == 0xFF) {
            const auto new_rows = static_cast<std::uint16_t>(1 + byte() % 12);
            const auto new_cols = static_cast<std::uint16_t>(1 + byte() % 60);
            fast.resize(new_rows, new_cols);
            slow.resize(new_rows, new_cols);
        } else {
            const std::size_t n = std::min<std::size_t>(1 + op % 128, size - at);
            const std::string_view piece(reinterpret_cast<const char*>(data + at), n);
            at += n;
            fast.feed(piece);
            slow.feed(piece);
        }
        if (testing_helpers::first_difference(fast, slow)) __builtin_trap();
    }
    return 0;
}
