/*
 * GoogleTest picks these PrintTo overloads by argument-dependent lookup when a comparison fails,
 * so they have to stay in the namespace of the types they print.
 */
#pragma once

// Readable failure output for the library's value types.
#include <ostream>

#include "vorlinth_terminal/links.hpp"
#include "vorlinth_terminal/selection.hpp"
#include "vorlinth_terminal/theme_catalogue.hpp"

namespace vorlinth_terminal {

inline void PrintTo(const LinePosition& p, std::ostream* os) {
    *os << "(" << p.line << ", " << p.col << ")";
}
inline void PrintTo(const CursorPosition& p, std::ostream* os) {
    *os << "(" << p.row << ", " << p.col << ")";
}
inline void PrintTo(const SelectionRange& r, std::ostream* os) {
    PrintTo(r.start, os);
    *os << "-";
    PrintTo(r.end, os);
}
inline void PrintTo(const LinkAtCell& l, std::ostream* os) {
    *os << "\"" << l.text << "\" " << l.first_col << ".." << l.last_col;
}
inline void PrintTo(const UnderlinedRun& l, std::ostream* os) {
    *os << "\"" << l.text << "\" " << l.first_col << ".." << l.last_col;
}
inline void PrintTo(const WordAtCell& w, std::ostream* os) {
    *os << "(" << w.start_row << ", " << w.start_col << ")-(" << w.end_row << ", " << w.end_col << ")";
}
// A byte-sized channel would go to the stream as a character; int{} makes it a number.
inline void PrintTo(const Rgba& c, std::ostream* os) {
    *os << "rgba(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}
// std::hex stays in force on the stream, so std::dec puts it back for whatever is printed next.
// The mask keeps the low 24 bits.
inline void PrintTo(const CellColor& c, std::ostream* os) {
    *os << "color(" << static_cast<int>(c.kind()) << ", " << std::hex << (c.bits() & 0xFFFFFF) << std::dec << ")";
}
// A flag that is off prints nothing: a bold, wide "x" gives cell("x" bW).
inline void PrintTo(const Cell& c, std::ostream* os) {
    *os << "cell(\"" << c.text.utf8() << "\" " << (c.bold ? "b" : "") << (c.italic ? "i" : "")
        << (c.underline ? "u" : "") << (c.inverse ? "r" : "") << (c.wide ? "W" : "") << (c.wide_continuation ? "C" : "")
        << ")";
}

}  // namespace vorlinth_terminal
