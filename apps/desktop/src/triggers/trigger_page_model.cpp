// The triggers page's decisions that need no window: the toolbar's
// enablement, the built-in rules it inserts, and the end-of-frame save.
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"

#include <algorithm>

namespace vorlinth_desktop {

std::vector<vorlinth_triggers::Trigger> missing_built_in_rules(const vorlinth_triggers::Store& store) {
    std::vector<vorlinth_triggers::Trigger> missing;
    for (auto& built_in : vorlinth_triggers::default_trigger_rules()) {
        const bool present = std::ranges::any_of(
            store.triggers, [&](const vorlinth_triggers::Trigger& rule) { return rule.preset == built_in.preset; });
        if (!present) missing.push_back(std::move(built_in));
    }
    return missing;
}

TriggerToolbarState trigger_toolbar_state(const vorlinth_triggers::Store& store) {
    TriggerToolbarState toolbar;
    toolbar.rules = store.triggers.size();
    toolbar.enabled = static_cast<std::size_t>(std::ranges::count_if(store.triggers, &vorlinth_triggers::Trigger::enabled));
    toolbar.missing_built_ins = missing_built_in_rules(store).size();
    const std::size_t cap = vorlinth_triggers::limits::kMaxRules;
    toolbar.can_add = toolbar.rules < cap;
    toolbar.can_insert_built_ins = toolbar.missing_built_ins >= 1 && toolbar.rules + toolbar.missing_built_ins <= cap;
    toolbar.can_export = toolbar.rules >= 1;
    return toolbar;
}

void insert_missing_built_in_rules(vorlinth_triggers::TriggerState& state) {
    auto missing = missing_built_in_rules(state.store);
    state.selected_rule.reset();
    std::ranges::move(missing, std::back_inserter(state.store.triggers));
}

void save_trigger_store(vorlinth_triggers::TriggerState& state) {
    const auto saved = vorlinth_triggers::save_trigger_rules(state.store, state.files.rules);
    if (!saved)
        state.store_error = saved.error().message();
    else if (saved->set_aside)
        state.store_error = saved->message();
    else
        state.store_error.reset();
}

TriggerStoreCheck check_trigger_store(const vorlinth_triggers::TriggerState& state) {
    return {state.store};
}

bool save_trigger_store_if_changed(vorlinth_triggers::TriggerState& state, const TriggerStoreCheck& check) {
    if (state.store == check.before) return false;
    save_trigger_store(state);
    return true;
}

}  // namespace vorlinth_desktop
