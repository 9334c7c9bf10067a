#pragma once

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal/terminal_screen.hpp"
#include "vorlinth_terminal_view/terminal_widget_records.hpp"

namespace vorlinth_terminal_view {

// Memory keys of the widget besides the selection, search and command
// (terminal_command_run.hpp), each combined with the widget's id.
inline constexpr std::string_view kPreeditKey = "ime-preedit";
inline constexpr std::string_view kCommandMarksKey = "command-marks";
inline constexpr std::string_view kPasteConfirmedKey = "paste-confirmed";

// One session's terminal screen in the region's available rectangle, drawn
// anew each frame; what must outlive the frame stays in the context's memory
// under `id`. With `interactive` false the widget takes no focus, keys,
// pastes or link clicks, but still draws, selects, copies and scrolls.
class TerminalWidget {
public:
    static TerminalWidgetOutput show(ui_toolkit::Ui& ui, ui_toolkit::Id id, vorlinth_terminal::TerminalScreen& screen,
                                     bool interactive, const TerminalWidgetConfig& config);
};

// Leaves a confirmed multi-line paste for the widget's next frame.
void set_terminal_paste_confirmed(ui_toolkit::Context& context, ui_toolkit::Id widget, std::string text);

}  // namespace vorlinth_terminal_view
