// Opening the triggers page, and the one way a new rule is made.
#include "vorlinth_desktop/triggers/trigger_page_open.hpp"

#include "vorlinth_desktop/app/desktop_app.hpp"
#include "vorlinth_desktop/triggers/trigger_page_model.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_triggers/rule_store.hpp"

namespace vorlinth_desktop {

void open_triggers_page(DesktopApp& app, std::optional<vorlinth_triggers::Scope> scope) {
    // Loading comes first, since add_trigger_rule counts, extends and saves the list held in
    // app.triggers and so has to start from the loaded rules.
    vorlinth_triggers::ensure_triggers_loaded(app.triggers, *app.trigger_clock);
    app.current_tab = DesktopTab{};
    app.vault_section = VaultSection::Triggers;
    if (scope) add_trigger_rule(app, std::move(*scope));
}

void add_trigger_rule(DesktopApp& app, vorlinth_triggers::Scope scope) {
    auto& state = app.triggers;
    // With the list at the cap the call returns before touching anything: no rule, no change of
    // selection, no save.
    if (state.store.triggers.size() >= vorlinth_triggers::limits::kMaxRules) return;
    vorlinth_triggers::Trigger rule;
    rule.name = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), "새 트리거"));
    rule.scope = std::move(scope);
    // The id is read before the rule is moved into the list. The reveal flag set next makes the
    // table scroll to the new row when it is drawn.
    state.selected_rule = rule.id;
    state.reveal_selected_rule = true;
    state.store.triggers.push_back(std::move(rule));
    save_trigger_store(state, app.trigger_writer());
}

}  // namespace vorlinth_desktop
