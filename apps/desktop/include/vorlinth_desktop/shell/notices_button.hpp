#pragma once
#include <cstddef>
#include <string>

#include "ui_toolkit/ui.hpp"

namespace vorlinth_desktop {

// The notices button's hover text: with the unread count while there are
// unread notices.
std::string notices_hover_text(std::size_t unread);

// The title bar's 34-point bell button. With unread notices a dot marks its
// corner: in the danger colour when `highlight`, else in the accent colour,
// ringed in `outline` (the title bar's fill).
ui_toolkit::Response notices_button(ui_toolkit::Ui& ui, std::size_t unread, bool highlight, ui_toolkit::Color outline);

}  // namespace vorlinth_desktop
