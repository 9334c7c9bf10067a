#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_desktop {

// The built-in rules the store lacks, freshly made (new ids, names in the
// current language, off), in built-in order. A rule that keeps a built-in's
// preset counts as that built-in, whatever else was changed in it.
std::vector<vorlinth_triggers::Trigger> missing_built_in_rules(const vorlinth_triggers::Store& store);

// What the page's toolbar may do this frame.
struct TriggerToolbarState {
    std::size_t rules = 0;
    std::size_t enabled = 0;
    std::size_t missing_built_ins = 0;
    bool can_add = false;            // "새 트리거"
    bool can_insert_built_ins = false;  // "기본 규칙 넣기": some missing, and all of them fit
    bool can_export = false;         // "내보내기"
};
TriggerToolbarState trigger_toolbar_state(const vorlinth_triggers::Store& store);

// "기본 규칙 넣기": appends the missing built-in rules at the end and clears
// the selection. The toolbar offers it only when they all fit.
void insert_missing_built_in_rules(vorlinth_triggers::TriggerState& state);

// Writes "triggers.json" and puts the outcome on the page's error line: none
// after a good save, else the error (or where an unreadable file was set
// aside).
void save_trigger_store(vorlinth_triggers::TriggerState& state);

// What the end-of-frame save compares against: the store as the frame began.
struct TriggerStoreCheck {
    vorlinth_triggers::Store before;
};
TriggerStoreCheck check_trigger_store(const vorlinth_triggers::TriggerState& state);

// At the end of the page's frame: saves when the rules (every field, order
// and count), the interpreter commands or the version changed since the
// check; a frame without change writes nothing. Returns whether it saved.
bool save_trigger_store_if_changed(vorlinth_triggers::TriggerState& state, const TriggerStoreCheck& check);

}  // namespace vorlinth_desktop
