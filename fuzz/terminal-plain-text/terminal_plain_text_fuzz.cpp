// Feeds the same output, cut into the pieces the input says (with resizes in
// between), to a screen that writes plain text straight into its grid and to
// one that hands every glyph to libvterm; after every piece both must read
// the same: every line held with its cells and wrap mark, the row stamps and
// the cursor.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen_difference.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

using namespace vorlinth_terminal;

namespace {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string_view bytes(std::size_t n) {
        n = std::min(n, size_ - at_);
        const std::string_view out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    const auto rows = static_cast<std::uint16_t>(1 + in.byte() % 12);
    const auto cols = static_cast<std::uint16_t>(1 + in.byte() % 60);
    TerminalScreen fast(rows, cols, 12);
    TerminalScreen slow(rows, cols, 12);
    detail::use_plain_text_shortcut(slow, false);
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        if (op == 0xFF) {
            const auto new_rows = static_cast<std::uint16_t>(1 + in.byte() % 12);
            const auto new_cols = static_cast<std::uint16_t>(1 + in.byte() % 60);
            fast.resize(new_rows, new_cols);
            slow.resize(new_rows, new_cols);
        } else {
            const std::string_view piece = in.bytes(1 + op % 128);
            fast.feed(piece);
            slow.feed(piece);
        }
        if (testing_helpers::first_difference(fast, slow)) __builtin_trap();
    }
    return 0;
}
