#include "vorlinth_desktop/forms/named_picker.hpp"

#include "vorlinth_app_widgets/form_widgets.hpp"

namespace vorlinth_desktop::forms {

bool named_picker_entries(ui_toolkit::Ui& list, std::optional<Uuid>& chosen, std::span<const NamedId> items,
                          bool& changed) {
    bool picked = false;
    for (const auto& item : items) {
        const bool ticked = chosen && *chosen == item.id;
        if (vorlinth_app_widgets::picker_item(list, item.name, ticked).clicked) {
            picked = true;
            changed = !ticked;
            chosen = item.id;
        }
    }
    return picked;
}

}  // namespace vorlinth_desktop::forms
