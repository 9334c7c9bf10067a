#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_paths/app_dirs.hpp"
#include "vorlinth_domain/guarded_open.hpp"
#include "vorlinth_domain/json/result.hpp"
#include "vorlinth_storage/recovery_notice.hpp"
#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/triggers_error.hpp"

namespace vorlinth_triggers {

// The root of "triggers.json": the rules and the two interpreter commands of
// trigger scripts (empty: the default command). A version read from the
// file is kept and written back.
struct Store {
    std::uint32_t version = 1;
    std::vector<Trigger> triggers;
    std::string python;
    std::string node;
    friend bool operator==(const Store&, const Store&) = default;
};

// The file as pretty JSON (two spaces per level, no final line break).
vorlinth_domain::json::Result<std::string> write_store(const Store& store);
// Reads a whole file; an error in any rule fails it.
vorlinth_domain::json::Result<Store> read_store(std::string_view text);

// "triggers.json" of the data folder (or where a kept legacy folder holds
// it); none without a data home.
std::optional<std::filesystem::path> trigger_rules_path(
    const kestrune_paths::AppDirs* dirs = kestrune_paths::shared_app_dirs());

struct LoadedTriggerRules {
    Store store;
    // Set when the file could not be read and no backup could stand in: the
    // store is then empty, and the file is left as it was for the user to
    // repair or remove. The triggers page shows it until a save succeeds.
    std::optional<TriggersError> error;
    // Set when the file was damaged (or missing) and its backup stood in:
    // the rules are the backup's, one save older, which the program tells
    // the person together with where the damaged file now lies. Rules run
    // scripts and post webhooks; one switched off since may be on again.
    std::optional<vorlinth_storage::BackupRecovery> restored;
    // The backup holds a webhook secret written out (a version from before
    // the credential store kept them): the first save writes it over.
    bool backup_secrets_in_clear = false;
    // Why the file the rules were read from (the backup, when it stood in)
    // is not trusted: it, or a folder on its way, is another user's, or one
    // that others can change. Whoever could write it could make a rule run
    // their script or type their command as this user, so every rule came
    // switched off, without its script's approval, and the store without
    // its interpreter commands; the triggers page says why.
    std::optional<vorlinth_domain::TrustProblem> untrusted;
};

// What a save did with the file it replaced.
struct SavedTriggerRules {
    // Where the file that stood there went when it could not be read
    // (damaged, or over 4 MiB): its rules are kept there, not lost.
    std::optional<std::filesystem::path> set_aside;

    // "triggers.json could not be read and was kept as <path>", the line
    // the triggers page shows in place of the load error; empty when
    // nothing was set aside.
    std::string message() const;
};

// Never fails. Without a data home: the empty store. With neither the file
// nor its backup: the nine built-in rules, nothing written until the first
// save. A damaged file falls back to its backup (see vorlinth-storage). A
// file that is not trusted gives its rules switched off and unapproved
// (`LoadedTriggerRules::untrusted`).
LoadedTriggerRules load_trigger_rules(const std::optional<std::filesystem::path>& file = trigger_rules_path());

// Writes the store over the file, its previous good content becoming the
// backup (unless that file is not trusted: then the backup gets the new
// content too, so that what another user wrote is kept nowhere to be
// restored with its approvals); without a data home it writes nothing and
// succeeds. Content over 4 MiB is refused and the file keeps its content. A
// file that could not be read is moved aside to
// "triggers.json.corrupt-<uuid>" (see vorlinth-storage), and the result
// names where.
std::expected<SavedTriggerRules, TriggersError> save_trigger_rules(
    const Store& store, const std::optional<std::filesystem::path>& file = trigger_rules_path());

// One built-in rule: the default rule with a new id, the name translated into
// the current language, switched off, notify on, cooldown 60 s.
Trigger make_built_in_rule(std::string_view preset, std::string_view korean_name, Condition condition, bool sound);

// The nine built-in rules, made anew (new ids, names in the current language)
// at every call.
std::vector<Trigger> default_trigger_rules();

// Rule 3's pattern.
inline constexpr std::string_view kErrorOutputPattern = R"(\b(error|fatal|panic)\b)";

}  // namespace vorlinth_triggers
