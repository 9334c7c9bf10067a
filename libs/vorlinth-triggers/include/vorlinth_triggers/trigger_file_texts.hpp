#pragma once

#include <filesystem>
#include <string>

#include "vorlinth_triggers/triggers_error.hpp"

namespace vorlinth_triggers {

// What the triggers page and the export say of a trigger file's failure, in
// the current UI language: a storage failure in its own translated words,
// "triggers.json" unreadable with the storage's reason, a rule or a history
// entry that cannot be written as text.
std::string triggers_error_text(const TriggersError& error);

// The page's line, in place of the load error, once a save set the damaged
// "triggers.json" aside at `kept_as`.
std::string set_aside_rules_text(const std::filesystem::path& kept_as);

}  // namespace vorlinth_triggers
