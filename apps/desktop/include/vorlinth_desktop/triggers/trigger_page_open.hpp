#pragma once

#include <optional>

#include "vorlinth_triggers/scope.hpp"

namespace vorlinth_desktop {

class DesktopApp;

// Loads the triggers (first time only), makes the triggers page the current
// page and, given a scope (the workspace tab menu's host), adds a rule
// watching it. The menu bar and VORLINTH_OPEN=triggers give none.
void open_triggers_page(DesktopApp& app, std::optional<vorlinth_triggers::Scope> scope = std::nullopt);

// A new rule at the end of the list, "새 트리거" in the current language,
// watching `scope`, selected for the editor, and saved at once (the
// outcome on the page's error line); with 100 rules or more, nothing.
void add_trigger_rule(DesktopApp& app, vorlinth_triggers::Scope scope);

}  // namespace vorlinth_desktop
