#include "vorlinth_desktop/shell/status_bar.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kStatusGap = 8;
constexpr float kStatusSeparatorHeight = 14;

// Lays items out from the right edge of `area` towards its left, each
// centred vertically; `left` is where the last one begins.
struct StatusRightToLeft {
    ui_toolkit::Ui& ui;
    ui_toolkit::Rect area;
    float left;

    void text(const std::string& text, ui_toolkit::Color color) {
        ui_toolkit::TextFormat format;
        format.size = 12;
        format.color = color;
        auto galley = ui.layout(ui_toolkit::TextJob::simple(text, format));
        if (left < area.max.x) left -= kStatusGap;
        left -= galley->size.x;
        const float top = area.center().y - galley->size.y / 2;
        ui.painter().text({left, top}, galley);
    }
    void separator(ui_toolkit::Color color) {
        left -= kStatusGap;
        const float ppp = std::max(ui.pixels_per_point(), 1.1920929e-7f);
        const float x = (std::round((left - 0.5f) * ppp - 0.5f) + 0.5f) / ppp;
        const float half = kStatusSeparatorHeight / 2;
        ui.painter().line({x, area.center().y - half}, {x, area.center().y + half}, {.width = 1 / ppp, .color = color});
        left -= 1;
    }
};

}  // namespace

ui_toolkit::Rect status_bar(ui_toolkit::Ui& ui, ui_toolkit::Rect area, const kestrune_ui_kit::Palette& palette,
                            const StatusCounts& counts, const std::function<void(ui_toolkit::Ui&)>& notes,
                            const std::optional<StatusCell>& cell) {
    const auto language = vorlinth_i18n::current_language();
    StatusRightToLeft right{ui, area, area.max.x};
    right.text(vorlinth_i18n::translate_fmt(language, "세션 {0}개 · 연결 {1}개", counts.sessions, counts.connected),
               palette.text_muted);
    right.separator(palette.border);
    right.text(vorlinth_i18n::translate_fmt(language, "호스트 {0}개", counts.hosts), palette.text_muted);
    if (cell) {
        right.separator(palette.border);
        right.left -= kStatusGap + cell->width;
        const ui_toolkit::Rect cell_rect{{right.left, area.min.y}, {right.left + cell->width, area.max.y}};
        ui.scope(ui.make_id("status-cell"), cell_rect, cell_rect.intersect(ui.clip_rect()), cell->draw);
    }
    const float b = std::max(right.left, area.min.x);
    const ui_toolkit::Rect used{{b, area.min.y}, area.max};

    const float notes_width = std::max(b - area.min.x - kStatusGap, 0.0f);
    const ui_toolkit::Rect notes_rect{area.min, {area.min.x + notes_width, area.max.y}};
    ui.scope(ui.make_id("status-notes"), notes_rect, notes_rect.intersect(ui.clip_rect()), notes);
    return used;
}

}  // namespace vorlinth_desktop
