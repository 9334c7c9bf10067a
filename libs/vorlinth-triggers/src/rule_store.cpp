#include "vorlinth_triggers/rule_store.hpp"

#include <algorithm>

#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_i18n/translate.hpp"
#include "vorlinth_i18n/ui_language.hpp"
#include "vorlinth_storage/companion_paths.hpp"
#include "vorlinth_storage/file_safety.hpp"
#include "vorlinth_storage/settings_file.hpp"
#include "vorlinth_triggers/trigger_json.hpp"
#include "vorlinth_triggers/webhook_secret.hpp"

namespace vorlinth_triggers {

namespace json = vorlinth_domain::json;

json::Result<std::string> write_store(const Store& store) {
    return json::to_text(store, json::Layout::Pretty);
}

json::Result<Store> read_store(std::string_view text) {
    return json::read_document<Store>(text);
}

std::optional<std::filesystem::path> trigger_rules_path(const kestrune_paths::AppDirs* dirs) {
    if (dirs == nullptr) return std::nullopt;
    // A kept legacy folder that holds the file answers first.
    return dirs->file_path(kestrune_paths::file_names::kTriggers);
}

namespace {

// Whether the backup beside `file` still holds a webhook secret written out.
bool backup_holds_clear_secrets(const std::filesystem::path& file) {
    auto bytes = vorlinth_storage::read_file_limited(vorlinth_storage::backup_path(file),
                                                     vorlinth_storage::kSettingsSizeLimit, "settings backup");
    if (!bytes) return false;
    auto backup = read_store(*bytes);
    if (!backup) return false;
    return std::ranges::any_of(backup->triggers,
                               [](const Trigger& rule) { return webhook_secret_in(rule.actions.webhook).has_value(); });
}

// What a file someone else could have written may not do: run a script,
// type into a terminal or post a webhook before the user has looked at the
// rule and switched it on, and run a script before its file and interpreter
// were approved again, under interpreter commands the user set. This is
// also what a restore from such a backup writes: the rules come back as the
// user's own file, switched off and unapproved.
json::Result<std::string> distrust_rules(Store& store) {
    for (Trigger& rule : store.triggers) {
        rule.enabled = false;
        if (auto& script = rule.actions.script) {
            script->approved_sha256.clear();
            script->approved_interpreter.reset();
        }
    }
    store.python.clear();
    store.node.clear();
    return write_store(store);
}

}  // namespace

LoadedTriggerRules load_trigger_rules(const std::optional<std::filesystem::path>& file) {
    if (!file) return {};
    auto loaded = vorlinth_storage::load_settings_with_backup<Store>(*file, read_store, distrust_rules);
    // Named with its path: with no backup to stand in, the person has to
    // find the file to mend or remove it.
    if (!loaded) return {.store = {}, .error = TriggersError::Unreadable{std::move(loaded.error()).with_file(*file)}};
    if (!*loaded) {
        return {.store = {.version = 1, .triggers = default_trigger_rules(), .python = {}, .node = {}},
                .error = std::nullopt};
    }
    auto& read = **loaded;
    return {.store = std::move(read.value),
            .error = std::nullopt,
            .restored = std::move(read.restored),
            .backup_secrets_in_clear = backup_holds_clear_secrets(*file),
            .untrusted = std::move(read.untrusted)};
}

std::string SavedTriggerRules::message() const {
    if (!set_aside) return {};
    return "triggers.json could not be read and was kept as " + set_aside->string();
}

std::expected<SavedTriggerRules, TriggersError> save_trigger_rules(const Store& store,
                                                                   const std::optional<std::filesystem::path>& file) {
    if (!file) return SavedTriggerRules{};
    auto text = write_store(store);
    if (!text) return std::unexpected(TriggersError::Encode{std::move(text.error())});
    // A file someone else could have written never becomes the backup
    // (see vorlinth-storage): the backup gets these rules too.
    auto saved = vorlinth_storage::save_settings_with_backup<Store>(*file, *text, read_store);
    if (!saved) return std::unexpected(TriggersError::Storage{std::move(saved.error())});
    return SavedTriggerRules{.set_aside = std::move(*saved)};
}

Trigger make_built_in_rule(std::string_view preset, std::string_view korean_name, Condition condition, bool sound) {
    Trigger rule;
    rule.name = std::string(vorlinth_i18n::translate(vorlinth_i18n::current_language(), korean_name));
    rule.enabled = false;
    rule.condition = std::move(condition);
    rule.actions.notify = true;
    rule.actions.sound = sound;
    rule.cooldown_secs = 60;
    rule.sustain_secs = 0;
    rule.preset = std::string(preset);
    return rule;
}

std::vector<Trigger> default_trigger_rules() {
    return {
        make_built_in_rule("disconnected", "연결이 끊기면 알림", {Condition::Disconnected{}}, false),
        make_built_in_rule("failed", "접속 실패 알림", {Condition::Failed{}}, true),
        make_built_in_rule(
            "error-output", "오류 출력 감지",
            {Condition::Output{.pattern = std::string(kErrorOutputPattern), .regex = true, .case_sensitive = false}},
            false),
        make_built_in_rule("long-command", "오래 걸린 명령이 끝나면 알림", {Condition::CommandFinished{30}}, true),
        make_built_in_rule("idle", "출력이 5분 동안 없음", {Condition::Idle{300}}, false),
        make_built_in_rule("cpu", "CPU 90% 넘음", {Condition::Cpu{90.0f}}, false),
        make_built_in_rule("memory", "메모리 90% 넘음", {Condition::Memory{90.0f}}, false),
        make_built_in_rule("disk", "디스크 90% 넘음", {Condition::Disk{90.0f}}, false),
        make_built_in_rule("network", "네트워크 100 Mbit/s 넘음", {Condition::Network{100.0f}}, false),
    };
}

}  // namespace vorlinth_triggers
