#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_terminal_view/terminal_fonts.hpp"

// The synthetic workspace self-check: the real workspace screen over four
// made-up hosts and sessions in a 2 x 2 grid, with no data file, no worker
// and no connection, so its drawing and behaviour can be looked at.
namespace vorlinth_desktop {

class DesktopApp;

inline constexpr std::string_view kWorkspaceCheckStoreError = "Synthetic workspace: no repository or transports";
// A reserved test domain: the addresses never resolve.
inline constexpr std::string_view kWorkspaceCheckDomain = "synthetic.test";
inline constexpr ui_toolkit::Vec2 kWorkspaceCheckWide{1280, 900};
inline constexpr ui_toolkit::Vec2 kWorkspaceCheckNarrow{760, 900};

// The check's row of controls in `row`, left to right, 16 points apart.
void self_check_controls(ui_toolkit::Ui& ui, ui_toolkit::Rect row, std::size_t sessions, std::size_t saved, bool& dark,
                         bool& narrow);
// The row's content: the label, "Dark" (the style applied again when it
// changes), "Narrow window" (the window asked for 760 or 1280 points of
// width when it changes) and the counts of open sessions and saved
// configurations.
void self_check_controls_body(ui_toolkit::Ui& ui, std::size_t sessions, std::size_t saved, bool& dark, bool& narrow);

struct WorkspaceCheckApp {
    std::unique_ptr<vorlinth_terminal_view::TerminalFonts> fonts;
    std::unique_ptr<DesktopApp> app;
    bool dark = false;
    bool narrow = false;

    // Korean, the terminal font and the light style on the window's
    // context; the app state without a data file, with default
    // preferences, the four hosts and their sessions placed, the docked
    // tool panel open, the workspace tab shown and the sample-data flag set.
    // Runs in the window's first frame, which the font installation needs.
    static std::unique_ptr<WorkspaceCheckApp> create(ui_toolkit::Ui& ui);
    WorkspaceCheckApp() = default;
    WorkspaceCheckApp(const WorkspaceCheckApp&) = delete;
    WorkspaceCheckApp& operator=(const WorkspaceCheckApp&) = delete;
    ~WorkspaceCheckApp();

    // One frame: the background, the strip, the placement pass, the
    // workspace screen below the strip and the extra workspace windows.
    void update(ui_toolkit::Ui& ui);
};

}  // namespace vorlinth_desktop
