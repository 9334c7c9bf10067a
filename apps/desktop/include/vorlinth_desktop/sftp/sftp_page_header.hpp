#pragma once

#include <array>
#include <string>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_sftp/transfer_types.hpp"

// The SFTP page's header: the title block at the left, and at the right
// the reconnect button, what a transfer does with an existing name, and the
// hidden-files switch.
namespace vorlinth_desktop {

class DesktopApp;

// The policy's label in the current language.
std::string conflict_policy_label(vorlinth_sftp::ConflictPolicy policy);
// The order the policy menu lists them in.
inline constexpr std::array<vorlinth_sftp::ConflictPolicy, 3> kConflictPolicyMenuOrder{
    vorlinth_sftp::ConflictPolicy::Overwrite, vorlinth_sftp::ConflictPolicy::KeepBoth,
    vorlinth_sftp::ConflictPolicy::FailIfExists};

void sftp_header_title(ui_toolkit::Ui& ui);
// True when a policy was chosen.
bool conflict_policy_menu(ui_toolkit::Ui& ui, vorlinth_sftp::ConflictPolicy& policy);
// Returns the left edge of what it drew.
float sftp_header_controls(ui_toolkit::Ui& ui, DesktopApp& app);

// The whole band: its height follows the subtitle, at least 34 points.
float sftp_page_header_height(ui_toolkit::Ui& ui, float width);
void sftp_page_header(ui_toolkit::Ui& ui, DesktopApp& app, ui_toolkit::Rect band);

}  // namespace vorlinth_desktop
