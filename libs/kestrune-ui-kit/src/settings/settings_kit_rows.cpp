/*
 * Assembles ready-made settings rows from item and item_with_layout: a menu position choice, an
 * icon package choice, and a button with a spinner for its loading state. A choice is written
 * straight into the caller's variable while the list is drawn. The two package rows pass their
 * description twice, as paragraphs to paint and as a plain string for the accessibility label. The
 * icon package row leaves blank room in front of its sample text; paint_icon_package_sample fills
 * it afterwards and needs that row's response for the position.
 */
#include "kestrune_ui_kit/settings/settings_kit_rows.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/settings/settings_notes.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"
#include "ui_toolkit/style.hpp"

namespace kestrune_ui_kit::settings {
namespace {

using ui_toolkit::Rect;
using ui_toolkit::Vec2;

constexpr float kit_combo_width = 220;
constexpr float kit_combo_height = 34;
constexpr float package_entry_height = 22;
constexpr float package_icon_lead = 22;
constexpr float package_entry_pad = 8;
// Four icons at a step of 24 take 4 * 24 = 96; the last one ends at 88, which leaves 8 before the
// sample text.
constexpr float sample_lead = 96;

std::shared_ptr<const ui_toolkit::Galley> kit_row_text(ui_toolkit::Ui& ui, std::string_view text,
                                                       ui_toolkit::Color color) {
    ui_toolkit::TextFormat font;
    font.size = 13;
    font.color = color;
    auto job = ui_toolkit::TextJob::simple(std::string(text), font);
    job.wrap = false;
    job.max_rows = 1;
    // 220 - 40 - 22 = 158. Both combo boxes use this limit, so the icon's share is also taken off
    // where no icon is drawn.
    job.wrap_width = kit_combo_width - 40 - package_icon_lead;
    return ui.layout(job);
}

ui_toolkit::TextFormat kit_row_font(float size, ui_toolkit::Color color) {
    ui_toolkit::TextFormat font;
    font.size = size;
    font.color = color;
    return font;
}

// Draws one list entry and returns true only for a click that changes the selection; clicking the
// selected entry reports nothing.
bool package_entry(ui_toolkit::Ui& ui, const SettingsColors& colors, const IconPackageChoice& package, bool selected,
                   const PackageIconPainter& icon) {
    const Rect rect = ui.allocate({std::max(ui.available().width(), 1.0F), package_entry_height});
    auto response = ui.interact(rect, ui.make_id(package.id), ui_toolkit::Sense::clickable());
    auto painter = ui.painter();
    if (selected || response.hovered) painter.rect(rect, 6, selected ? colors.accent_tint : colors.hover);
    const float x = rect.min.x + package_entry_pad;
    // Without a painter the icon's room stays blank, so names start at the same place either way.
    if (icon) icon(painter, Rect::from_min_size({x, rect.center().y - 8}, {16, 16}), package.id, colors.text_muted);
    auto galley = ui.layout(ui_toolkit::TextJob::simple(package.name, kit_row_font(13, colors.text)));
    painter.text({x + package_icon_lead, rect.center().y - galley->size.y / 2}, galley);
    ui.describe_selectable(response.id, ui_toolkit::AccessRole::ListItem, package.name, selected, rect);
    return response.clicked && !selected;
}

// Captures the time by value, so the callback holds no reference to ui. The spinner stands still
// until a later pass builds a new callback, which is why the caller must request repaints.
IconCallback busy_spinner(ui_toolkit::Ui& ui) {
    const double time = ui.time();
    return [time](ui_toolkit::Painter& painter, Rect rect, ui_toolkit::Color color) {
        paint_spinner(painter, rect, color, time);
    };
}

}  // namespace

// 1 maps to labels[1], 0 to labels[2], and other values fall back to labels[0].
std::string_view menu_position_label(std::uint8_t value, const MenuPositionLabels& labels) {
    if (value == 1) return labels[1];
    if (value == 0) return labels[2];
    return labels[0];
}

ItemResponse menu_position_row(ui_toolkit::Ui& ui, const SettingsColors& colors, std::string_view title,
                               std::uint8_t& value, const MenuPositionLabels& labels) {
    return item(ui, colors, title, "", std::nullopt, TextClick::HoverOnly, [&](ui_toolkit::Ui& area) {
        const auto theme = widget_theme_of(colors);
        choice::ComboSpec spec;
        spec.id = area.make_id("menu-position");
        spec.width = kit_combo_width;
        spec.height = kit_combo_height;
        spec.selected = kit_row_text(area, menu_position_label(value, labels), colors.text);
        // Only two entries are offered, hence 2 * 22 = 44. The fallback label is not among them,
        // so with a value other than 0 or 1 the box shows labels[0] and neither entry is selected.
        spec.list_content_height = 2 * package_entry_height;
        return choice::combo_box(area, theme, spec, [&](ui_toolkit::Ui& list) {
            bool chosen = false;
            for (const std::uint8_t offered : {std::uint8_t{1}, std::uint8_t{0}}) {
                const bool selected = offered == value;
                if (menu::choice_item(list, theme, menu_position_label(offered, labels), nullptr, selected).clicked &&
                    !selected) {
                    value = offered;
                    chosen = true;
                }
            }
            return chosen;
        });
    });
}

bool icon_package_list(ui_toolkit::Ui& ui, const SettingsColors& colors, std::span<const IconPackageChoice> packages,
                       std::string& current, const PackageIconPainter& icon) {
    // Zero spacing keeps the list at the height icon_package_picker announces: 22 per package, so
    // 110 for five.
    ui.set_spacing(0);
    bool chosen = false;
    for (const auto& package : packages) {
        if (package_entry(ui, colors, package, package.id == current, icon)) {
            // Takes effect within the loop: later entries are already compared with the new id,
            // while those drawn before keep their look until the next pass.
            current = package.id;
            chosen = true;
        }
    }
    return chosen;
}

ui_toolkit::Response icon_package_picker(ui_toolkit::Ui& ui, const SettingsColors& colors, ui_toolkit::Id salt,
                                         std::string& current, std::span<const IconPackageChoice> packages,
                                         const PackageIconPainter& icon) {
    const auto shown = std::find_if(packages.begin(), packages.end(),
                                    [&](const IconPackageChoice& package) { return package.id == current; });
    choice::ComboSpec spec;
    spec.id = ui.id().with(salt.value());
    spec.width = kit_combo_width;
    spec.height = kit_combo_height;
    // An id missing from packages is itself shown in place of a name.
    spec.selected = kit_row_text(ui, shown != packages.end() ? std::string_view(shown->name) : current, colors.text);
    // Reserves room at the left of the label; the icon is painted into it after combo_box returns,
    // when the box's rect is known.
    spec.lead = package_icon_lead;
    spec.list_content_height = package_entry_height * static_cast<float>(packages.size());
    auto response = choice::combo_box(ui, widget_theme_of(colors), spec, [&](ui_toolkit::Ui& list) {
        return icon_package_list(list, colors, packages, current, icon);
    });
    if (icon) {
        const float pad = ui_toolkit::style(ui.ctx()).spacing.button_padding.x;
        auto painter = ui.painter();
        // This icon is painted outside combo_box, so it has to be dimmed here when the ui is
        // disabled.
        if (!ui.enabled()) painter.set_opacity(painter.opacity() * 0.5F);
        icon(painter, Rect::from_min_size({response.rect.min.x + pad, response.rect.center().y - 8}, {16, 16}), current,
             colors.text_muted);
    }
    return response;
}

std::vector<DescriptionParagraph> icon_package_sample_layout(const SettingsColors& colors, std::string_view sample,
                                                             std::optional<std::string_view> message) {
    std::vector<DescriptionParagraph> out;
    DescriptionParagraph first{sample_lead,
                               ui_toolkit::TextJob::simple(std::string(sample), kit_row_font(11, colors.text_faint))};
    // The same 18 serves as the fallback line height in paint_icon_package_sample when the galley
    // reports no rows.
    first.job.line_height = 18;
    out.push_back(std::move(first));
    // Lead 0 puts the message at the left edge, under the icons rather than beside them.
    if (message)
        out.push_back({0, ui_toolkit::TextJob::simple(std::string(*message), kit_row_font(12, colors.danger))});
    return out;
}

LayoutItemResponse settings_item_icon_package(ui_toolkit::Ui& ui, const SettingsColors& colors,
                                              const IconPackageRowInput& input, std::string& current) {
    // The width argument is ignored because item_layout_caller_text sets each paragraph's wrap
    // width itself.
    const DescriptionLayout layout = [&](float) {
        return icon_package_sample_layout(colors, input.sample, input.message);
    };
    // The message is read out with the row, as it is shown.
    const std::string plain = input.message ? std::string(input.sample) + "\n" + std::string(*input.message)
                                            : std::string(input.sample);
    return item_with_layout(ui, colors, input.title, plain, layout, [&](ui_toolkit::Ui& area) {
        ui_toolkit::Response response;
        const Rect scope = area.available();
        // The extra scope confines set_enabled and the horizontal layout to the picker instead of
        // changing area itself.
        const Rect used = area.child(scope, area.make_id("icon-package-scope"), [&](ui_toolkit::Ui& nested) {
            nested.set_horizontal(true);
            nested.set_spacing(6);
            if (input.loading) nested.set_enabled(false);
            response = icon_package_picker(nested, colors, input.section_key.with("icon-package"), current,
                                           input.packages, input.icon);
        });
        // Reports the nested extent to area, since item_row sizes the control by what area has
        // used.
        area.mark_used(used);
        return response;
    });
}

// Call after settings_item_icon_package, with its result. Returns the painted strip, or nothing
// when the row has no paragraph to align to.
std::optional<Rect> paint_icon_package_sample(ui_toolkit::Ui& ui, const LayoutItemResponse& row,
                                             std::span<const Icon, 4> icons, ui_toolkit::Color color) {
    if (!row.description || row.description->paragraphs.empty()) return std::nullopt;
    const auto& first = row.description->paragraphs.front();
    // Centred on the first line, whatever follows it.
    const float line = first.galley->rows > 0 ? first.galley->size.y / static_cast<float>(first.galley->rows) : 18;
    // A first paragraph wrapped to 2 rows and 36 high has 18 per row, so the icons centre 9 below
    // its top.
    const float centre = row.description_at.y + first.offset.y + line / 2;
    auto painter = ui.painter();
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const Rect square =
            Rect::from_min_size({row.description_at.x + 24 * static_cast<float>(i), centre - 8}, {16, 16});
        paint_icon(ui.ctx(), painter, square, icons[i], color);
    }
    // 88 = 3 * 24 + 16: three steps plus the last icon's own width.
    return Rect::from_min_size({row.description_at.x, centre - 8}, {88, 16});
}

std::vector<DescriptionParagraph> icon_package_load_layout(const SettingsColors& colors, std::string_view description,
                                                           std::optional<std::string_view> message) {
    std::vector<DescriptionParagraph> out;
    out.push_back({0, ui_toolkit::TextJob::simple(std::string(description), kit_row_font(12, colors.text_muted))});
    // Indented by 20 and wrapped 20 narrower to match, so the message stays within the text
    // column.
    if (message)
        out.push_back({20, ui_toolkit::TextJob::simple(std::string(*message), kit_row_font(12, colors.danger))});
    return out;
}

IconPackageLoadResult settings_item_icon_package_load(ui_toolkit::Ui& ui, const SettingsColors& colors,
                                                      const IconPackageLoadInput& input) {
    IconPackageLoadResult out;
    const DescriptionLayout layout = [&](float) {
        return icon_package_load_layout(colors, input.description, input.message);
    };
    const std::string plain = input.message ? std::string(input.description) + "\n" + std::string(*input.message)
                                            : std::string(input.description);
    out.row = item_with_layout(ui, colors, input.title, plain, layout, [&](ui_toolkit::Ui& area) {
        // loading and busy are separate inputs: loading picks the spinner and the label, while
        // busy alone blocks the press.
        const IconCallback icon = input.loading ? busy_spinner(area) : IconCallback{};
        // Each pass fixes one spinner position, so it turns only if another pass follows.
        if (input.loading) area.request_repaint();
        auto response = button(area, widget_theme_of(colors), ButtonKind::Secondary, icon,
                               input.loading ? input.busy_label : input.idle_label, !input.busy, 28);
        out.pressed = !input.busy && response.clicked;
        return response;
    });
    return out;
}

}  // namespace kestrune_ui_kit::settings
