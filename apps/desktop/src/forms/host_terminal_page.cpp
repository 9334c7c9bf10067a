// The host's own terminal font: kept per host in this device's preferences,
// edited here and previewed in the family the terminal would load.
#include "vorlinth_desktop/forms/host_terminal_page.hpp"

#include <algorithm>
#include <cmath>

#include "form_text.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/choice.hpp"
#include "vorlinth_app_widgets/font_controls.hpp"
#include "vorlinth_app_widgets/form_rows.hpp"
#include "vorlinth_app_widgets/form_style.hpp"
#include "vorlinth_app_widgets/section_caption.hpp"
#include "vorlinth_desktop/sessions/terminal_view.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

namespace vorlinth_desktop::forms {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Ui;

// A heading at 11 points, then a hairline to the right end when there is
// room.
void host_terminal_heading(Ui& ui, const kestrune_ui_kit::Palette& palette, std::string_view korean,
                           std::string_view id) {
    const auto style = vorlinth_app_widgets::form_style(ui.ctx());
    ui_toolkit::TextFormat font = style.font_for_size(11);
    font.color = palette.text_faint;
    const std::string text = ui_text(korean);
    auto galley = ui.layout(ui_toolkit::TextJob::simple(text, font));
    const float width = ui.available().width();
    // Claims the full width, not just the text's, so the rest of the row is free for the hairline.
    const Rect line = ui.allocate({width, galley->size.y});
    auto painter = ui.painter();
    painter.text(line.min, galley);
    // The accessible label covers only the text, leaving the hairline out of its bounds.
    ui.describe(ui.make_id(id), ui_toolkit::AccessRole::Label, text,
                Rect::from_min_size(line.min, galley->size));
    const float text_end = line.min.x + galley->size.x;
    // Leaves a gap of 8 after the text; a heading that fills the row gets no line, which would
    // otherwise run backwards.
    if (line.max.x > text_end + 8) {
        // The lower bound keeps the divisions below from dividing by zero. A thickness of 1 / ppp
        // is one physical pixel: at 2 pixels per point the line is 0.5 points thick.
        const float ppp = std::max(ui.pixels_per_point(), 1e-6f);
        const float y = vorlinth_app_widgets::pixel_aligned_line_y(line.center().y, 1 / ppp, ppp);
        painter.line({text_end + 8, y}, {line.max.x, y}, {.width = 1 / ppp, .color = palette.separator});
    }
}

}  // namespace

// Starting value for a host's own font: the app's family and size, so leaving the app default
// keeps the look until something is edited, unless host_terminal_font_size() has to adjust the
// size.
vorlinth_desktop_prefs::HostTerminalFont host_font_override(const std::optional<std::string>& app_family,
                                                            float app_size) {
    return {.family = app_family, .size = host_terminal_font_size(app_size)};
}

// A host's own size is put through the same correction as in the editor, so the preview does not
// use a raw stored value; the app's size is taken as given.
float host_preview_font_size(const NewHostForm& form, float app_size) {
    return form.terminal_font ? host_terminal_font_size(form.terminal_font->size) : app_size;
}

// Draws the sample text and claims its height. With no family it uses the toolkit's monospace one.
void terminal_font_preview(Ui& ui, const std::optional<std::string>& family, float size, ui_toolkit::Color color) {
    ui_toolkit::TextFormat font{.size = size, .color = color};
    font.family = family ? *family : std::string(ui_toolkit::monospace_family);
    ui_toolkit::TextJob job = ui_toolkit::TextJob::simple(std::string(terminal_font_sample), font);
    // Wraps a long sample at the available width; the minimum of 1 keeps a very narrow or negative
    // region from producing an unusable wrap width.
    job.wrap_width = std::max(ui.available().width(), 1.0f);
    auto galley = ui.layout(job);
    const Rect rect = ui.allocate({ui.available().width(), galley->size.y});
    ui.painter().text(rect.min, galley);
    ui.describe(ui.make_id("terminal-font-preview"), ui_toolkit::AccessRole::Label, std::string(terminal_font_sample),
                rect);
}

// Draws the font choice, its rows when the host has its own font, and the preview. Edits go
// straight into the form.
void host_terminal_font_section(Ui& ui, NewHostForm& form, const HostTerminalFontInput& input) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    const auto theme = kestrune_ui_kit::widget_theme(palette);
    vorlinth_app_widgets::form_gap(ui, 12);
    host_terminal_heading(ui, palette, "글꼴", "host-font-heading");
    vorlinth_app_widgets::form_gap(ui, 12);
    // The tick is worked out on each pass from whether terminal_font is set, so the optional is
    // the only record of the choice.
    bool app_default = !form.terminal_font.has_value();
    if (kestrune_ui_kit::choice::checkbox(ui, theme, app_default, ui_text("앱 기본")).changed) {
        // Ticking drops family and size together; unticking later starts again from the app's
        // font, not from the host's earlier choice.
        if (app_default)
            form.terminal_font.reset();
        else
            form.terminal_font = host_font_override(input.app_family, input.app_size);
    }
    // Tested after the checkbox has acted, so the rows appear or vanish in the same pass as the
    // click. The lambdas below dereference the optional and depend on this test.
    if (form.terminal_font) {
        const auto layout = vorlinth_app_widgets::full_width_stacked_layout(ui, "host-terminal-font");
        const auto choices = vorlinth_app_widgets::mono_font_choices(input.fonts);
        vorlinth_app_widgets::form_gap(ui, 12);
        vorlinth_app_widgets::form_row_with(ui, layout, ui_text("글꼴"), {}, [&](Ui& c) {
            vorlinth_app_widgets::show_mono_font_picker(c, "host-terminal-font-family", c.available().width(),
                                                        form.terminal_font->family, choices);
        });
        vorlinth_app_widgets::form_gap(ui, 12);
        vorlinth_app_widgets::form_row_with(ui, layout, ui_text("글자 크기"), {}, [&](Ui& c) {
            // A stored size out of range or no number is put right first.
            form.terminal_font->size = host_terminal_font_size(form.terminal_font->size);
            vorlinth_app_widgets::show_font_size_stepper(c, form.terminal_font->size);
        });
    }
    vorlinth_app_widgets::form_gap(ui, 12);
    vorlinth_app_widgets::form_note(ui, ui_text("이 호스트의 글꼴 설정은 이 기기에 저장됩니다."), 12, palette.text_muted);
    vorlinth_app_widgets::form_gap(ui, 12);
    vorlinth_app_widgets::form_note(ui, ui_text("미리보기"), 13, palette.text_muted);
    std::optional<std::string> family;
    // Without an own font or a font source the family stays empty, and the preview falls back to
    // monospace.
    if (form.terminal_font && input.fonts) family = input.fonts->load_host_fonts(ui, form.terminal_font->family);
    const float size = host_preview_font_size(form, input.app_size);
    auto painter = ui.painter();
    // The box must be painted beneath the text, but its height is known only once the text is laid
    // out. A slot reserved now keeps its place in the paint order and is filled in afterwards.
    const std::size_t slot = painter.reserve();
    const Rect avail = ui.available();
    // Padding is 12 on the left, right and top; the bottom is added once the text's end is known.
    // If the region starts at 100 and the text is 20 high, the text spans 112 to 132 and the box
    // ends at 144.
    const Rect inner{{avail.min.x + 12, avail.min.y + 12}, {avail.max.x - 12, avail.max.y}};
    const Rect used = ui.child(inner, ui.make_id("terminal-font-preview-box"),
                               [&](Ui& c) { terminal_font_preview(c, family, size, palette.text); });
    const Rect box{avail.min, {avail.max.x, used.max.y + 12}};
    painter.replace(slot, ui_toolkit::RectShape{.rect = box, .radius = 6, .fill = palette.bg_inset});
    // Claims the whole box, padding included, so what follows starts below its edge.
    ui.allocate(box.size());
}

// Lets the user pick the host's terminal theme, under the same kind of heading as the font
// section.
void host_terminal_theme_section(Ui& ui, NewHostForm& form,
                                 std::span<const vorlinth_app_widgets::ThemePrefChoice> choices) {
    const auto palette = kestrune_ui_kit::current_palette(ui.ctx());
    vorlinth_app_widgets::form_gap(ui, 12);
    host_terminal_heading(ui, palette, "터미널 테마", "host-theme-heading");
    vorlinth_app_widgets::form_gap(ui, 12);
    const std::uint8_t picked = vorlinth_app_widgets::choose_terminal_theme_pref(
        ui, form.terminal_theme_catalog, form.terminal_theme, choices, "host-terminal-theme-catalog-search", false);
    // kNoThemePref means no pick was made in this pass; storing it would overwrite the host's
    // theme with a marker value.
    if (picked != vorlinth_app_widgets::kNoThemePref) form.terminal_theme = picked;
}

}  // namespace vorlinth_desktop::forms
