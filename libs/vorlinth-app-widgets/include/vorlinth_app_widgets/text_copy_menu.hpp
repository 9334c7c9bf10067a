#pragma once
#include <optional>
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_app_widgets {

// The body of a read-only text's context menu (popup `popup`): "선택 영역
// 복사" (greyed without a selection; the Ctrl+C beside it is a hint only)
// copies the selection, "복사" the whole text; either closes the menu.
void text_copy_menu(ui_toolkit::Ui& ui, ui_toolkit::Id popup, std::string_view whole,
                    std::optional<std::string_view> selected);

}  // namespace vorlinth_app_widgets
