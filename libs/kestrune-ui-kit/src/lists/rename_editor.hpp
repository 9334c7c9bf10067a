#pragma once

#include <vector>

#include "kestrune_ui_kit/lists/table_view.hpp"

namespace kestrune_ui_kit {

// The inline rename editor of a table row: the toolkit's text editor over
// the model's rename text, finished by Enter, cancelled by Escape, ended
// when it loses focus.
struct RenameEditor {
    ui_toolkit::Id id{};
    // Claims presses on the editor; call before the row senses its own.
    ui_toolkit::Response interact(ui_toolkit::Ui& ui, Rect rect) const;
    // Edits, paints, and finishes the rename when the editor lost focus;
    // `claimed` is what `interact` returned in this frame.
    void show(ui_toolkit::Ui& ui, Rect rect, const ui_toolkit::Response& claimed, const TableStyle& style,
              ListState& model, std::vector<ListEvent>& events) const;
};

}  // namespace kestrune_ui_kit
