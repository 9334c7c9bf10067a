#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "qt/font_registry.hpp"
#include "qt/frame_cache.hpp"
#include "qt/grid_text.hpp"
#include "qt/painted_galley.hpp"
#include "ui_toolkit/text.hpp"

namespace ui_toolkit::qt {

// Text laid out by QTextLayout, kept as glyph runs so painting it again is
// cheap.
class QtGalley : public PaintedGalley {
public:
    std::unique_ptr<QTextLayout> layout{};

    float x_of_char(std::size_t char_index) const override;
    std::string shown_text() const override {
        QString shown = layout->text();
        return shown.replace(QChar::LineSeparator, QChar(u'\n')).toStdString();
    }
    std::size_t char_count() const override;
    std::size_t cursor_at(Vec2 pos) const override;
    Rect caret_rect(std::size_t char_index) const override;
    std::vector<Rect> selection_rects(std::size_t from, std::size_t to) const override;
};

class QtTextEngine : public TextEngine {
public:
    static constexpr std::uint64_t kTextKeptFrames = 300;
    static constexpr std::size_t kTextKeptUnused = 2048;
    QtTextEngine();
    std::shared_ptr<const Galley> layout(const TextJob& job) override;
    void end_frame() override;
    FontDefinitions fonts() const override { return registry_.definitions(); }
    FontDefinitions default_fonts() const override { return FontRegistry::defaults(); }
    std::vector<std::string> set_fonts(const FontDefinitions& definitions) override;
    // Names a family by a list of installed families tried in order.
    void register_family(const std::string& name, QStringList families);
    GridMetrics grid_metrics(const GridFont& font) override { return grid_.metrics(font); }
    std::shared_ptr<const Galley> layout_grid_row(const GridRowJob& job) override { return grid_.layout(job); }
    // Counts the changes of the font set: what was rendered from the fonts
    // before is stale once it moves.
    std::uint64_t fonts_generation() const { return fonts_generation_; }

private:
    std::shared_ptr<QtGalley> lay_out(const TextJob& job, bool may_elide);
    void add_runs(QtGalley& g, const TextFormat& format, int start, int length);
    void add_fills(QtGalley& g, const TextFormat& format, int start, int length);
    const QFont& font_for(const TextFormat& format);
    void forget_fonts();

    double points_per_pixel_;
    FontRegistry registry_;
    GridText grid_;
    // Kept some frames after its text left the window: a list's page, a
    // search's results shown again after a key erased, is not laid out
    // again (a page of cards is some hundred texts).
    FrameCache<TextJob, QtGalley> cache_{kTextKeptFrames, kTextKeptUnused};
    std::map<std::tuple<std::string, float, FontWeight, bool>, QFont> fonts_{};
    std::uint64_t fonts_generation_ = 0;
};

}  // namespace ui_toolkit::qt
