// Pieces of output chosen by the input (text, UTF-8, the controls and
// sequences of cursor movement, wrapping, margins, modes, tab stops, erasing
// and colours) go to our screen, cut where the input says, and to libvterm's
// own screen layer glyph by glyph; after every piece both must hold the
// same cells and cursor (see vterm_reference.hpp for where libvterm is given
// the rule in its own terms).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "vterm_reference.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

using namespace vorlinth_terminal;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_helpers::BytePieceSource source(data, size);
    const int rows = 1 + static_cast<int>(source.next(12));
    const int cols = 2 + static_cast<int>(source.next(40));
    TerminalScreen ours(static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(cols), 12);
    testing_helpers::VtermReference theirs(rows, cols);
    while (source.more()) {
        const testing_helpers::Piece piece = testing_helpers::next_piece(source, rows, cols);
        const std::size_t cut = source.next(static_cast<std::uint32_t>(piece.bytes.size()) + 1);
        ours.feed(std::string_view(piece.bytes).substr(0, cut));
        ours.feed(std::string_view(piece.bytes).substr(cut));
        theirs.feed(piece, cut);
        if (const auto difference = theirs.difference(ours)) {
            std::fprintf(stderr, "%s\n%s", difference->c_str(), theirs.text().c_str());
            __builtin_trap();
        }
    }
    return 0;
}
