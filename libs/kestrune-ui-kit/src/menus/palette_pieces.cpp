/*
 * Supplies small parts for the command palette: single-line text shortened with an ellipsis, the
 * row of key hints, and the check of an environment variable that asks for the palette to open.
 * The hint row lays out each text first, because the measured widths decide where the next piece
 * goes.
 */
#include <cmath>
#include <cstdlib>

#include "kestrune_ui_kit/menus/command_palette.hpp"
#include "text/unicode_text.hpp"

namespace kestrune_ui_kit::palette {
namespace {

using ui_toolkit::Rect;

std::shared_ptr<const ui_toolkit::Galley> hint_text(ui_toolkit::Ui& ui, std::string_view text, const char* family,
                                                    float size, Color color) {
    ui_toolkit::TextFormat f;
    f.family = family;
    f.size = size;
    f.color = color;
    auto job = ui_toolkit::TextJob::simple(std::string(text), f);
    job.wrap = false;
    return ui.layout(job);
}

// Rounds to a whole physical pixel and converts back: at 1.5 pixels per point, 10.2 becomes 15.3,
// then 15, then 10.
float snap_to_pixels(float v, float ppp) {
    return std::round(v * ppp) / ppp;
}

}  // namespace

std::shared_ptr<const ui_toolkit::Galley> elided_galley(ui_toolkit::Context& ctx, const std::string& text,
                                                        ui_toolkit::TextFormat font, float max_width) {
    auto job = ui_toolkit::TextJob::simple(text, std::move(font));
    job.wrap = false;
    job.max_rows = 1;
    // A caller's width can drop below zero when space runs out, so it is clamped to 0 before
    // layout.
    job.wrap_width = std::max(max_width, 0.0f);
    job.overflow = "\u2026";
    return ctx.text().layout(job);
}

void hint_row(ui_toolkit::Ui& ui, const WidgetTheme& theme, std::string_view move, std::string_view run,
              std::string_view close) {
    const Rect row = ui.allocate({ui.available().width(), 18});
    const float cy = row.center().y, ppp = ui.pixels_per_point();
    auto p = ui.painter();
    float x = row.min.x;
    const std::pair<std::string_view, std::string_view> hints[] = {{"\u2191\u2193", move}, {"Enter", run}, {"Esc", close}};
    for (const auto& [key, meaning] : hints) {
        const auto k = hint_text(ui, key, ui_toolkit::monospace_family, 11, theme.text_muted);
        const float kw = k->size.x;
        // Only the chip's edges are snapped. The running x stays unrounded, so rounding errors do
        // not add up from hint to hint.
        const Rect chip{{snap_to_pixels(x, ppp), snap_to_pixels(cy - 9, ppp)},
                        {snap_to_pixels(x + kw + 10, ppp), snap_to_pixels(cy + 9, ppp)}};
        p.rect(chip, 4, theme.inset, {1, theme.pressed});
        p.text({x + 5, chip.center().y - k->size.y / 2}, k);
        const auto m = hint_text(ui, meaning, ui_toolkit::proportional_family, 12, theme.text_muted);
        p.text({x + kw + 16, cy - m->size.y / 2}, m);
        // With a key 20 wide and a meaning 40 wide, the chip takes 30, the meaning starts at 36,
        // and the next hint begins at 90.
        x += kw + 10 + 6 + m->size.x + 14;
    }
}

bool open_palette_requested_from(const char* value) {
    // std::getenv returns null for an unset variable, which counts as not requested. A set
    // variable must be exactly "1" after trimming, so "true" does not count.
    if (!value) return false;
    const auto trimmed = trim_unicode(value);
    return trimmed && *trimmed == "1";
}

bool open_palette_requested() {
    return open_palette_requested_from(std::getenv("KESTRUNE_OPEN_PALETTE"));
}

}  // namespace kestrune_ui_kit::palette
