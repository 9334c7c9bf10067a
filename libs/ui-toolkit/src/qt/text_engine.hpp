#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "qt/font_registry.hpp"
#include "ui_toolkit/text.hpp"

namespace ui_toolkit::qt {

// Text laid out by QTextLayout, kept as glyph runs so painting it again is
// cheap.
class QtGalley : public Galley {
public:
    struct Run {
        QGlyphRun glyphs{};
        Color color{};
    };
    struct Fill {
        QRectF rect{};
        Color color{};
    };
    std::vector<Run> runs{};
    std::vector<Fill> backgrounds{};
    // Underlines are drawn under the glyphs, strike-through lines over them.
    std::vector<Fill> underlines{};
    std::vector<Fill> strikes{};
    std::unique_ptr<QTextLayout> layout{};
    bool missing_glyphs = false;

    float x_of_char(std::size_t char_index) const override;
    bool has_missing_glyphs() const override { return missing_glyphs; }
    std::string shown_text() const override {
        QString shown = layout->text();
        return shown.replace(QChar::LineSeparator, QChar(u'\n')).toStdString();
    }
    std::size_t char_count() const override;
    std::size_t cursor_at(Vec2 pos) const override;
    Rect caret_rect(std::size_t char_index) const override;
    std::vector<Rect> selection_rects(std::size_t from, std::size_t to) const override;
};

// Paints a galley of this engine with its top left at `origin`; lines are
// snapped to the device's pixels.
void paint_galley(QPainter& painter, QPointF origin, const Galley& galley, float opacity);

class QtTextEngine : public TextEngine {
public:
    QtTextEngine();
    std::shared_ptr<const Galley> layout(const TextJob& job) override;
    void end_frame() override;
    FontDefinitions fonts() const override { return registry_.definitions(); }
    std::vector<std::string> set_fonts(const FontDefinitions& definitions) override;
    // Names a family by a list of installed families tried in order.
    void register_family(const std::string& name, QStringList families);

private:
    std::shared_ptr<QtGalley> lay_out(const TextJob& job, bool may_elide);
    void add_runs(QtGalley& g, const TextFormat& format, int start, int length);
    void add_fills(QtGalley& g, const TextFormat& format, int start, int length);
    const QFont& font_for(const TextFormat& format);
    void forget_fonts();

    struct Cached {
        TextJob job{};  // compared on a hit, so a hash collision cannot show the wrong text
        std::shared_ptr<QtGalley> galley{};
        bool used = true;
    };
    FontRegistry registry_;
    std::unordered_map<std::uint64_t, Cached> cache_{};
    std::map<std::tuple<std::string, float, FontWeight, bool>, QFont> fonts_{};
    double points_per_pixel_ = 0.75;
};

}  // namespace ui_toolkit::qt
