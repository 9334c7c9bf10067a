#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QRectF>
#include <QStringList>
#include <QTextLayout>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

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
    std::unique_ptr<QTextLayout> layout{};
    bool missing_glyphs = false;

    float x_of_char(std::size_t char_index) const override;
    bool has_missing_glyphs() const override { return missing_glyphs; }
    std::string shown_text() const override {
        QString shown = layout->text();
        return shown.replace(QChar::LineSeparator, QChar(u'\n')).toStdString();
    }
};

class QtTextEngine : public TextEngine {
public:
    QtTextEngine();
    std::shared_ptr<const Galley> layout(const TextJob& job) override;
    void end_frame() override;
    // Names a family by a list of installed families tried in order.
    void register_family(const std::string& name, QStringList families);

private:
    std::shared_ptr<QtGalley> lay_out(const TextJob& job, bool may_elide);
    const QFont& font_for(const TextFormat& format);

    struct Cached {
        TextJob job{};  // compared on a hit, so a hash collision cannot show the wrong text
        std::shared_ptr<QtGalley> galley{};
        bool used = true;
    };
    std::unordered_map<std::uint64_t, Cached> cache_{};
    std::unordered_map<std::string, QStringList> families_{};
    std::map<std::tuple<std::string, float, FontWeight, bool>, QFont> fonts_{};
    double points_per_pixel_ = 0.75;
};

}  // namespace ui_toolkit::qt
