#pragma once
#include <optional>
#include <span>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/forms/host_fields.hpp"

namespace vorlinth_desktop::forms {

// One ticked picker entry per item of a form drop-down's open list, in the
// items' order; a click chooses that item. Whether an entry was clicked;
// `changed` is set when the click chose another item than the current one.
bool named_picker_entries(ui_toolkit::Ui& list, std::optional<Uuid>& chosen, std::span<const NamedId> items,
                          bool& changed);

}  // namespace vorlinth_desktop::forms
