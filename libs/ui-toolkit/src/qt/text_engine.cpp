#include "qt/text_engine.hpp"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace ui_toolkit::qt {
namespace {

constexpr qreal unbounded = 1e6;

// Our points are logical pixels; Qt's point sizes depend on the screen's
// logical resolution.
double points_per_pixel() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? 72.0 / screen->logicalDotsPerInchY() : 0.75;
}

}  // namespace

QtTextEngine::QtTextEngine() : points_per_pixel_(points_per_pixel()), grid_(registry_, points_per_pixel_) {}

void QtTextEngine::forget_fonts() {
    ++fonts_generation_;
    fonts_.clear();
    cache_.clear();
    grid_.clear();
}

std::vector<std::string> QtTextEngine::set_fonts(const FontDefinitions& definitions) {
    auto rejected = registry_.set(definitions);
    forget_fonts();
    return rejected;
}

void QtTextEngine::register_family(const std::string& name, QStringList families) {
    FontDefinitions d = registry_.definitions();
    auto& list = d.families[name];
    list.clear();
    for (const QString& f : families)
        list.push_back(f.toStdString());
    set_fonts(d);
}

const QFont& QtTextEngine::font_for(const TextFormat& format) {
    auto [it, inserted] = fonts_.try_emplace({format.family, format.size, format.weight, format.italic});
    if (inserted) {
        QFont& f = it->second;
        f.setFamilies(registry_.qt_families(format.family));
        f.setPointSizeF(format.size * points_per_pixel_);
        f.setWeight(registry_.weight(format.family, format.weight));
        f.setItalic(format.italic);
        // Light hinting snaps horizontal strokes and edges to whole pixel
        // rows at 1x and leaves advances alone, so a layout is the same at
        // every scale. Under a scaling transform (fractional scales, 2x) Qt
        // draws the glyphs scaled, unhinted.
        f.setHintingPreference(QFont::PreferVerticalHinting);
    }
    return it->second;
}

std::shared_ptr<const Galley> QtTextEngine::layout(const TextJob& job) {
    return cache_.get(job, [this](const TextJob& j) { return lay_out(j, true); });
}

void QtTextEngine::end_frame() {
    cache_.end_frame();
    grid_.end_frame();
}

std::shared_ptr<QtGalley> QtTextEngine::lay_out(const TextJob& job, bool may_elide) {
    auto g = std::make_shared<QtGalley>();
    QString text;
    const QFont& base = job.sections.empty() ? font_for(TextFormat{}) : font_for(job.sections.front().format);
    // Only sections in another font than the layout's own get a range: the
    // layout resolves a range's font anew for each of its items, and a page
    // of cards (a name and a cut address line each) lays out a quarter
    // faster without the ranges that name the layout's font again.
    QList<QTextLayout::FormatRange> ranges;
    std::vector<std::pair<int, int>> spans;  // section start and length in UTF-16 units
    for (const TextSection& s : job.sections) {
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(text.size());
        text += QString::fromUtf8(s.text.data(), static_cast<qsizetype>(s.text.size()));
        r.length = static_cast<int>(text.size()) - r.start;
        spans.emplace_back(r.start, r.length);
        if (const QFont& font = font_for(s.format); &font != &base) {
            r.format.setFont(font);
            ranges.push_back(r);
        }
    }
    // QTextLayout breaks rows only at the Unicode line separator; a newline
    // would show as a box. Both are one UTF-16 unit, so the ranges hold.
    text.replace(QChar(u'\n'), QChar::LineSeparator);
    g->layout = std::make_unique<QTextLayout>(text, base);
    QTextLayout& layout = *g->layout;
    layout.setFormats(ranges);
    layout.setCacheEnabled(true);
    QTextOption option;
    const bool bounded = std::isfinite(job.wrap_width);
    option.setWrapMode(job.wrap && bounded ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(job.align == TextAlign::Center  ? Qt::AlignHCenter
                        : job.align == TextAlign::Right ? Qt::AlignRight
                                                        : Qt::AlignLeft);
    layout.setTextOption(option);

    const qreal width = bounded ? job.wrap_width : unbounded;
    bool cut = false;
    qreal y = 0;
    qreal max_width = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        if (g->rows == job.max_rows) {
            cut = true;
            break;
        }
        line.setLineWidth(width);
        line.setPosition({0, y});
        y += job.line_height > 0 ? job.line_height : line.height();
        max_width = std::max(max_width, line.naturalTextWidth());
        ++g->rows;
    }
    layout.endLayout();
    if (bounded && max_width > job.wrap_width + 0.01) cut = true;

    if (cut && may_elide && !job.overflow.empty() && g->rows > 0) {
        // Keep what fits on the last row together with the overflow character.
        QTextLine last = layout.lineAt(static_cast<int>(g->rows) - 1);
        QFontMetricsF metrics(base);
        const qreal room = (bounded ? job.wrap_width : last.naturalTextWidth()) -
                           metrics.horizontalAdvance(QString::fromStdString(job.overflow));
        int pos = last.textStart() + last.textLength();
        while (pos > last.textStart() &&
               (last.cursorToX(pos) > room || text.at(pos - 1).isSpace() || text.at(pos - 1).isHighSurrogate())) {
            --pos;
        }
        TextJob shorter = job;
        shorter.sections.clear();
        for (std::size_t i = 0; i < job.sections.size(); ++i) {
            auto [start, len] = spans[i];
            if (start >= pos && !(i == 0 && pos == 0)) break;
            TextSection s = job.sections[i];
            s.text = text.mid(start, std::min(len, pos - start)).toStdString();
            shorter.sections.push_back(std::move(s));
        }
        shorter.sections.back().text += job.overflow;
        auto elided = lay_out(shorter, false);
        elided->elided = true;
        return elided;
    }
    g->elided = cut;

    for (std::size_t i = 0; i < job.sections.size(); ++i) {
        auto [start, len] = spans[i];
        if (len == 0) continue;
        add_runs(*g, job.sections[i].format, start, len);
        add_fills(*g, job.sections[i].format, start, len);
    }
    g->size = {static_cast<float>(bounded && job.align != TextAlign::Left ? job.wrap_width : max_width),
               static_cast<float>(y)};
    if (layout.lineCount() > 0) {
        const QTextLine first = layout.lineAt(0);
        g->baseline = static_cast<float>(first.y() + first.ascent());
    }
    return g;
}

void QtTextEngine::add_runs(QtGalley& g, const TextFormat& format, int start, int length) {
    for (QGlyphRun& run : g.layout->glyphRuns(start, length)) {
        if (run.glyphIndexes().contains(0)) g.missing_glyphs = true;
        const QRawFont raw = run.rawFont();
        if (const float offset = registry_.vertical_offset(raw.familyName()); offset != 0) {
            QList<QPointF> positions = run.positions();
            for (QPointF& p : positions)
                p.ry() += offset * raw.pixelSize();
            run.setPositions(positions);
        }
        g.runs.push_back({std::move(run), format.color});
    }
}

// Backgrounds, underlines and strike-through lines of one section, row by
// row over the section's own characters. The lines take their place and
// thickness from the section's font.
void QtTextEngine::add_fills(QtGalley& g, const TextFormat& format, int start, int length) {
    if (format.background.a == 0 && !format.underline && !format.strikethrough) return;
    const QFontMetricsF metrics(font_for(format));
    const qreal thickness = std::max<qreal>(metrics.lineWidth(), 1.0);
    const QTextLayout& layout = *g.layout;
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        const int a = std::max(start, line.textStart());
        const int b = std::min(start + length, line.textStart() + line.textLength());
        if (a >= b) continue;
        const qreal x0 = std::min(line.cursorToX(a), line.cursorToX(b));
        const qreal x1 = std::max(line.cursorToX(a), line.cursorToX(b));
        const qreal baseline = line.y() + line.ascent();
        if (format.background.a != 0) {
            g.backgrounds.push_back({QRectF(x0, line.y(), x1 - x0, line.height()), format.background});
        }
        // Lines stop at the last word of a wrapped row, not at the space
        // it wrapped at.
        int end = b;
        const bool wrapped_here = l + 1 < layout.lineCount() && b == line.textStart() + line.textLength();
        while (wrapped_here && end > a && layout.text().at(end - 1).isSpace())
            --end;
        if (end == a) continue;
        const qreal x_end = end == b ? x1 : line.cursorToX(end);
        if (format.underline) {
            const qreal y = baseline + metrics.underlinePos();
            g.underlines.push_back({QRectF(x0, y - thickness / 2, x_end - x0, thickness), format.color});
        }
        if (format.strikethrough) {
            const qreal y = baseline - metrics.strikeOutPos();
            g.strikes.push_back({QRectF(x0, y - thickness / 2, x_end - x0, thickness), format.color});
        }
    }
}

}  // namespace ui_toolkit::qt
