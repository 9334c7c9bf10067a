#pragma once

#include <memory>
#include <set>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/sessions/session_view_state.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

// The snippet-card self-check's window: the session rail's tabs and two
// made-up snippet cards, in a wide or a narrow column, dark or light.
namespace vorlinth_desktop {

inline constexpr float kSnippetCheckWideWidth = 720;
inline constexpr float kSnippetCheckNarrowWidth = 260;

class SnippetCardCheck {
public:
    // One frame; the first one installs the terminal font and the dark style.
    void update(ui_toolkit::Ui& ui);

    bool dark() const { return dark_; }
    bool narrow() const { return narrow_; }
    // The GUI-memory region of the check's rail.
    static ui_toolkit::Id rail_region();

private:
    std::unique_ptr<vorlinth_terminal_view::TerminalFonts> fonts_;
    bool dark_ = true;
    bool narrow_ = false;
    RailPage page_ = RailPage::Snippets;
    std::set<std::string> open_cards_;
};

}  // namespace vorlinth_desktop
