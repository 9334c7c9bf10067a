#include "vorlinth_desktop/settings/workspace_chooser.hpp"

#include <algorithm>

#include "kestrune_ui_kit/menus/combo_box.hpp"
#include "kestrune_ui_kit/menus/menu.hpp"
#include "kestrune_ui_kit/menus/menu_choices.hpp"
#include "kestrune_ui_kit/widgets/button.hpp"

namespace vorlinth_desktop {
namespace {

constexpr float kChooserHeight = 32;
constexpr float kChooserEntryHeight = 22;
constexpr float kChooserDividerHeight = 7;

}  // namespace

std::optional<std::size_t> workspace_chooser(ui_toolkit::Ui& ui, const kestrune_ui_kit::WidgetTheme& theme,
                                             std::string_view salt, std::string closed,
                                             std::span<const ChooserEntry> entries) {
    const float width = ui.available().width();
    auto job = ui_toolkit::TextJob::simple(std::move(closed), {.size = 12, .color = theme.text});
    job.wrap = false;
    job.max_rows = 1;
    // Room for the chevron at the right end.
    job.wrap_width = std::max(20.0F, width - 40);
    kestrune_ui_kit::choice::ComboSpec spec;
    spec.id = ui.make_id(salt);
    spec.width = width;
    spec.height = kChooserHeight;
    spec.selected = ui.layout(job);
    float content = 0;
    for (const ChooserEntry& entry : entries)
        content += kChooserEntryHeight + (entry.separated ? kChooserDividerHeight : 0);
    spec.list_content_height = content;
    std::optional<std::size_t> picked;
    (void)kestrune_ui_kit::choice::combo_box(ui, theme, spec, [&](ui_toolkit::Ui& list) {
        kestrune_ui_kit::apply_form_style(list);
        for (std::size_t n = 0; n < entries.size(); ++n) {
            if (entries[n].separated) (void)kestrune_ui_kit::menu::separator(list, theme);
            if (kestrune_ui_kit::menu::choice_item(list, theme, entries[n].label, nullptr, entries[n].chosen).clicked)
                picked = n;
        }
        return picked.has_value();
    });
    return picked;
}

}  // namespace vorlinth_desktop
