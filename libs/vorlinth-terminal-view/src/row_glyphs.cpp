/*
 * Turns a row of terminal cells into glyph entries, then recolors them for status keywords and
 * search matches. Both searches run on the joined text of the row, and the recorded start position
 * of each entry carries a match back to its glyphs. Keywords are applied before the search, so a
 * search text color wins where the two meet.
 */
#include "vorlinth_terminal_view/row_glyphs.hpp"

#include <utility>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal/search.hpp"
#include "vorlinth_terminal_view/cell_colors.hpp"
#include "vorlinth_terminal_view/status_keywords.hpp"

namespace vorlinth_terminal_view {
namespace {

using vorlinth_terminal::Cell;
using vorlinth_terminal::TerminalColors;

// Counts characters, not bytes, because keyword positions are character indexes: "é" is two bytes
// but moves the position by one.
std::size_t glyph_char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += vorlinth_domain::next_utf8(text, i).length)
        ++count;
    return count;
}

GlyphEntry glyph_entry_of(const Cell& cell, std::uint16_t col, const TerminalColors& colors, bool bright_bold) {
    GlyphEntry entry;
    // A blank cell still contributes a space, which keeps words on either side of it apart in the
    // joined text.
    entry.text = cell.blank() ? std::string(" ") : cell.text.utf8();
    entry.col = col;
    entry.width = cell.wide ? 2 : 1;
    // An inverse cell does not count as default even without a color of its own, so apply_keywords
    // leaves it alone.
    entry.default_fg = !cell.inverse && cell.fg.is_default();
    entry.format.color = to_ui_color(cell_text_color(cell, colors, bright_bold));
    entry.format.italic = cell.italic;
    entry.format.underline = cell.underline;
    return entry;
}

// Each entry's first character position in the joined row text, and the text.
std::pair<std::vector<std::size_t>, std::string> joined_row_text(const std::vector<GlyphEntry>& entries) {
    std::vector<std::size_t> starts;
    starts.reserve(entries.size());
    std::string text;
    std::size_t position = 0;
    for (const GlyphEntry& entry : entries) {
        // An entry may hold several characters: if the first is a letter plus a combining mark,
        // the second starts at position 2, not 1.
        starts.push_back(position);
        position += glyph_char_count(entry.text);
        text += entry.text;
    }
    return {std::move(starts), std::move(text)};
}

void apply_keywords(std::vector<GlyphEntry>& entries, const std::vector<std::size_t>& starts, std::string_view text,
                    const TerminalColors& colors) {
    const auto keywords = find_status_keywords(text);
    if (keywords.empty()) return;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Text the program colored itself keeps its color; only default-colored glyphs take the
        // keyword's.
        if (!entries[i].default_fg) continue;
        if (const StatusKeyword* k = status_keyword_at(keywords, starts[i]))
            entries[i].format.color = to_ui_color(colors.palette[status_palette_index(k->kind)]);
    }
}

// Walks entries and matches side by side in one pass, which relies on the matches being in
// ascending order. The end of a match is exclusive: for a match from 2 to 4, the entries starting
// at 2 and 3 are painted, and the one starting at 4 moves on to the next match.
void apply_search(std::vector<GlyphEntry>& entries, const std::vector<std::size_t>& starts, std::string_view text,
                  const GlyphOptions& options) {
    const auto matches = vorlinth_terminal::find_text_occurrences(text, options.search_query);
    std::size_t m = 0;
    for (std::size_t i = 0; i < entries.size() && m < matches.size(); ++i) {
        while (m < matches.size() && matches[m].second <= starts[i])
            ++m;
        if (m < matches.size() && matches[m].first <= starts[i]) {
            entries[i].format.background = options.search_background;
            // A fully transparent search text color means the glyph keeps the color it has,
            // including one set by a keyword.
            if (options.search_text.a != 0) entries[i].format.color = options.search_text;
        }
    }
}

}  // namespace

std::vector<GlyphEntry> row_glyph_entries(std::span<const Cell> row, std::uint16_t cols, const TerminalColors& colors,
                                          const GlyphOptions& options) {
    std::vector<GlyphEntry> entries;
    entries.reserve(cols);
    for (std::size_t col = 0; col < cols && col < row.size(); ++col) {
        // The entry before it already has width 2 and covers this column; the entries after it
        // keep their true column numbers.
        if (row[col].wide_continuation) continue;
        entries.push_back(glyph_entry_of(row[col], static_cast<std::uint16_t>(col), colors, options.bright_bold));
    }
    // Joining the row text is skipped when nothing would search it.
    if (!options.keyword_highlight && options.search_query.empty()) return entries;
    const auto [starts, text] = joined_row_text(entries);
    if (options.keyword_highlight) apply_keywords(entries, starts, text, colors);
    if (!options.search_query.empty()) apply_search(entries, starts, text, options);
    return entries;
}

}  // namespace vorlinth_terminal_view
