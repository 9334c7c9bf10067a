#pragma once

#include <optional>
#include <string_view>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// The main window's content until its screens exist: the page colour, a
// header strip with the window's title that moves the window (it has no
// system frame), the hairline border with its resize edges, and the data
// file's error when there is one.
void paint_empty_page(ui_toolkit::Ui& ui, std::optional<std::string_view> data_error);

}  // namespace vorlinth_desktop
