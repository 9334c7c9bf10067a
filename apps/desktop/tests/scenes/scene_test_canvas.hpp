/*
 * Records what a scene painter draws and turns it into plain text that a test can compare. A
 * SceneTestCanvas ties a painter to its own draw list and text engine, so painting through its
 * canvas fills the list. The engine hands out SceneTestGalley objects, and describe_shapes later
 * casts a text shape's galley back to that type to read its text and colour.
 */
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <sstream>
#include "vorlinth_desktop/scenes/scene_canvas.hpp"

// A canvas over a draw list with a text engine of fixed metrics, so scene
// tests read positions, colours and texts exactly.
namespace vorlinth_desktop::scene_testing {

// Every character half the font size wide, rows 1.25 font sizes high;
// wraps by whole characters at the wrap width and at line breaks.
class SceneTestGalley : public ui_toolkit::Galley {
public:
    std::string text;
    ui_toolkit::TextFormat format;
    // Multiplies the index straight through without looking at rows: at size 10, index 3 gives 15.
    float x_of_char(std::size_t i) const override { return format.size * 0.5F * static_cast<float>(i); }
    bool has_missing_glyphs() const override { return false; }
    std::string shown_text() const override { return text; }
};

class SceneTestText : public ui_toolkit::TextEngine {
public:
    // Goes up by one per layout call, so a test can compare it before and after painting.
    int layouts = 0;
    // Joins the text of all sections but takes the format of the first alone, so later sections
    // are measured at its size. A job without sections keeps the default format.
    std::shared_ptr<const ui_toolkit::Galley> layout(const ui_toolkit::TextJob& job) override {
        ++layouts;
        auto g = std::make_shared<SceneTestGalley>();
        for (const auto& s : job.sections)
            g->text += s.text;
        if (!job.sections.empty()) g->format = job.sections.front().format;
        const float advance = g->format.size * 0.5F;
        // The quotient is cut to whole characters: size 10 gives an advance of 5, and a wrap width
        // of 27 holds 5. At least 1 is kept so a narrow width still makes progress. Without a
        // finite width the limit is the largest size_t, and only line breaks end a row.
        const auto per_row = std::isfinite(job.wrap_width)
                                 ? std::max<std::size_t>(1, static_cast<std::size_t>(job.wrap_width / advance))
                                 : std::size_t(-1);
        std::size_t rows = 0, widest = 0, column = 0;
        const auto end_row = [&] {
            ++rows;
            widest = std::max(widest, column);
            column = 0;
        };
        for (std::size_t i = 0; i < g->text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(g->text[i]);
            if (c == '\n') {
                end_row();
                continue;
            }
            // UTF-8 continuation bytes take no column, so a Korean syllable of three bytes counts
            // once.
            if ((c & 0xC0) == 0x80) continue;
            // Wraps before the character that no longer fits, so text that exactly fills a row
            // adds no empty one.
            if (column == per_row) end_row();
            ++column;
        }
        // Closes the last row, which has no line break of its own. Empty text therefore still has
        // one row.
        end_row();
        g->rows = static_cast<std::uint32_t>(rows);
        // At size 10, "ab\ncde" has two rows and a widest row of 3, which gives 15 by 25.
        g->size = {advance * static_cast<float>(widest), g->format.size * 1.25F * static_cast<float>(rows)};
        return g;
    }
};

struct SceneTestCanvas {
    // The list and text engine are declared before the canvas because members are built in that
    // order and the canvas takes both.
    ui_toolkit::DrawList list;
    SceneTestText text;
    SceneCanvas canvas;
    explicit SceneTestCanvas(ui_toolkit::Rect clip = ui_toolkit::Rect::everything())
        : canvas{ui_toolkit::Painter(list, clip), &text} {}
};

inline std::string scene_test_color(ui_toolkit::Color c) {
    std::ostringstream out;
    // The casts to int make the stream write numbers, where a byte-sized channel would come out as
    // a character.
    out << "rgba(" << int(c.r) << ',' << int(c.g) << ',' << int(c.b) << ',' << int(c.a) << ')';
    return out.str();
}

// One line per shape: its clip, kind, place, colours and text.
inline std::vector<std::string> describe_shapes(const ui_toolkit::DrawList& list) {
    std::vector<std::string> lines;
    // Lines keep the list's order, so a comparison also notices a change in what is painted over
    // what.
    for (const auto& clipped : list) {
        std::ostringstream out;
        out << "clip " << clipped.clip.min.x << ',' << clipped.clip.min.y << '-' << clipped.clip.max.x << ','
            << clipped.clip.max.y << ' ';
        std::visit(
            [&](const auto& shape) {
                using S = std::decay_t<decltype(shape)>;
                if constexpr (std::is_same_v<S, ui_toolkit::RectShape>) {
                    out << "rect " << shape.rect.min.x << ',' << shape.rect.min.y << '-' << shape.rect.max.x << ','
                        << shape.rect.max.y << ' ' << scene_test_color(shape.fill);
                } else if constexpr (std::is_same_v<S, ui_toolkit::CircleShape>) {
                    out << "circle " << shape.center.x << ',' << shape.center.y << " r" << shape.radius << ' '
                        << scene_test_color(shape.fill);
                } else if constexpr (std::is_same_v<S, ui_toolkit::TextShape>) {
                    // The cast gives null for a galley of another engine, and the line then shows
                    // "?" for colour and text.
                    const auto* g = dynamic_cast<const SceneTestGalley*>(shape.galley.get());
                    out << "text " << shape.pos.x << ',' << shape.pos.y << ' '
                        << (g ? scene_test_color(g->format.color) : "?") << ' ' << (g ? g->text : "?");
                } else if constexpr (std::is_same_v<S, ui_toolkit::MeshShape>) {
                    out << "mesh";
                    for (std::size_t i = 0; i < shape.positions.size(); ++i)
                        out << ' ' << shape.positions[i].x << ',' << shape.positions[i].y << ' '
                            << (i < shape.colors.size() ? scene_test_color(shape.colors[i]) : "");
                } else if constexpr (std::is_same_v<S, ui_toolkit::PathShape>) {
                    out << "path";
                    for (const auto& p : shape.points)
                        out << ' ' << p.x << ',' << p.y;
                    out << ' ' << scene_test_color(shape.fill) << ' ' << shape.stroke.width << ' '
                        << scene_test_color(shape.stroke.color);
                } else {
                    // Other kinds still get a line, so the number of lines equals the number of
                    // shapes.
                    out << "other";
                }
            },
            clipped.shape);
        lines.push_back(out.str());
    }
    return lines;
}

}  // namespace vorlinth_desktop::scene_testing
