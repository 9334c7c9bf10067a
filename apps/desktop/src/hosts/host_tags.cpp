#include "vorlinth_desktop/hosts/host_tags.hpp"

#include <algorithm>

#include "kestrune_ui_kit/icons/icons.hpp"
#include "kestrune_ui_kit/themes/palette.hpp"
#include "kestrune_ui_kit/themes/widget_theme.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "kestrune_ui_kit/widgets/field.hpp"
#include "kestrune_ui_kit/widgets/focus.hpp"
#include "kestrune_ui_kit/widgets/pixel.hpp"
#include "vorlinth_app_widgets/tag_lookup.hpp"
#include "vorlinth_desktop/hosts/hosts_page_parts.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_i18n/error_text.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"

namespace vorlinth_desktop {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kChipHeight = 24;
constexpr float kChipGap = 6;
constexpr float kChipTextLeft = 8;
constexpr float kCrossSide = 18;
constexpr float kCrossRight = 3;
constexpr float kAddButton = 34;
constexpr float kAddGap = 6;

// One chip at `chip`; whether its cross was clicked.
bool tag_chip(ui_toolkit::Ui& ui, Rect chip, const std::string& tag,
              const std::shared_ptr<const ui_toolkit::Galley>& text, const kestrune_ui_kit::Palette& palette) {
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, chip, 6, palette.bg_inset, {.width = 1, .color = palette.border});
    painter.text({chip.min.x + kChipTextLeft, chip.center().y - text->size.y / 2}, text);
    ui.describe(ui.make_id("tag-label").with(tag), ui_toolkit::AccessRole::Label, tag,
                Rect::from_min_size({chip.min.x + kChipTextLeft, chip.min.y}, {text->size.x, chip.height()}));
    const Rect cross = Rect::from_min_size({chip.max.x - kCrossRight - kCrossSide, chip.center().y - kCrossSide / 2},
                                           {kCrossSide, kCrossSide});
    const ui_toolkit::Id id = ui.make_id("tag-chip").with(tag);
    const ui_toolkit::Response r = ui.interact(cross, id, ui_toolkit::Sense::clickable());
    if (r.hovered) kestrune_ui_kit::fill_snapped_rect(painter, cross, 4, palette.bg_hover);
    kestrune_ui_kit::paint_icon(ui.ctx(), painter, centred_square(cross.center(), 14), kestrune_ui_kit::Icon::Close,
                                r.hovered ? palette.text : palette.text_muted);
    const std::string remove = vorlinth_i18n::translate_current("태그 제거");
    ui.describe(id, ui_toolkit::AccessRole::Button, remove, cross);
    kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), remove);
    return r.clicked;
}

bool add_tag_button(ui_toolkit::Ui& ui, Rect rect, const kestrune_ui_kit::Palette& palette) {
    const ui_toolkit::Id id = ui.make_id("tag-add");
    const ui_toolkit::Response r = ui.interact(rect, id, ui_toolkit::Sense::focusable());
    const bool clicked = r.clicked || kestrune_ui_kit::focus::take_activation(ui, r);
    auto painter = ui.painter();
    kestrune_ui_kit::paint_snapped_rect(painter, rect, 6, r.hovered ? palette.bg_hover : palette.bg_surface,
                                        {.width = 1, .color = palette.border});
    kestrune_ui_kit::paint_icon(ui.ctx(), painter,
                                kestrune_ui_kit::snap_rect(centred_square(rect.center(), 18), ui.pixels_per_point()),
                                kestrune_ui_kit::Icon::Plus, r.hovered ? palette.text : palette.text_muted);
    const std::string label = vorlinth_i18n::translate_current("태그 추가");
    ui.describe(id, ui_toolkit::AccessRole::Button, label, rect);
    kestrune_ui_kit::hover_tooltip(ui, r, kestrune_ui_kit::widget_theme(palette), label);
    return clicked;
}

}  // namespace

void host_tags_section(ui_toolkit::Ui& ui, TagSectionContext& context) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    ui.set_spacing(8);
    section_heading(ui, palette, vorlinth_i18n::translate_current("태그"));
    const auto block = [&](std::string_view id, float least_height, const std::function<void(ui_toolkit::Ui&)>& body) {
        const Rect area = ui.available();
        const Rect used =
            ui.child({area.min, {area.max.x, area.min.y + 1e6f}}, ui.make_id(id), body);
        ui.allocate({area.width(), std::max(used.max.y - area.min.y, least_height)});
    };
    if (!context.tags.empty())
        block("tag-chips", kChipHeight, [&](ui_toolkit::Ui& row) { tag_chips(row, context.tags, context.proposed_tags); });
    block("tag-add-row", kAddButton, [&](ui_toolkit::Ui& row) { add_tag_row(row, context); });
}

void tag_chips(ui_toolkit::Ui& ui, std::span<const std::string> tags,
               std::optional<std::vector<std::string>>& proposed_tags) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect area = ui.max_rect();
    Vec2 at = area.min;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        auto text = ui.layout(ui_toolkit::TextJob::simple(tags[i], {.size = 12, .color = palette.text}));
        const float width = text->size.x + kChipTextLeft + 2 + kCrossSide + kCrossRight;
        // A chip that does not fit starts the next line, unless it is the
        // line's first.
        if (at.x > area.min.x && at.x + width > area.max.x) at = {area.min.x, at.y + kChipHeight + kChipGap};
        const Rect chip = Rect::from_min_size(at, {width, kChipHeight});
        ui.mark_used(chip);
        if (tag_chip(ui, chip, tags[i], text, palette)) {
            std::vector<std::string> rest(tags.begin(), tags.end());
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            proposed_tags = std::move(rest);
        }
        at.x = chip.max.x + kChipGap;
    }
}

void add_tag_row(ui_toolkit::Ui& ui, TagSectionContext& context) {
    const kestrune_ui_kit::Palette palette = kestrune_ui_kit::current_palette(ui.ctx());
    const Rect area = ui.max_rect();
    const float field_width = std::max(area.width() - kAddButton - kAddGap, 0.0f);
    const ui_toolkit::Id field_id = ui.make_id("tag-input");
    const Rect field_rect = Rect::from_min_size(area.min, {field_width, kAddButton});
    ui.child(field_rect, ui.make_id("tag-input-slot"), [&](ui_toolkit::Ui& inner) {
        kestrune_ui_kit::field::text_edit(inner,
                                          {.text = context.tag_input,
                                           .id = field_id,
                                           .hint = vorlinth_i18n::translate_current("태그 추가"),
                                           .width_mode = kestrune_ui_kit::WidthMode::Exact,
                                           .width = field_width,
                                           .height = kAddButton},
                                          kestrune_ui_kit::widget_theme(palette));
    });
    // Enter ends the edit and adds what was typed.
    bool add = false;
    if (ui.has_focus(field_id) && ui.consume_key({}, ui_toolkit::Key::Enter)) {
        ui.surrender_focus(field_id);
        add = true;
    }
    const Rect button = Rect::from_min_size({field_rect.max.x + kAddGap, area.min.y}, {kAddButton, kAddButton});
    add |= add_tag_button(ui, button, palette);
    ui.mark_used({area.min, button.max});
    if (add) add_typed_tag(context);
}

void add_typed_tag(TagSectionContext& context) {
    std::string name(vorlinth_domain::trim_ws(context.tag_input));
    if (name.empty() || !context.store) return;
    const auto& store = *context.store;
    std::optional<vorlinth_domain::Tag> stored;
    // A list that cannot be read leaves the create to decide.
    if (auto listed = store.list_tags()) stored = vorlinth_app_widgets::find_tag_by_name(std::move(*listed), name);
    if (stored) {
        name = std::move(stored->name);
    } else {
        auto made = store.create_tag(name);
        if (!made) {
            context.status_message = vorlinth_i18n::user_error_text(made.error());
            context.status_is_error = true;
            return;
        }
        name = std::move(made->name);
    }
    context.tag_input.clear();
    const bool held = std::ranges::any_of(
        context.tags, [&](const std::string& tag) { return vorlinth_domain::ascii_iequal(tag, name); });
    if (held) return;
    std::vector<std::string> tags(context.tags.begin(), context.tags.end());
    tags.push_back(std::move(name));
    context.proposed_tags = std::move(tags);
}

}  // namespace vorlinth_desktop
