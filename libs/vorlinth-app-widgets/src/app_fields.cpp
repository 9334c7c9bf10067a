/*
 * Provides a search field, a checkable menu row and a segmented control in the current palette.
 * The first two fill in a kit widget and return its Response, while the segmented control does its
 * own layout, interaction and painting and writes the choice back through `selected`. They hold no
 * state of their own between frames; the caller keeps the text and the selection.
 */
#include "vorlinth_app_widgets/app_fields.hpp"

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_app_widgets {
namespace {

using ui_toolkit::Rect;

// Applied on every side of a segment, so neighbours stand 4 apart and 2 from the track's edge.
constexpr float kSegmentInset = 2;

}  // namespace

ui_toolkit::Response search_field(ui_toolkit::Ui& ui, std::string& text, std::string_view hint, float width,
                                  float height) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const std::string clear(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "검색어 지우기"));
    // The hint is passed as the label too, so the field still has a name once typed text has
    // replaced the hint.
    kestrune_ui_kit::TextField field{
        .text = text,
        .kind = kestrune_ui_kit::field_kind::Search{.clear_tooltip = clear},
        .hint = std::string(hint),
        .label = std::string(hint),
        .width_mode = kestrune_ui_kit::WidthMode::Exact,
        .width = width,
        .height = height,
        .leading_icon = kestrune_ui_kit::icon_callback(ui.ctx(), kestrune_ui_kit::Icon::Search)};
    return kestrune_ui_kit::field::text_edit(ui, std::move(field), theme).response;
}

ui_toolkit::Response menu_choice_item(ui_toolkit::Ui& ui, std::string_view label, bool selected) {
    const auto theme = kestrune_ui_kit::widget_theme(kestrune_ui_kit::current_palette(ui.ctx()));
    const kestrune_ui_kit::menu::MenuItem entry{.label = std::string(label), .height = 26, .check_state = selected};
    ui_toolkit::Response r = kestrune_ui_kit::menu::item(ui, theme, entry);
    // Comes after the item is made, because the id and rectangle to describe are those of its
    // response.
    ui.describe_selectable(r.id, ui_toolkit::AccessRole::ListItem, std::string(label), selected, r.rect);
    return r;
}

// True only in a frame where a click moves the selection; clicking the chosen segment reports
// nothing.
bool segmented_control(ui_toolkit::Ui& ui, std::span<const std::string> labels, std::size_t& selected, float width,
                       float height) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect track = ui.allocate({width, height});
    const ui_toolkit::Id control = ui.next_auto_id();
    ui.interact(track, control, ui_toolkit::Sense::hover_only());
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, track, 6, palette.bg_inset,
                                        {.width = 1, .color = palette.border_strong});

    bool changed = false;
    // With a width of 240 and three labels the step is 80, and the segments span 2..78, 82..158
    // and 162..238. Without labels the loop does not run, so the step goes unused.
    const float step = width / static_cast<float>(labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float left = track.min.x + static_cast<float>(i) * step;
        const Rect segment{{left + kSegmentInset, track.min.y + kSegmentInset},
                           {left + step - kSegmentInset, track.max.y - kSegmentInset}};
        // Derived from the control's id and the index, so segments stay distinct and take no
        // automatic ids from later widgets.
        const ui_toolkit::Id id = control.with("seg").with(static_cast<std::uint64_t>(i));
        const ui_toolkit::Response r = ui.interact(segment, id, ui_toolkit::Sense::clickable());
        // Read before this segment's click is applied, so a newly clicked segment is painted as
        // chosen from the next frame on. A `selected` past the end highlights none.
        const bool on = i == selected;
        ui.describe_selectable(id, ui_toolkit::AccessRole::ListItem, labels[i], on, segment);
        if (on)
            kestrune_ui_kit::paint_snapped_rect(painter, segment, 4, palette.bg_surface,
                                                {.width = 1, .color = palette.text_faint});
        else if (r.hovered)
            painter.rect(segment, 4, palette.bg_hover);

        ui_toolkit::TextFormat format;
        format.size = 13;
        format.color = on ? palette.text : palette.text_muted;
        auto job = ui_toolkit::TextJob::simple(labels[i], format);
        job.wrap = false;
        auto galley = ui.layout(job);
        const float cy = (track.min.y + track.max.y) / 2;
        // Centred by its own size, as wrapping is off: a label wider than its segment runs over
        // both sides equally.
        painter.text({segment.center().x - galley->size.x / 2, cy - galley->size.y / 2}, galley);
        if (r.clicked && !on) {
            selected = i;
            changed = true;
        }
    }
    return changed;
}

}  // namespace vorlinth_app_widgets
