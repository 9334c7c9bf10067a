#include "vorlinth_desktop/scenes/scene_canvas.hpp"

#include <vector>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_terminal_view/command_marks.hpp"

namespace vorlinth_desktop {
namespace {

// One run of a monospaced label and whether it is set in the proportional
// face.
struct LabelRun {
    std::string text;
    bool wide = false;
};

// The monospaced face has no Hangul (nor other wide characters): its
// fallback draws each in a box of its own width with the monospaced face's
// wide spaces between, which reads as "수 집  안  함". Runs of wide
// characters, with the spaces between two of them, take the proportional
// face, where they read as Hangul is written; Latin letters, digits and
// signs keep their columns.
std::vector<LabelRun> label_runs(const std::string& text) {
    struct Piece {
        std::string_view text;
        bool wide = false;
        bool space = false;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        const auto step = vorlinth_domain::next_utf8(text, i);
        const bool space = step.valid && step.scalar == U' ';
        pieces.push_back({std::string_view(text).substr(i, step.length),
                          step.valid && vorlinth_terminal_view::is_wide_char(step.scalar), space});
        i += step.length;
    }
    // A space between two wide characters goes with them.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].space) continue;
        std::size_t end = i;
        while (end < pieces.size() && pieces[end].space)
            ++end;
        const bool between = i > 0 && pieces[i - 1].wide && end < pieces.size() && pieces[end].wide;
        for (std::size_t k = i; k < end; ++k)
            pieces[k].wide = between;
        i = end - 1;
    }
    std::vector<LabelRun> runs;
    for (const Piece& piece : pieces) {
        if (runs.empty() || runs.back().wide != piece.wide) runs.push_back({{}, piece.wide});
        runs.back().text += piece.text;
    }
    return runs;
}

}  // namespace

SceneCanvas SceneCanvas::clipped(ui_toolkit::Rect rect) const {
    SceneCanvas inner = *this;
    inner.painter.set_clip(painter.clip().intersect(rect));
    return inner;
}

std::shared_ptr<const ui_toolkit::Galley> SceneCanvas::layout(std::string text, SceneFont font, float size,
                                                              ui_toolkit::Color color, float wrap_width) const {
    ui_toolkit::TextFormat format;
    format.family = font == SceneFont::Monospace ? ui_toolkit::monospace_family : ui_toolkit::proportional_family;
    format.size = size;
    format.color = color;
    ui_toolkit::TextJob job;
    if (font == SceneFont::Monospace) {
        for (LabelRun& run : label_runs(text)) {
            ui_toolkit::TextFormat run_format = format;
            if (run.wide) run_format.family = ui_toolkit::proportional_family;
            job.sections.push_back({std::move(run.text), std::move(run_format)});
        }
    }
    if (job.sections.empty()) job = ui_toolkit::TextJob::simple(std::move(text), std::move(format));
    job.wrap_width = wrap_width;
    return this->text->layout(job);
}

ui_toolkit::Rect SceneCanvas::text_at(ui_toolkit::Vec2 at, SceneAnchor anchor, std::string text, SceneFont font,
                                      float size, ui_toolkit::Color color) {
    auto galley = layout(std::move(text), font, size, color);
    const auto column = static_cast<int>(anchor) % 3;
    const auto row = static_cast<int>(anchor) / 3;
    const ui_toolkit::Vec2 top_left{at.x - galley->size.x * 0.5F * static_cast<float>(column),
                                    at.y - galley->size.y * 0.5F * static_cast<float>(row)};
    painter.text(top_left, galley);
    return ui_toolkit::Rect::from_min_size(top_left, galley->size);
}

}  // namespace vorlinth_desktop
