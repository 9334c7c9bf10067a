#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/shell/status_bar.hpp"

// The cell that announces a new version, and its progress while the
// release downloads.
namespace vorlinth_desktop {

class DesktopApp;

// "새 버전 {0}", or while downloading "받는 중 {0}%" with the fraction
// limited to 0..1 and rounded to a whole percent; translated.
std::string update_cell_label(std::string_view version, bool downloading, float fraction);
// The label's width plus 47 px, plus 54 px while downloading, up to the next
// whole pixel.
float update_cell_width(float label_width, bool downloading);
// The progress bar's filled width (of 48 px); none below 0.5 px.
std::optional<float> update_cell_fill_width(float fraction);

// The cell's width for the label in this UI's 12 px font.
float measure_update_cell(ui_toolkit::Ui& ui, const std::string& label, bool downloading);

// Allocates and paints the cell, clickable under "vorlinth-update-cell".
ui_toolkit::Response update_cell(ui_toolkit::Ui& ui, std::string_view version, bool downloading, float fraction);

// The cell's version and progress while the controller knows a release.
struct UpdateCellView {
    std::string version;
    bool downloading = false;
    float fraction = 0;
};
std::optional<UpdateCellView> update_cell_view(const DesktopApp& app);

// Draws the cell while a release is known (a click shows or checks the
// update); whether it drew one.
bool show_update_cell(DesktopApp& app, ui_toolkit::Ui& ui);
// The cell as the status bar places it; none while no release is known.
std::optional<StatusCell> update_status_cell(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
