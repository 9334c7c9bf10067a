/*
 * Answers caret, hit-test and selection questions about a laid-out text, and paints it. Callers
 * count in code points while the layout counts in UTF-16 units, so the queries convert on the way
 * in or out with utf16_index and char_index_of. Query results are in the galley's own coordinates.
 * paint_galley does not consult the layout: it draws the lists the galley holds, shifted by the
 * origin.
 */
#include <QTextLine>
#include <algorithm>
#include <cmath>

#include "qt/paint.hpp"
#include "qt/text_engine.hpp"

namespace ui_toolkit::qt {
namespace {

// Index in UTF-16 units of the code point `char_index` of `text`.
int utf16_index(const QString& text, std::size_t char_index) {
    int i = 0;
    // A pair takes two units but one count: in a text of one letter, one emoji and one letter,
    // char_index 2 gives 3. An index past the end gives the text's size.
    for (std::size_t n = 0; n < char_index && i < text.size(); ++n) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    }
    return i;
}

// Code points before UTF-16 index `index` of `text`.
std::size_t char_index_of(const QString& text, int index) {
    std::size_t n = 0;
    // An index inside a surrogate pair counts the whole pair, so the result is the boundary after
    // it.
    for (int i = 0; i < index && i < text.size(); ++n) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    }
    return n;
}

// The row a UTF-16 boundary stands on: the row it starts or lies inside; the
// end of the text is on the last row.
int line_of(const QTextLayout& layout, int pos) {
    for (int i = 0; i + 1 < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        if (pos < line.textStart() + line.textLength()) return i;
    }
    return std::max(0, layout.lineCount() - 1);
}

Rect to_rect(QRectF r) {
    return {{static_cast<float>(r.left()), static_cast<float>(r.top())},
            {static_cast<float>(r.right()), static_cast<float>(r.bottom())}};
}

// The rectangle moved to whole device pixels: a one-point line at 1x stays
// one dark row instead of two grey ones.
QRectF snapped(const QPainter& p, QRectF r) {
    const QTransform t = p.deviceTransform();
    // A rotated or sheared rectangle has no pixel rows to align to.
    if (t.type() > QTransform::TxScale) return r;
    const QRectF d = t.mapRect(r);
    const qreal top = std::round(d.top());
    const qreal left = std::round(d.left());
    // At 1x, edges at 10.1 and 10.4 both round to 10; the max makes the bottom 11, so a thin line
    // never vanishes.
    const QRectF pixels(QPointF(left, top),
                        QPointF(std::max(left + 1, std::round(d.right())), std::max(top + 1, std::round(d.bottom()))));
    return t.inverted().mapRect(pixels);
}

}  // namespace

float QtGalley::x_of_char(std::size_t char_index) const {
    int pos = utf16_index(layout->text(), char_index);
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        // A wrap boundary is answered at the end of the earlier row here, while line_of, and so
        // caret_rect, puts it on the next row. The last row takes whatever remains.
        if (pos <= line.textStart() + line.textLength() || i + 1 == layout->lineCount()) {
            return static_cast<float>(line.cursorToX(pos));
        }
    }
    return 0;
}

std::size_t QtGalley::char_count() const {
    return char_index_of(layout->text(), static_cast<int>(layout->text().size()));
}

std::size_t QtGalley::cursor_at(Vec2 pos) const {
    if (layout->lineCount() == 0) return 0;
    int row = 0;
    // A point above the text stays on the first row, one below it ends on the last.
    while (row + 1 < layout->lineCount() && pos.y >= layout->lineAt(row + 1).y())
        ++row;
    QTextLine line = layout->lineAt(row);
    int at = line.xToCursor(pos.x, QTextLine::CursorBetweenCharacters);
    // A click past a wrapped row's end lands before the space it wrapped at,
    // not at the start of the next row.
    const int end = line.textStart() + line.textLength();
    if (row + 1 < layout->lineCount() && at >= end && end > line.textStart()) at = end - 1;
    return char_index_of(layout->text(), at);
}

Rect QtGalley::caret_rect(std::size_t char_index) const {
    // Without rows there is no line to measure, so the caret takes the galley's height.
    if (layout->lineCount() == 0) return {{0, 0}, {0, size.y}};
    const int pos = utf16_index(layout->text(), char_index);
    QTextLine line = layout->lineAt(line_of(*layout, pos));
    const float x = static_cast<float>(line.cursorToX(pos));
    return {{x, static_cast<float>(line.y())}, {x, static_cast<float>(line.y() + line.height())}};
}

std::vector<Rect> QtGalley::selection_rects(std::size_t from, std::size_t to) const {
    std::vector<Rect> out;
    const int a = utf16_index(layout->text(), from), b = utf16_index(layout->text(), to);
    // A reversed or empty range gives no rectangles. With rows 0 to 3 and 3 to 6, selecting 2 to 5
    // gives 2 to 3 and 3 to 5.
    for (int i = 0; i < layout->lineCount() && a < b; ++i) {
        QTextLine line = layout->lineAt(i);
        const int start = std::max(a, line.textStart());
        const int end = std::min(b, line.textStart() + line.textLength());
        if (start >= end) continue;
        const qreal x0 = line.cursorToX(start), x1 = line.cursorToX(end);
        // In right-to-left text the later cursor position can be the one further left.
        out.push_back(
            to_rect(QRectF(QPointF(std::min(x0, x1), line.y()), QPointF(std::max(x0, x1), line.y() + line.height()))));
    }
    return out;
}

void paint_galley(QPainter& p, QPointF origin, const Galley& galley, float opacity, Color fallback,
                  GlyphSprites* sprites) {
    auto* g = dynamic_cast<const PaintedGalley*>(&galley);
    if (!g) return;
    auto colour = [opacity, fallback](Color c) {
        // Compared before fading, since a faded placeholder would no longer match.
        if (c == style_text_color) c = fallback;
        return to_qcolor(opacity >= 1 ? c : c.faded(opacity));
    };
    for (const auto& fill : g->backgrounds)
        p.fillRect(fill.rect.translated(origin), colour(fill.color));
    for (const auto& line : g->underlines)
        p.fillRect(snapped(p, line.rect.translated(origin)), colour(line.color));
    if (!g->grid) sprites = nullptr;
    // Sprite painting takes this same lock again, which works because it is recursive.
    const std::lock_guard fonts(glyph_painting_lock());
    for (const auto& run : g->runs) {
        const QColor c = colour(run.color);
        // A refused run has had nothing painted, so drawing it below cannot double it.
        if (sprites && sprites->paint(p, origin, run.glyphs, c)) continue;
        p.setPen(c);
        p.drawGlyphRun(origin, run.glyphs);
    }
    // Drawn after the glyphs so that strikes cross over them.
    for (const auto& line : g->strikes)
        p.fillRect(snapped(p, line.rect.translated(origin)), colour(line.color));
}

}  // namespace ui_toolkit::qt
