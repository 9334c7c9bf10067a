#include <gtest/gtest.h>

#include <random>
#include <string>

#include "screen_helpers.hpp"
#include "vterm_reference.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

// Random output from the controls, sequences, text and UTF-8 the rules are
// about: our screen (plain text written straight into the grid, the guard,
// our grids) reads as libvterm's own screen does, cell for cell and cursor,
// after every piece.
namespace vorlinth_terminal::vt_reference_test {
namespace {

using testing_helpers::escaped;
using testing_helpers::Piece;
using testing_helpers::VtermReference;

class SeededSource final : public testing_helpers::PieceSource {
public:
    explicit SeededSource(std::uint32_t seed) : rng_(seed) {}
    bool more() const override { return true; }
    std::uint32_t next(std::uint32_t bound) override { return bound <= 1 ? 0 : rng_() % bound; }

private:
    std::mt19937 rng_;
};

TEST(VtReference, RandomOutputReadsAsLibvtermsOwnScreen) {
    constexpr int kRuns = 400;
    constexpr int kPieces = 150;
    for (std::uint32_t seed = 1; seed <= kRuns; ++seed) {
        SeededSource source(seed);
        const int rows = 1 + static_cast<int>(source.next(10));
        const int cols = 2 + static_cast<int>(source.next(30));
        TerminalScreen ours(static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(cols), 20);
        VtermReference theirs(rows, cols);
        std::string written;
        for (int i = 0; i < kPieces; ++i) {
            const Piece piece = testing_helpers::next_piece(source, rows, cols);
            written += piece.bytes;
            // Cut anywhere: the guard carries a sequence over feeds.
            const std::size_t cut = source.next(static_cast<std::uint32_t>(piece.bytes.size()) + 1);
            ours.feed(std::string_view(piece.bytes).substr(0, cut));
            ours.feed(std::string_view(piece.bytes).substr(cut));
            theirs.feed(piece, cut);
            if (auto difference = theirs.difference(ours)) {
                ADD_FAILURE() << "seed " << seed << ", " << rows << " x " << cols << ", after \"" << escaped(written)
                              << "\": " << *difference << "\nlibvterm's screen:\n"
                              << theirs.text();
                return;
            }
        }
    }
}

}  // namespace
}  // namespace vorlinth_terminal::vt_reference_test
