#pragma once

// Our screen, every fast path on, against libvterm's own screen layer
// (vterm_screen) fed the same output glyph by glyph; shared by the test and
// the `terminal-vt-reference` fuzz target.
//
// The output is made of pieces: printable text (runs long enough for the
// plain-text shortcut), UTF-8 (wide, combining, two-byte), controls and the
// escape and control sequences that move the cursor, scroll, erase, set
// modes, margins, tab stops, colours and character sets, save and restore
// the cursor and switch screens. Our screen gets the pieces joined and cut
// anywhere; libvterm gets each piece as it is, except where libvterm 0.1.4
// departs from the VT100 and xterm rules our screen follows (see
// src/vt_rules.cpp and src/saved_cursor.cpp): there it gets the sequences
// that do what the rule says in terms it carries out right:
// - the vertical moves as CUP where they stop at a margin;
// - IL and DL followed by CHA to the first column where they move lines;
// - DECCOLM as erase, margins reset and home;
// - a mode sequence of several parameters as one per parameter;
// - DECSC and DECRC (ESC 7 and 8, 1048) with a saved cursor per screen that
//   keeps origin mode, autowrap and the character sets: libvterm's own
//   slot carries position and pen, the modes and sets that differ are set
//   before its DECRC;
// - 1049 as that DECSC and 1047 (switch and erase), its reset as 1047's
//   and that DECRC;
// - text in DEC Special Graphics with 0x5F as a blank.
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vorlinth_terminal/terminal_screen.hpp"

namespace vorlinth_terminal::testing_helpers {

// Where pieces come from: the fuzzer's bytes or a seeded generator's.
class PieceSource {
public:
    virtual ~PieceSource() = default;
    virtual bool more() const = 0;
    virtual std::uint32_t next(std::uint32_t bound) = 0;  // in [0, bound)
};

class BytePieceSource final : public PieceSource {
public:
    BytePieceSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool more() const override { return at_ < size_; }
    std::uint32_t next(std::uint32_t bound) override {
        if (bound <= 1 || at_ >= size_) return 0;
        std::uint32_t value = data_[at_++];
        if (bound > 256 && at_ < size_) value = value << 8 | data_[at_++];
        return value % bound;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Piece {
    // Text: printable ASCII; LineEdit: IL or DL; Save and Restore: DECSC and
    // DECRC; Alternate and Main: 1049 set and reset; Reset: 1049's reset then
    // RIS; Sets: a designation of G0 or G1, or SO or SI.
    enum class Kind : std::uint8_t {
        Bytes,
        Text,
        VerticalMove,
        LineEdit,
        Modes,
        Save,
        Restore,
        Alternate,
        Main,
        Reset,
        Sets
    };
    Kind kind = Kind::Bytes;
    std::string bytes;  // what the far side writes
    // VerticalMove: the final byte and count; Modes: the leader ('?' or 0),
    // the final byte and the parameters.
    char final_byte = 0;
    std::uint32_t count = 1;
    char leader = 0;
    std::vector<int> modes;
};

inline std::string csi(std::string_view body) {
    return "\x1b[" + std::string(body);
}

// One piece from `source` for a screen of `rows` x `cols`.
inline Piece next_piece(PieceSource& source, int rows, int cols) {
    const auto pick = [&](std::uint32_t bound) { return static_cast<int>(source.next(bound)); };
    const auto number = [&](int most) { return std::to_string(pick(static_cast<std::uint32_t>(most) + 1)); };
    Piece piece;
    switch (pick(26)) {
        case 0:
        case 1:
        case 2:
        case 3: {  // printable ASCII, often longer than the shortcut's shortest run
            const int length = 1 + pick(pick(2) ? 48 : 8);
            for (int i = 0; i < length; ++i)
                piece.bytes += static_cast<char>(0x20 + pick(0x5F));
            piece.kind = Piece::Kind::Text;
            break;
        }
        case 4: {
            static constexpr std::string_view kUtf8[] = {
                "\xed\x95\x9c",      // a Hangul syllable, two columns
                "\xe4\xb8\xad",      // a CJK character, two columns
                "\xc3\xa9",          // e with acute, one column
                "e\xcc\x81",         // e and a combining acute
                "\xcc\x82",          // a combining circumflex on whatever came before
                "\xf0\x9f\x98\x80",  // an emoji
                "\xe2\x94\x80",      // a box-drawing line
            };
            piece.bytes = kUtf8[pick(std::size(kUtf8))];
            break;
        }
        case 5: {
            static constexpr std::string_view kControls[] = {"\r", "\n", "\b", "\t", "\x0b", "\x0c", "\r\n"};
            piece.bytes = kControls[pick(std::size(kControls))];
            break;
        }
        case 6: {
            static constexpr std::string_view kEscapes[] = {"\x1b" "D", "\x1b" "E", "\x1bM", "\x1bH", "\x1b" "7",
                                                            "\x1b" "8", "\x1b#8"};
            piece.bytes = kEscapes[pick(std::size(kEscapes))];
            if (piece.bytes == "\0337") piece.kind = Piece::Kind::Save;     // ESC 7
            if (piece.bytes == "\0338") piece.kind = Piece::Kind::Restore;  // ESC 8
            break;
        }
        case 7:
            piece.bytes = csi(number(rows + 2) + ";" + number(cols + 2) + "H");
            break;
        case 8:
        case 9: {  // CUU, CUD, CNL, CPL; CUF and CUB
            static constexpr char kFinals[] = {'A', 'B', 'E', 'F', 'C', 'D'};
            piece.final_byte = kFinals[pick(std::size(kFinals))];
            const int count = pick(4) == 0 ? -1 : pick(static_cast<std::uint32_t>(rows + cols));
            piece.count = count <= 0 ? 1 : static_cast<std::uint32_t>(count);
            piece.bytes = csi((count < 0 ? std::string() : std::to_string(count)) + piece.final_byte);
            const bool vertical = piece.final_byte != 'C' && piece.final_byte != 'D';
            piece.kind = vertical ? Piece::Kind::VerticalMove : Piece::Kind::Bytes;
            break;
        }
        case 10: {  // CHA, VPA, HPR, VPR, CHT, CBT
            static constexpr char kFinals[] = {'G', 'd', 'a', 'e', 'I', 'Z'};
            piece.bytes = csi(number(cols + 2) + kFinals[pick(std::size(kFinals))]);
            break;
        }
        case 11:
            piece.bytes = csi(pick(2) ? "3g" : "g");
            break;
        case 12: {  // DECSTBM: a region, a reset or a nonsense one
            const int top = 1 + pick(static_cast<std::uint32_t>(rows));
            const int bottom = 1 + pick(static_cast<std::uint32_t>(rows));
            piece.bytes = pick(3) == 0 ? csi("r") : csi(std::to_string(top) + ";" + std::to_string(bottom) + "r");
            break;
        }
        case 13:
        case 14: {  // modes: autowrap, origin, insert, cursor, column mode, one or several at once
            const bool dec = pick(4) != 0;
            static constexpr int kDecModes[] = {7, 6, 25, 3, 7};
            piece.kind = Piece::Kind::Modes;
            piece.leader = dec ? '?' : 0;
            piece.final_byte = pick(2) ? 'h' : 'l';
            const int count = 1 + pick(pick(3) == 0 ? 3 : 1);
            std::string body = dec ? "?" : "";
            for (int i = 0; i < count; ++i) {
                const int mode = dec ? kDecModes[pick(std::size(kDecModes))] : 4;
                piece.modes.push_back(mode);
                body += (i ? ";" : "") + std::to_string(mode);
            }
            piece.bytes = csi(body + piece.final_byte);
            break;
        }
        case 15: {  // ED and EL
            static constexpr std::string_view kErases[] = {"J", "1J", "2J", "K", "1K", "2K"};
            piece.bytes = csi(kErases[pick(std::size(kErases))]);
            break;
        }
        case 16: {  // ICH, DCH, IL, DL, ECH, SU, SD
            static constexpr char kFinals[] = {'@', 'P', 'L', 'M', 'X', 'S', 'T'};
            const char final_byte = kFinals[pick(std::size(kFinals))];
            piece.bytes = csi(number(cols) + final_byte);
            if (final_byte == 'L' || final_byte == 'M') piece.kind = Piece::Kind::LineEdit;
            break;
        }
        case 17:
        case 18: {  // colours and attributes
            static constexpr std::string_view kSgr[] = {"0",  "1",      "4",  "7",  "22", "24", "27",
                                                        "31", "42",     "93", "39", "49", "38;5;200",
                                                        "48;2;10;20;30", "3",  "23"};
            piece.bytes = csi(std::string(kSgr[pick(std::size(kSgr))]) + "m");
            break;
        }
        case 19:
            // RIS from the primary screen: in the alternate one libvterm's
            // screen layer stays on the alternate buffer, where ours (as
            // xterm) returns to the primary one.
            if (pick(8) == 0) {
                piece.bytes = csi("?1049l") + "\033c";
                piece.kind = Piece::Kind::Reset;
            } else {
                const bool set = pick(2) != 0;
                piece.bytes = csi(set ? "?1049h" : "?1049l");
                piece.kind = set ? Piece::Kind::Alternate : Piece::Kind::Main;
            }
            break;
        case 20: {  // DEC Special Graphics and ASCII into G0 or G1, SO and SI
            static constexpr std::string_view kSets[] = {"\x1b(0", "\x1b(B", "\x1b)0", "\x1b)B", "\x0e", "\x0f"};
            piece.bytes = kSets[pick(std::size(kSets))];
            piece.kind = Piece::Kind::Sets;
            break;
        }
        case 21: {  // 1048: DECSC and DECRC as a mode
            const bool set = pick(2) != 0;
            piece.bytes = csi(set ? "?1048h" : "?1048l");
            piece.kind = set ? Piece::Kind::Save : Piece::Kind::Restore;
            break;
        }
        default: {  // a short line of text and a line end, as most output is
            const int length = 1 + pick(static_cast<std::uint32_t>(cols + cols / 2));
            for (int i = 0; i < length; ++i)
                piece.bytes += static_cast<char>('a' + pick(26));
            piece.bytes += "\r\n";
            piece.kind = Piece::Kind::Text;
            break;
        }
    }
    return piece;
}

// libvterm's own screen, every cell and the cursor.
class VtermReference {
public:
    VtermReference(int rows, int cols) : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
        vterm_set_utf8(vt_.get(), 1);
        vterm_output_set_callback(vt_.get(), &VtermReference::on_output, this);
        screen_ = vterm_obtain_screen(vt_.get());
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        state_ = vterm_obtain_state(vt_.get());
    }

    // `cut`: where our screen's feeds split the piece. libvterm gets plain
    // bytes in the same two writes (it drops a combining mark whose UTF-8
    // is split between two, and so do we).
    void feed(const Piece& piece, std::size_t cut) {
        switch (piece.kind) {
            case Piece::Kind::Bytes:
                write(std::string_view(piece.bytes).substr(0, cut));
                write(std::string_view(piece.bytes).substr(cut));
                break;
            case Piece::Kind::Text: {
                std::string text = piece.bytes;
                if (sets_.g[sets_.gl] == '0') std::replace(text.begin(), text.end(), '_', ' ');
                write(std::string_view(text).substr(0, cut));
                write(std::string_view(text).substr(cut));
                break;
            }
            case Piece::Kind::Sets:
                follow_sets(piece.bytes);
                write(piece.bytes);
                break;
            case Piece::Kind::Save:
                write("\0337");
                save_cursor();
                break;
            case Piece::Kind::Restore:
                restore_cursor();
                break;
            case Piece::Kind::Alternate:
                write("\0337");
                save_cursor();
                if (!alternate_) write(csi("?1047h"));
                alternate_ = true;
                break;
            case Piece::Kind::Main:
            case Piece::Kind::Reset:
                if (alternate_) write(csi("?1047l"));
                alternate_ = false;
                restore_cursor();
                if (piece.kind == Piece::Kind::Main) break;
                write("\033c");
                saved_ = {};
                vehicle_ = kNoSlot;
                sets_ = {};
                break;
            case Piece::Kind::VerticalMove:
                vertical_move(piece);
                break;
            case Piece::Kind::LineEdit:
                line_edit(piece);
                break;
            case Piece::Kind::Modes:
                for (const int mode : piece.modes) {
                    if (piece.leader == '?' && mode == 3)  // DECCOLM
                        write(csi("2J") + csi("r") + csi("H"));
                    else
                        write(csi((piece.leader ? "?" : "") + std::to_string(mode) + piece.final_byte));
                }
                break;
        }
    }

    VTermPos cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(state_, &pos);
        return pos;
    }

    // The first difference from `ours`, cell by cell (the text, width and,
    // for text and written spaces, the attributes; an erased cell's
    // background only: ours takes only the background from the pen, as
    // xterm does, where libvterm takes all of it), then the cursor.
    //
    // libvterm's screen layer leaves half of a wide character behind when a
    // glyph or an erase covers the other half; ours (as xterm) erases it.
    // Such a half (a right half after a narrow glyph, a wide glyph whose
    // right half was covered) counts as a blank cell; a right half's
    // background is left out (libvterm keeps no colours for a right half).
    std::optional<std::string> difference(const TerminalScreen& ours) const {
        for (int r = 0; r < rows_; ++r) {
            bool after_wide_start = false;
            for (int c = 0; c < cols_; ++c) {
                VTermScreenCell theirs;
                vterm_screen_get_cell(screen_, VTermPos{r, c}, &theirs);
                const VTermScreenCell blank{.chars = {}, .width = 1, .attrs = {}, .fg = theirs.fg, .bg = theirs.bg};
                Cell mine = ours.cell(static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(c));
                if (theirs.chars[0] == static_cast<std::uint32_t>(-1)) {
                    if (!after_wide_start) {  // its left half was covered
                        theirs = blank;
                        mine.bg = color_of(theirs.bg);
                    }
                    after_wide_start = false;
                } else {
                    const bool wide = theirs.chars[0] != 0 && wide_character(theirs.chars[0]);
                    after_wide_start = wide && theirs.width == 2;
                    if (wide && theirs.width == 1)
                        theirs = blank;  // its right half was covered
                    else
                        theirs.width = wide ? 2 : 1;
                }
                if (auto what = cell_difference(mine, theirs))
                    return "row " + std::to_string(r) + " column " + std::to_string(c) + ": " + *what;
            }
        }
        const VTermPos pos = cursor();
        const CursorPosition mine = ours.cursor();
        const int row = std::clamp(pos.row, 0, rows_ - 1);
        const int col = std::clamp(pos.col, 0, cols_ - 1);
        if (mine.row != row || mine.col != col)
            return "cursor (" + std::to_string(mine.row) + ", " + std::to_string(mine.col) + ") against (" +
                   std::to_string(row) + ", " + std::to_string(col) + ")";
        return std::nullopt;
    }

    // Every row's text, for a failure's message.
    std::string text() const {
        std::string out;
        for (int r = 0; r < rows_; ++r) {
            out += '|';
            for (int c = 0; c < cols_; ++c) {
                VTermScreenCell cell;
                vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
                const std::uint32_t ch = cell.chars[0];
                out += ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '#';
            }
            out += "|\n";
        }
        return out;
    }

private:
    struct Free {
        void operator()(VTerm* vt) const { vterm_free(vt); }
    };

    static void on_output(const char* bytes, std::size_t len, void* user) {
        static_cast<VtermReference*>(user)->output_.append(bytes, len);
    }

    void write(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }

    std::string ask(std::string_view query) {
        output_.clear();
        write(query);
        return output_;
    }

    bool dec_mode(int mode) {
        return ask(csi("?" + std::to_string(mode) + "$p")) == csi("?" + std::to_string(mode) + ";1$y");
    }

    // G0's and G1's sets and the shift, as the pieces set them.
    struct Sets {
        std::array<char, 2> g{'B', 'B'};
        std::uint8_t gl = 0;
    };

    void follow_sets(std::string_view bytes) {
        if (bytes == "\x0e") sets_.gl = 1;
        if (bytes == "\x0f") sets_.gl = 0;
        if (bytes.size() == 3) sets_.g[bytes[1] == '(' ? 0 : 1] = bytes[2];
    }

    // The pen as SGR, of what the pieces set.
    std::string pen() const {
        VTermValue v;
        std::string out = csi("0");
        const auto flag = [&](VTermAttr attr, const char* code) {
            if (vterm_state_get_penattr(state_, attr, &v) && v.boolean) out += code;
        };
        flag(VTERM_ATTR_BOLD, ";1");
        flag(VTERM_ATTR_ITALIC, ";3");
        flag(VTERM_ATTR_REVERSE, ";7");
        if (vterm_state_get_penattr(state_, VTERM_ATTR_UNDERLINE, &v) && v.number != 0) out += ";4";
        const auto color = [&](VTermAttr attr, int base) {
            if (!vterm_state_get_penattr(state_, attr, &v) || (v.color.type & VTERM_COLOR_DEFAULT_MASK)) return;
            if (VTERM_COLOR_IS_INDEXED(&v.color))
                out += ";" + std::to_string(base) + ";5;" + std::to_string(v.color.indexed.idx);
            else
                out += ";" + std::to_string(base) + ";2;" + std::to_string(v.color.rgb.red) + ";" +
                       std::to_string(v.color.rgb.green) + ";" + std::to_string(v.color.rgb.blue);
        };
        color(VTERM_ATTR_FOREGROUND, 38);
        color(VTERM_ATTR_BACKGROUND, 48);
        return out + "m";
    }

    // After libvterm's own DECSC of the same moment.
    void save_cursor() {
        Saved& slot = saved_[alternate_ ? 1 : 0];
        slot = {cursor(), pen(), dec_mode(6), dec_mode(7), sets_};
        vehicle_ = alternate_ ? 1 : 0;
    }

    void restore_cursor() {
        const int screen = alternate_ ? 1 : 0;
        const Saved& slot = saved_[static_cast<std::size_t>(screen)];
        bool origin = dec_mode(6);
        std::string steps;
        if (vehicle_ != screen) {
            if (origin) steps += csi("?6l");
            origin = false;
            steps += csi(std::to_string(slot.pos.row + 1) + ";" + std::to_string(slot.pos.col + 1) + "H");
            steps += slot.pen + "\0337";
            vehicle_ = screen;
        }
        if (slot.origin != origin) steps += csi(slot.origin ? "?6h" : "?6l");
        if (slot.autowrap != dec_mode(7)) steps += csi(slot.autowrap ? "?7h" : "?7l");
        if (slot.sets.g[0] != sets_.g[0]) steps += std::string("\x1b(") + slot.sets.g[0];
        if (slot.sets.g[1] != sets_.g[1]) steps += std::string("\x1b)") + slot.sets.g[1];
        if (slot.sets.gl != sets_.gl) steps += slot.sets.gl ? "\x0e" : "\x0f";
        sets_ = slot.sets;
        write(steps + "\0338");
    }

    // The scroll region's first and last rows (0-based).
    std::pair<int, int> region() {
        int top = 0;
        int bottom = rows_ - 1;
        const std::string region = ask("\x1bP$qr\x1b\\");  // "ESC P 1 $ r top ; bottom r ESC \"
        if (std::sscanf(region.c_str(), "\x1bP1$r%d;%dr", &top, &bottom) == 2) {
            --top;
            --bottom;
        }
        return {top, bottom};
    }

    // The rule: IL and DL inside the scroll region (where alone they move
    // lines; the pieces set no left and right margins) take the cursor to the
    // first column; libvterm leaves it.
    void line_edit(const Piece& piece) {
        write(piece.bytes);
        const auto [top, bottom] = region();
        const VTermPos pos = cursor();
        if (pos.row >= top && pos.row <= bottom) write(csi("1G"));
    }

    // The rule: CUU and CPL stop at the top margin when they start at or
    // below it, CUD and CNL at the bottom margin when they start at or
    // above it; libvterm stops them there only in origin mode.
    void vertical_move(const Piece& piece) {
        const auto [top, bottom] = region();
        const bool origin = ask(csi("?6$p")) == csi("?6;1$y");
        const VTermPos pos = cursor();
        const int count = static_cast<int>(std::min<std::uint32_t>(piece.count, static_cast<std::uint32_t>(rows_)));
        const bool up = piece.final_byte == 'A' || piece.final_byte == 'F';
        const int target = up ? std::max(pos.row - count, pos.row >= top ? top : 0)
                              : std::min(pos.row + count, pos.row <= bottom ? bottom : rows_ - 1);
        if (origin) {
            write(piece.bytes);
            return;
        }
        const bool first_column = piece.final_byte == 'E' || piece.final_byte == 'F';
        write(csi(std::to_string(target + 1) + ";" + std::to_string(first_column ? 1 : pos.col + 1) + "H"));
    }

    static std::optional<std::string> cell_difference(const Cell& mine, const VTermScreenCell& theirs) {
        const bool continuation = theirs.chars[0] == static_cast<std::uint32_t>(-1);
        if (continuation != mine.wide_continuation) return std::string("wide character's right half");
        if (continuation) return std::nullopt;
        std::u32string their_text;
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && theirs.chars[i] != 0; ++i)
            their_text.push_back(static_cast<char32_t>(theirs.chars[i]));
        const bool erased = their_text.empty();
        if (their_text == U" ") their_text.clear();  // a written space is a blank cell here
        const std::u32string my_text(mine.text.chars.data(), mine.text.count);
        if (my_text != their_text) return "text " + utf8_of(my_text) + " against " + utf8_of(their_text);
        if (mine.wide != (theirs.width == 2)) return std::string("width");
        if (mine.bg != color_of(theirs.bg)) return std::string("background");
        if (erased) return std::nullopt;
        if (mine.fg != color_of(theirs.fg)) return std::string("foreground");
        if (mine.bold != (theirs.attrs.bold != 0) || mine.italic != (theirs.attrs.italic != 0) ||
            mine.underline != (theirs.attrs.underline != 0) || mine.inverse != (theirs.attrs.reverse != 0))
            return std::string("attributes");
        return std::nullopt;
    }

    // The wide characters among the pieces' (Hangul, CJK, emoji).
    static bool wide_character(std::uint32_t ch) {
        return (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) || (ch >= 0xAC00 && ch <= 0xD7A3) ||
               (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFF00 && ch <= 0xFF60) || (ch >= 0x1F300 && ch <= 0x1F64F) ||
               (ch >= 0x1F900 && ch <= 0x1F9FF) || (ch >= 0x20000 && ch <= 0x3FFFD);
    }

    static CellColor color_of(const VTermColor& color) {
        if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return CellColor{};
        if (VTERM_COLOR_IS_INDEXED(&color)) return CellColor::indexed(color.indexed.idx);
        return CellColor::rgb(color.rgb.red, color.rgb.green, color.rgb.blue);
    }

    static std::string utf8_of(const std::u32string& text) {
        std::string out = "\"";
        for (const char32_t ch : text)
            out += ch < 0x80 ? std::string(1, static_cast<char>(ch)) : "U+" + std::to_string(ch);
        return out + "\"";
    }

    struct Saved {
        VTermPos pos{0, 0};
        std::string pen = csi("0m");
        bool origin = false;
        bool autowrap = true;
        Sets sets;
    };
    static constexpr int kNoSlot = -1;

    int rows_;
    int cols_;
    std::unique_ptr<VTerm, Free> vt_;
    VTermScreen* screen_ = nullptr;
    VTermState* state_ = nullptr;
    std::string output_;
    // The saved cursor of each screen (main, alternate), the one libvterm's
    // slot holds, the screen shown and the sets.
    std::array<Saved, 2> saved_{};
    int vehicle_ = kNoSlot;
    bool alternate_ = false;
    Sets sets_;
};

}  // namespace vorlinth_terminal::testing_helpers
