#include "qt/text_engine.hpp"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCharFormat>
#include <QTextLine>
#include <QTextOption>
#include <cmath>

namespace ui_toolkit::qt {
namespace {

constexpr qreal unbounded = 1e6;

// Index in UTF-16 units of the code point `char_index` of `text`.
int utf16_index(const QString& text, std::size_t char_index) {
    int i = 0;
    for (std::size_t n = 0; n < char_index && i < text.size(); ++n) {
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
    }
    return i;
}

}  // namespace

float QtGalley::x_of_char(std::size_t char_index) const {
    int pos = utf16_index(layout->text(), char_index);
    for (int i = 0; i < layout->lineCount(); ++i) {
        QTextLine line = layout->lineAt(i);
        if (pos <= line.textStart() + line.textLength() || i + 1 == layout->lineCount()) {
            return static_cast<float>(line.cursorToX(pos));
        }
    }
    return 0;
}

QtTextEngine::QtTextEngine() {
    // Latin first for its shapes; Noto CJK fills in Hangul and the Han script.
    register_family(proportional_family, {"DejaVu Sans", "Noto Sans CJK KR", "Noto Sans"});
    register_family(monospace_family, {"DejaVu Sans Mono", "Noto Sans Mono CJK KR", "Noto Sans Mono"});
    // Our points are logical pixels; Qt's point sizes depend on the screen's
    // logical resolution.
    if (QScreen* screen = QGuiApplication::primaryScreen()) points_per_pixel_ = 72.0 / screen->logicalDotsPerInchY();
}

void QtTextEngine::register_family(const std::string& name, QStringList families) {
    families_[name] = std::move(families);
    fonts_.clear();
    cache_.clear();
}

const QFont& QtTextEngine::font_for(const TextFormat& format) {
    auto [it, inserted] = fonts_.try_emplace({format.family, format.size, format.weight, format.italic});
    if (inserted) {
        QFont& f = it->second;
        auto fam = families_.find(format.family);
        f.setFamilies(fam != families_.end() ? fam->second : QStringList{QString::fromStdString(format.family)});
        f.setPointSizeF(format.size * points_per_pixel_);
        f.setWeight(format.weight == FontWeight::Bold     ? QFont::Bold
                    : format.weight == FontWeight::Medium ? QFont::Medium
                                                          : QFont::Normal);
        f.setItalic(format.italic);
        f.setHintingPreference(QFont::PreferNoHinting);
    }
    return it->second;
}

std::shared_ptr<const Galley> QtTextEngine::layout(const TextJob& job) {
    std::uint64_t key = hash_of(job);
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second.job == job) {
        it->second.used = true;
        return it->second.galley;
    }
    auto galley = lay_out(job, true);
    cache_.insert_or_assign(key, Cached{job, galley, true});
    return galley;
}

void QtTextEngine::end_frame() {
    std::erase_if(cache_, [](const auto& e) { return !e.second.used; });
    for (auto& [key, entry] : cache_)
        entry.used = false;
}

std::shared_ptr<QtGalley> QtTextEngine::lay_out(const TextJob& job, bool may_elide) {
    auto g = std::make_shared<QtGalley>();
    QString text;
    QList<QTextLayout::FormatRange> ranges;
    std::vector<std::pair<int, int>> spans;  // section start and length in UTF-16 units
    for (const TextSection& s : job.sections) {
        QTextLayout::FormatRange r;
        r.start = static_cast<int>(text.size());
        text += QString::fromUtf8(s.text.data(), static_cast<qsizetype>(s.text.size()));
        r.length = static_cast<int>(text.size()) - r.start;
        r.format.setFont(font_for(s.format));
        ranges.push_back(r);
        spans.emplace_back(r.start, r.length);
    }
    // QTextLayout breaks rows only at the Unicode line separator; a newline
    // would show as a box. Both are one UTF-16 unit, so the ranges hold.
    text.replace(QChar(u'\n'), QChar::LineSeparator);
    const QFont base = job.sections.empty() ? font_for(TextFormat{}) : font_for(job.sections.front().format);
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
        const TextFormat& f = job.sections[i].format;
        auto [start, len] = spans[i];
        if (len == 0) continue;
        for (QGlyphRun& run : layout.glyphRuns(start, len)) {
            if (run.glyphIndexes().contains(0)) g->missing_glyphs = true;
            if (f.underline) run.setUnderline(true);
            g->runs.push_back({std::move(run), f.color});
        }
        if (f.background.a == 0) continue;
        for (int l = 0; l < layout.lineCount(); ++l) {
            QTextLine line = layout.lineAt(l);
            int a = std::max(start, line.textStart());
            int b = std::min(start + len, line.textStart() + line.textLength());
            if (a >= b) continue;
            qreal x0 = line.cursorToX(a);
            qreal x1 = line.cursorToX(b);
            g->backgrounds.push_back({QRectF(x0, line.y(), x1 - x0, line.height()), f.background});
        }
    }
    g->size = {static_cast<float>(bounded && job.align != TextAlign::Left ? job.wrap_width : max_width),
               static_cast<float>(y)};
    return g;
}

}  // namespace ui_toolkit::qt
