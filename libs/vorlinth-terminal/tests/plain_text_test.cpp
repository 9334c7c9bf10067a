/*
 * Feeds the same bytes to two screens, one with the plain-text shortcut and one with it switched
 * off, and demands that they show no difference after any piece. Fixed cases run as written and
 * then cut at other places; random mixes of them add resizes and other screen sizes. The seeds are
 * fixed so that a failure comes back on the next run, but an added draw, case or piece changes the
 * random mixes. Counts of the cells written by the shortcut show that it was really in use.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "printers.hpp"
#include "screen_difference.hpp"
#include "screen_helpers.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"

// Plain text is written straight into the grid; everything anyone can read
// must come out as when libvterm takes it glyph by glyph.
namespace vorlinth_terminal::plain_text_test {
namespace {

using namespace std::string_literals;
using testing_helpers::escaped;
using testing_helpers::first_difference;
using testing_helpers::visible_text;

// Two screens that differ only in the shortcut. Bytes and resizes have to go through the pair's
// own methods: anything given to just one screen would show up as a false difference.
struct Pair {
    TerminalScreen fast;
    TerminalScreen slow;

    Pair(std::uint16_t rows, std::uint16_t cols, std::size_t scrollback)
        : fast(rows, cols, scrollback), slow(rows, cols, scrollback) {
        // Switched off before any byte arrives, so that the slow screen's count of shortcut cells
        // stays at zero.
        detail::use_plain_text_shortcut(slow, false);
    }
    void feed(std::string_view bytes) {
        fast.feed(bytes);
        slow.feed(bytes);
    }
    void resize(std::uint16_t rows, std::uint16_t cols) {
        fast.resize(rows, cols);
        slow.resize(rows, cols);
    }
};

// Feeds the pieces one by one; the first difference after any of them.
std::optional<std::string> compare_pieces(Pair& pair, const std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pair.feed(pieces[i]);
        // Compared after each piece, so the message names the first piece that went wrong. A
        // difference that later bytes of the same piece paint over goes unseen here; cutting the
        // same bytes elsewhere can bring it out.
        if (auto difference = first_difference(pair.fast, pair.slow))
            return "after piece " + std::to_string(i) + ": " + *difference;
    }
    return std::nullopt;
}

// Splits the bytes into pieces of 1 to `longest` bytes; joined, they give the input again, as
// substr shortens the last one. Cuts fall anywhere, also inside an escape sequence or a UTF-8
// character. `longest` must not be 0, being a divisor.
std::vector<std::string> cut(const std::string& bytes, std::mt19937& rng, std::size_t longest) {
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = 1 + rng() % longest;
        pieces.push_back(bytes.substr(at, n));
        at += n;
    }
    return pieces;
}

std::string escaped_pieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (const auto& piece : pieces)
        out += (out.empty() ? "" : " | ") + escaped(piece);
    return out;
}

std::string rows_of(const TerminalScreen& screen) {
    std::string out;
    for (std::uint16_t r = 0; r < screen.rows(); ++r)
        out += "|" + visible_text(screen, r) + "|\n";
    return out;
}

// Longer than the 30 columns of the case screens: with autowrap on, it fills one row from column 0
// and puts 13 bytes on the next.
const std::string kText = "The quick brown fox jumps over the lazy dog";  // 43 bytes

// Everything that changes how or where text lands, and what sits next to a
// run: each case sets something, writes runs over and after text, and (where
// there is one) resets it.
const struct {
    const char* name;
    // The piece boundaries belong to the case, since state has to carry over them: 30 bytes of "w"
    // fill the row, and the next piece starts with the wrap still pending. Positions are meant for
    // 6 rows and 30 columns, such as row 6 for the bottom one.
    std::vector<std::string> pieces;
} kCases[] = {
    {"plain lines", {kText + "\r\n" + kText + "\r\n", kText.substr(0, 20), kText.substr(20) + "\r\n"}},
    {"a run ending at the piece's end", {"0123456789", "abcdefghij", "ABCDEFGHIJ\r\n"}},
    {"lines longer than the row", {kText + kText + kText + "\r\n" + kText + kText}},
    {"a run reaching the last two columns", {std::string(26, 'x') + "abcdefgh", "ijk\r\n"}},
    {"a run from the last but two column", {"\x1b[1;27Habcdefghijk"}},
    {"a pending wrap", {std::string(30, 'w'), "abcdefghijkl", "\r\n"}},
    {"a pending wrap at the bottom", {"\x1b[6;1H" + std::string(30, 'p'), "abcdefghijkl"}},
    {"a combining mark right after a run", {"abcdefghij\xcc\x81", "klmnopqrst", "\xcc\x82", "uvwxyzabcd\xe2\x83\x9d"}},
    {"REP after a run", {"abcdefghij\x1b[3b", "klmnopqrst", "\x1b[b\x1b[40bqrstuvwxyz"}},
    {"a partial UTF-8 sequence before a run", {"\xc3", "abcdefghijkl", "\xe4\xb8", "abcdefghijkl\xe4\xb8\xad"}},
    {"a partial UTF-8 sequence in the same piece",
     {"\xc3"
      "abcdefghijkl\xe4\xb8"
      "abcdefghijkl"}},
    {"wide characters before and after",
     {"\xe4\xb8\xad"
      "abcdefghijkl\xe4\xb8\xad"
      "abcdefghij"}},
    {"text over text", {kText + "\r" + kText.substr(0, 10), "\x1b[1;5H" + kText.substr(0, 12)}},
    {"text after erasing", {kText + "\x1b[1;5H\x1b[K", "abcdefghijkl\x1b[2J\x1b[Habcdefghijkl"}},
    {"insert mode", {kText + "\r\x1b[4h", "abcdefghijkl", "\x1b[4labcdefghijkl"}},
    {"insert mode among parameters",
     {kText + "\r\x1b[1;4;20h", "abcdefghijkl\r\x1b[4h", "\x1b[20;4labcdefghijkl\r", "\x1b[4;20labcdefghijkl"}},
    {"insert mode with a colon", {kText + "\r\x1b[4:3h", "abcdefghijkl\r\x1b[4l", "abcdefghijkl"}},
    {"insert mode read modulo 2^31", {kText + "\r\x1b[2147483652h", "abcdefghijkl\r\x1b[4labcdefghijkl"}},
    {"insert mode reset only by a readable reset", {kText + "\r\x1b[4h\x1b[2147483652l", "abcdefghijkl"}},
    {"insert mode with a control inside", {kText + "\r\x1b[4\x0e\x0fh", "abcdefghijkl\r"}},
    {"a reset after intermediates is no reset", {"\x1b[4h" + kText + "\r\x1b([4labcdefghijkl"}},
    {"DEC graphics and back", {"\x1b(0", "lqqqqqqqqqqk\r\n", "\x1b(Babcdefghijk\r\n"}},
    {"DEC graphics through SO and SI", {"\x1b)0\x0e", "lqqqqqqqqqqk\x0f", "abcdefghijkl\r\n"}},
    {"SO inside a control sequence",
     {"\x1b)0\x1b[1\x0em", "lqqqqqqqqqqk",
      "\x1b[\x0f"
      "0mabcdefghijkl"}},
    {"G0 designated after another escape", {"\x1b(\x1b(0", "lqqqqqqqqqqk\x1b(B", "lqqqqqqqqqqk"}},
    {"LS2, LS3 and single shifts", {"\x1b*0\x1bnabcdefghijkl\x0f", "\x1b+0\x1boabcdefghijkl\x0f", "\x1bNabcdefghijkl"}},
    {"UK set in G0", {"\x1b(Aabc#def#ghij", "\x1b(Babc#def#ghij"}},
    {"double width and height lines",
     {"\x1b#6abcdefghijkl\r\n\x1b#3abcdefghijkl\r\n\x1b#4", "abcdefghijkl\r\n\x1b#5abcdefghijkl"}},
    {"a double width line scrolling",
     {"\x1b#6abcdefghijkl\r\n\n\n\n\n\n", "\x1b[1;1Habcdefghijkl\x1b[6;1Habcdefghijkl"}},
    {"left and right margins", {"\x1b[?69h\x1b[5;20s\x1b[1;5H", "abcdefghijklmnopqrstuvwxyz", "\x1b[?69labcdefghijkl"}},
    {"origin mode with a scroll region",
     {"\x1b[3;5r\x1b[?6h", "abcdefghijkl\r\n\r\nabcdefghijkl", "\x1b[?6l\x1b[rabcdefghijkl"}},
    {"origin mode with the cursor outside its region",
     {"\x1b[6;1H\x1b"
      "7\x1b[2;4r\x1b[?6h\x1b"
      "8",
      "abcdefghijkl"}},
    {"autowrap off", {"\x1b[?7l" + kText, "abcdefghijkl\x1b[?7h" + kText}},
    {"the alternate screen", {kText + "\x1b[?1049h", kText + "\r\n" + kText, "\x1b[?1049l" + kText}},
    {"colours changing mid-line",
     {"abcdefghij\x1b[31mabcdefghij\x1b[1;44m", "abcdefghij\x1b[7m\x1b[38;5;200mabcdefghij\x1b[0m"}},
    {"RIS and DECSTR",
     {"\x1b[4h\x1b(0\x1b[?6h\x1b[?69h\x0e\x1bN\x1b#6",
      "\x1b"
      "cabcdefghijkl",
      "\x1b[4h\x1b(0\x1b[!pabcdefghijkl"}},
    {"strings in between",
     {"abcdefghij\x1b]0;title\x07", "abcdefghij\x1bP1$q\x1b\\abcdefghij\x1b]2;t\x1b", "[4habcdefghij"}},
    {"controls in text",
     {"abcdefghij\x7f"
      "abcdefghij\x00"
      "abcdefghij\babcdefghij\tabcdefghij\x18"
      "abcdefghij"s}},
    {"text where libvterm left a sequence as invalid",
     {"d2\x1b[***372;5;0\xf7\x00pabcdefghijkl"s, "\x1b[1$5mabcdefghijkl"}},
    {"text after a cancelled sequence", {"\x1b[" + std::string(20, ';') + "\xc3" + "abcdefghijkl"}},
    {"cursor moves between runs",
     {"abcdefghij\x1b[A\x1b[5Gabcdefghij\x1b[2;3Habcdefghij\x1bMabcdefghij\x1b"
      "Dabcdefghij"}},
    {"edits between runs",
     {kText + "\r\n" + kText + "\x1b[1;3H\x1b[2P\x1b[3@\x1b[L", "abcdefghijkl\x1b[M\x1b[5Xabcdefghijkl"}},
};

TEST(PlainText, CasesMatchGlyphByGlyph) {
    for (const auto& c : kCases) {
        // A fresh pair for each case, since cases leave modes, margins or open sequences behind.
        Pair pair(6, 30, 8);
        EXPECT_EQ(compare_pieces(pair, c.pieces), std::nullopt) << c.name;
        // The same bytes cut anywhere else.
        std::string all;
        for (const auto& piece : c.pieces)
            all += piece;
        // Seeded anew for each case, so its cuts do not change when other cases are added or
        // moved.
        std::mt19937 rng(1);
        // The longest piece grows from 1 to 20 bytes; round 0 feeds single bytes, so each sequence
        // is split at every point.
        for (int round = 0; round < 20; ++round) {
            Pair again(6, 30, 8);
            const auto pieces = cut(all, rng, 1 + round);
            const auto difference = compare_pieces(again, pieces);
            ASSERT_EQ(difference, std::nullopt) << c.name << ", cut into pieces of up to " << 1 + round;
        }
    }
}

// Random mixes of the cases' pieces and plain text, cut at random, on
// screens of a few sizes, with resizes in between.
TEST(PlainText, RandomMixesMatchGlyphByGlyph) {
    // Taken out of their cases, the pieces meet states they were not written for, such as an open
    // sequence or insert mode left on.
    std::vector<std::string> pieces;
    for (const auto& c : kCases)
        for (const auto& piece : c.pieces)
            pieces.push_back(piece);
    // Short inputs that flip a state, edit or move the cursor, and unfinished ones such as a lone
    // ESC or "\x1b[", which take in the start of whatever comes next.
    const std::vector<std::string> small = {
        "\x1b[4h",
        "\x1b[4l",
        "\x1b(0",
        "\x1b(B",
        "\x0e",
        "\x0f",
        "\x1b)0",
        "\x1b#6",
        "\x1b#3",
        "\x1b#5",
        "\x1b[?6h",
        "\x1b[?6l",
        "\x1b[2;4r",
        "\x1b[r",
        "\x1b[?69h",
        "\x1b[?69l",
        "\x1b[3;9s",
        "\x1b[?1049h",
        "\x1b[?1049l",
        "\x1b[3b",
        "\xcc\x81",
        "\xc3",
        "\xe4\xb8\xad",
        "\x1b[31m",
        "\x1b[0m",
        "\x1b[1;44m",
        "\r\n",
        "\r",
        "\n",
        "\b",
        "\t",
        "\x1b[A",
        "\x1b[K",
        "\x1b[2;5H",
        "\x1b"
        "7",
        "\x1b"
        "8",
        "\x1b"
        "c",
        "\x1b[!p",
        "\x1b[?7l",
        "\x1b[?7h",
        "\x1bM",
        "\x1b[",
        "\x1b",
        "\x1b(",
        "\x1b]0;x",
        "\x07",
        "\x7f",
        "\x18",
        "\x1b[2@",
        "\x1b[1P",
    };
    // Rows, then columns. On 2 by 5 even short runs wrap and scroll, and the widest, 41, is still
    // narrower than kText.
    const std::pair<std::uint16_t, std::uint16_t> sizes[] = {{6, 30}, {3, 12}, {8, 41}, {2, 5}};
    std::mt19937 rng(93);
    std::uint64_t fast_cells = 0;
    for (int mix = 0; mix < 3000; ++mix) {
        std::string bytes;
        const int tokens = 4 + static_cast<int>(rng() % 24);
        for (int t = 0; t < tokens; ++t) {
            // Values 2 and 3 both land in default, so about half of the tokens are plain text, a
            // quarter case pieces and a quarter short inputs.
            switch (rng() % 4) {
                case 0:
                    bytes += pieces[rng() % pieces.size()];
                    break;
                case 1:
                    bytes += small[rng() % small.size()];
                    break;
                default: {
                    const std::size_t n = 1 + rng() % 60;
                    // 0x20 plus 0 to 0x5E: printable ASCII from space to "~", without DEL.
                    for (std::size_t i = 0; i < n; ++i)
                        bytes += static_cast<char>(0x20 + rng() % 0x5F);
                }
            }
        }
        const auto [rows, cols] = sizes[rng() % std::size(sizes)];
        Pair pair(rows, cols, 6);
        std::vector<std::string> cuts = cut(bytes, rng, 1 + rng() % 40);
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            // About one piece in 16 comes after a resize, to 2 to 8 rows and 4 to 43 columns. It
            // may fall in the middle of a sequence or character, and the comparison below covers
            // the resize and the piece together.
            if (rng() % 16 == 0)
                pair.resize(static_cast<std::uint16_t>(2 + rng() % 7), static_cast<std::uint16_t>(4 + rng() % 40));
            pair.feed(cuts[i]);
            const auto difference = first_difference(pair.fast, pair.slow);
            ASSERT_EQ(difference, std::nullopt) << "mix " << mix << " after piece " << i << " of " << cuts.size()
                                                << ", pieces: " << escaped_pieces(cuts) << "\nwith the shortcut:\n"
                                                << rows_of(pair.fast) << "without:\n"
                                                << rows_of(pair.slow);
        }
        fast_cells += detail::plain_text_cells(pair.fast);
        // A count above zero here would mean that both screens took the shortcut, and comparing
        // them would prove little.
        EXPECT_EQ(detail::plain_text_cells(pair.slow), 0u);
    }
    // The comparison means something only when the shortcut did write.
    EXPECT_GT(fast_cells, 100'000u);
}

// A wide character in the last two columns leaves the cursor waiting in the
// column before the last; the line continues below however the output was
// cut.
TEST(PlainText, LineEndingInAWideCharacterWrapsInAnyCut) {
    // Each entry writes "ab", the wide character and "x"; the last puts a colour change between
    // the full row and the text that wraps.
    const std::vector<std::vector<std::string>> cuts = {
        {"ab\xe4\xb8\xadx"}, {"ab\xe4\xb8\xad", "x"}, {"a", "b\xe4\xb8\xad", "x"}, {"ab", "\xe4\xb8\xad", "\x1b[31mx"}};
    for (const auto& pieces : cuts) {
        TerminalScreen screen(3, 4, 10);
        for (const auto& piece : pieces)
            screen.feed(piece);
        // The wide character fills columns 2 and 3 of 4, so "x" has to open row 1. The wrap flag
        // matters as well as the text: word_at_cell follows a line only through it.
        EXPECT_TRUE(screen.row_wrapped(0)) << pieces.size() << " pieces";
        EXPECT_EQ(visible_text(screen, 1), "x");
    }
}

// A flood of lines is written by the shortcut, all but each run's last byte.
TEST(PlainText, FloodIsWrittenByTheShortcut) {
    TerminalScreen screen(5, 80, 100);
    std::string flood;
    for (int i = 0; i < 50; ++i)
        flood += kText + "\r\n";
    screen.feed(flood);
    // 43 - 1 = 42 cells for each of 50 lines, 2100 in all.
    EXPECT_EQ(detail::plain_text_cells(screen), 50u * (kText.size() - 1));
    // The last line feed leaves the cursor on an empty row 4, so the last text is on row 3. Of 51
    // rows 5 are visible, and the other 46 fit in the scrollback of 100.
    EXPECT_EQ(visible_text(screen, 3), kText);
    EXPECT_EQ(screen.scrollback_len(), 46u);
}

}  // namespace
}  // namespace vorlinth_terminal::plain_text_test
