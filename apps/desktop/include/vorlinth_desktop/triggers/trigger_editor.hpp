#pragma once

#include <cstddef>

#include "ui_toolkit/ui.hpp"
#include "vorlinth_desktop/triggers/trigger_page.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// The editor pane for rule `index` of the list, which it edits in place:
// when, where, what and the advanced settings, then the footer's delete,
// duplicate and test run, carried out once the whole editor is drawn. The
// page saves whatever changed at the end of the frame.
void show_rule_editor(DesktopApp& app, ui_toolkit::Ui& ui, const TriggerPageColors& colors, std::size_t index);

// A webhook address being typed is the rule's (and saved) once its field
// has lost the keyboard focus, however it lost it: another field, a session
// tab or a menu chosen, the page no longer drawn, the window locked. The
// field takes it itself while it is drawn; the frame asks before the
// trigger engine runs, so that no firing uses the address as it was, and
// at its end.
void settle_webhook_draft(DesktopApp& app, ui_toolkit::Ui& ui);

}  // namespace vorlinth_desktop
