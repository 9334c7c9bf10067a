/*
 * Lays out a row of grid cells as positioned glyph runs, background fills and lines, and keeps the
 * result by row content. layout() asks the row cache, which uses lay_out() to build a row it
 * lacks; that picks a font for each cell's style and places the cell through the font's glyph
 * table, or through a QTextLayout result when the table cannot serve it. Fonts, glyphs and such
 * results are made on first use and stay until clear(). Coordinates start at the row's top left,
 * with y growing downwards.
 */
#include "qt/grid_text.hpp"

#include <QTextLayout>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <optional>

namespace ui_toolkit::qt {
namespace {

// The code point of a text that holds exactly one (valid UTF-8).
std::optional<char32_t> single_code_point(const std::string& s) {
    if (s.empty()) return std::nullopt;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // The lead byte gives the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three, 11110xxx
    // four. Anything else, such as a stray continuation byte, gives 0 and is refused.
    std::size_t n = b(0) < 0x80 ? 1 : (b(0) >> 5) == 0x6 ? 2 : (b(0) >> 4) == 0xe ? 3 : (b(0) >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || s.size() != n) return std::nullopt;
    // The mask strips the length bits from the lead byte. For the bytes C3 A9, n is 2 and the mask
    // 0x1f, leaving 3; the loop then makes 3 << 6 | 0x29, which is U+00E9.
    char32_t c = n == 1 ? b(0) : b(0) & (0x3f >> (n - 1));
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xc0) != 0x80) return std::nullopt;
        c = (c << 6) | (b(i) & 0x3f);
    }
    return c;
}

// Collects consecutive glyphs of one face and colour into one run.
class RunBuilder {
public:
    explicit RunBuilder(std::vector<PaintedGalley::Run>& out) : out_(out) {}
    void add(const QRawFont& face, Color color, quint32 glyph, QPointF pos) {
        // The pending glyphs belong to the old face and colour, so they must go out before both
        // are overwritten.
        if (!indexes_.isEmpty() && (!(face == face_) || !(color == color_))) flush();
        face_ = face;
        color_ = color;
        indexes_.push_back(glyph);
        positions_.push_back(pos);
    }
    void flush() {
        if (indexes_.isEmpty()) return;
        QGlyphRun run;
        run.setRawFont(face_);
        run.setGlyphIndexes(indexes_);
        run.setPositions(positions_);
        out_.push_back({std::move(run), color_});
        indexes_.clear();
        positions_.clear();
    }

private:
    std::vector<PaintedGalley::Run>& out_;
    QRawFont face_{};
    Color color_{};
    QList<quint32> indexes_{};
    QList<QPointF> positions_{};
};

// Adds a fill, joining it to the last one when it continues it.
void add_fill(std::vector<PaintedGalley::Fill>& fills, QRectF rect, Color color) {
    if (!fills.empty()) {
        auto& last = fills.back();
        // Only the last fill is looked at, so callers add from left to right. Two cells 10 wide
        // with the same background become one rect from 0 to 20; the tolerance absorbs float
        // rounding in the column positions.
        if (last.color == color && last.rect.top() == rect.top() && last.rect.height() == rect.height() &&
            std::abs(last.rect.right() - rect.left()) < 0.01) {
            last.rect.setRight(rect.right());
            return;
        }
    }
    fills.push_back({rect, color});
}

}  // namespace

GridText::Font& GridText::font(const GridFont& grid_font, FontWeight weight, bool italic) {
    // A std::map keeps its entries in place, so a returned Font stays valid while other fonts are
    // added, until clear().
    auto [it, inserted] = fonts_.try_emplace({grid_font.family, grid_font.size, weight, italic});
    Font& f = it->second;
    if (!inserted) return f;
    const QStringList families = registry_.qt_families(grid_font.family);
    f.qfont.setFamilies(families);
    // The grid's size is in pixels while QFont takes points: 16 pixels at 0.75 points per pixel is
    // 12 points.
    f.qfont.setPointSizeF(grid_font.size * points_per_pixel_);
    f.qfont.setWeight(registry_.weight(grid_font.family, weight));
    f.qfont.setItalic(italic);
    f.qfont.setHintingPreference(QFont::PreferVerticalHinting);
    for (const QString& family : families) {
        // Each family is asked for alone, so the faces keep the order of the family list. The
        // first one found is the primary face and sets the metrics.
        QFont one = f.qfont;
        one.setFamilies({family});
        QRawFont raw = QRawFont::fromFont(one);
        // A family that is not installed comes back as some other face.
        if (!raw.isValid() || raw.familyName() != family) continue;
        // Qt rounds a QFont to whole pixels; the raw face takes the exact size.
        raw.setPixelSize(grid_font.size);
        f.faces.push_back({raw, registry_.vertical_offset(family) * grid_font.size});
    }
    // With none of the families installed, Qt's own choice stands in, so faces is never empty and
    // front() below is valid.
    if (f.faces.empty()) {
        QRawFont raw = QRawFont::fromFont(f.qfont);
        raw.setPixelSize(grid_font.size);
        f.faces.push_back({raw, 0});
    }
    const QRawFont& primary = f.faces.front().raw;
    // This must follow the filling of faces: glyph() remembers its answer, so an earlier call
    // would store M as missing for good. Without an M the advance is 0 and the cell width becomes
    // 1.
    const Glyph& m = glyph(f, U'M');
    f.metrics.cell_width = std::max(m.advance, 1.0f);
    f.metrics.cell_height =
        std::max(static_cast<float>(primary.ascent() + primary.descent() + primary.leading()), 1.0f);
    f.metrics.ascent = static_cast<float>(primary.ascent() + primary.leading() / 2);
    f.thickness = std::max(static_cast<float>(primary.lineThickness()), 1.0f);
    f.underline_y = static_cast<float>(primary.underlinePosition());
    f.strike_y = static_cast<float>(primary.xHeight() / 2);
    return f;
}

const GridText::Glyph& GridText::glyph(Font& f, char32_t c) {
    // A new entry starts with no_face, so a character that no face has is searched for once and
    // then remembered as missing.
    auto [it, inserted] = f.glyphs.try_emplace(c);
    if (!inserted) return it->second;
    QChar units[2];
    int length = 1;
    if (QChar::requiresSurrogates(c)) {
        units[0] = QChar::highSurrogate(c);
        units[1] = QChar::lowSurrogate(c);
        length = 2;
    } else {
        units[0] = QChar(static_cast<char16_t>(c));
    }
    // The face number is stored in one byte whose value 0xff means none, so faces from 255 on are
    // not tried.
    for (std::size_t i = 0; i < f.faces.size() && i < no_face; ++i) {
        quint32 index = 0;
        int count = 1;
        // Index 0 is a font's missing-glyph box; taking it would hide a later face that does have
        // the character.
        if (!f.faces[i].raw.glyphIndexesForChars(units, length, &index, &count) || count != 1 || index == 0) continue;
        QPointF advance;
        f.faces[i].raw.advancesForGlyphIndexes(&index, &advance, 1);
        it->second = {static_cast<std::uint8_t>(i), index, static_cast<float>(advance.x())};
        break;
    }
    return it->second;
}

const GridText::Lone& GridText::lone(Font& f, const std::string& text) {
    auto [it, inserted] = f.lone.try_emplace(text);
    if (!inserted) return it->second;
    QTextLayout layout(QString::fromStdString(text), f.qfont);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width this large keeps the text on one line instead of wrapping it.
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    if (!line.isValid()) return it->second;
    it->second.width = static_cast<float>(line.naturalTextWidth());
    for (QGlyphRun& run : layout.glyphRuns()) {
        // Glyph 0 here means that Qt's fallback found no font for part of the text either.
        if (run.glyphIndexes().contains(0)) it->second.missing = true;
        const QRawFont raw = run.rawFont();
        // QTextLayout puts the baseline one ascent below the line's top. With an ascent of 12 and
        // no family offset, a glyph at y 12 moves to y 0.
        const qreal down = registry_.vertical_offset(raw.familyName()) * raw.pixelSize() - line.ascent();
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() += down;
        run.setPositions(positions);
        it->second.runs.push_back(std::move(run));
    }
    return it->second;
}

GridMetrics GridText::metrics(const GridFont& grid_font) {
    return font(grid_font, FontWeight::Regular, false).metrics;
}

std::shared_ptr<GridGalley> GridText::lay_out(const GridRowJob& job) {
    auto g = std::make_shared<GridGalley>();
    g->grid = true;
    // The regular, upright font sets the cell size and baseline for the whole row, so bold and
    // italic cells line up with the others.
    const GridMetrics base = metrics(job.font);
    const float cw = job.cell_width > 0 ? job.cell_width : base.cell_width;
    const float ch = job.cell_height > 0 ? job.cell_height : base.cell_height;
    // Extra height is split evenly above and below: a cell of 20 with a font height of 16 and an
    // ascent of 12 has its baseline at 2 + 12 = 14.
    const float baseline = (ch - base.cell_height) / 2 + base.ascent;
    RunBuilder runs(g->runs);
    std::size_t col = 0;
    while (col < job.cells.size()) {
        const GridCell& cell = job.cells[col];
        // A width of 0 counts as one column and anything above 2 as two. The entry after a wide
        // cell is its second column, which the step at the end of the loop skips.
        const std::size_t width = cell.width >= 2 ? 2 : 1;
        const float x = static_cast<float>(col) * cw;
        const float span = static_cast<float>(width) * cw;
        const CellStyle& style = cell.style;
        g->boundaries.push_back(x);
        g->text += cell.text.empty() ? std::string(" ") : cell.text;
        if (style.background.a != 0) add_fill(g->backgrounds, QRectF(x, 0, span, ch), style.background);
        Font& f = font(job.font, style.weight, style.italic);
        if (!cell.text.empty() && cell.text != " ") {
            const std::optional<char32_t> c = single_code_point(cell.text);
            const Glyph* found = c ? &glyph(f, *c) : nullptr;
            if (found && found->face != no_face) {
                const Face& face = f.faces[found->face];
                // The glyph is centred in its span: an advance of 8 in a cell of 10 starts 1 to
                // the right, and a glyph wider than the span sticks out equally on both sides.
                runs.add(face.raw, style.color, found->index,
                         QPointF(x + (span - found->advance) / 2, baseline + face.offset));
            } else {
                // The runs below bypass the builder, so what it holds goes out first to keep the
                // runs in column order.
                runs.flush();
                const Lone& l = lone(f, cell.text);
                g->missing_glyphs = g->missing_glyphs || l.missing;
                const QPointF at(x + (span - l.width) / 2, baseline);
                for (const QGlyphRun& run : l.runs) {
                    // The kept runs sit at the origin and serve every cell with this text and
                    // font, so a copy is moved, not the original.
                    QGlyphRun placed = run;
                    QList<QPointF> positions = run.positions();
                    for (QPointF& p : positions)
                        p += at;
                    placed.setPositions(positions);
                    g->runs.push_back({std::move(placed), style.color});
                }
            }
        }
        if (style.underline) {
            add_fill(g->underlines, QRectF(x, baseline + f.underline_y - f.thickness / 2, span, f.thickness),
                     style.color);
        }
        if (style.strikethrough) {
            add_fill(g->strikes, QRectF(x, baseline - f.strike_y - f.thickness / 2, span, f.thickness), style.color);
        }
        col += width;
    }
    // The last run is still in the builder and would be lost without this.
    runs.flush();
    g->boundaries.push_back(static_cast<float>(col) * cw);
    g->size = {static_cast<float>(job.cells.size()) * cw, ch};
    g->rows = 1;
    return g;
}

std::shared_ptr<const Galley> GridText::layout(const GridRowJob& job) {
    return rows_.get(job, [this](const GridRowJob& j) { return lay_out(j); });
}

void GridText::end_frame() {
    rows_.end_frame();
}

void GridText::clear() {
    // Rows hold runs made with the old faces, so they have to go together with the fonts.
    fonts_.clear();
    rows_.clear();
}

}  // namespace ui_toolkit::qt
