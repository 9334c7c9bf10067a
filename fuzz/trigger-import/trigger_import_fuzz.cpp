// Feeds arbitrary bytes to the import of a trigger export file. Whatever the
// file says, an imported rule must arrive unable to act before the user
// looks at it (switched off, no webhook address, a script without file or
// approval) and within the import's bounds; a file that reads must write and
// read back equal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_triggers/portable_json.hpp"
#include "vorlinth_triggers/trigger_import.hpp"

namespace {

namespace triggers = vorlinth_triggers;

const triggers::NameTables& names() {
    static const triggers::NameTables tables = [] {
        triggers::NameTables t;
        vorlinth_domain::Uuid id;
        for (const char* name : {"web-1", "db", "db", "Web"}) {
            ++id.bytes[15];
            t.hosts.push_back({id, name});
        }
        for (const char* name : {"ops", "prod"}) {
            ++id.bytes[15];
            t.groups.push_back({id, name});
        }
        return t;
    }();
    return tables;
}

void check_row(const triggers::TriggerImportRow& row) {
    const triggers::Trigger& rule = row.rule;
    if (rule.enabled || rule.preset || !rule.actions.webhook.empty()) __builtin_trap();
    if (rule.actions.script && (!rule.actions.script->path.empty() || !rule.actions.script->approved_sha256.empty()))
        __builtin_trap();
    if (vorlinth_domain::char_count(rule.name) > triggers::kImportedNameMaxChars ||
        vorlinth_domain::char_count(rule.actions.send) > triggers::kImportedSendMaxChars)
        __builtin_trap();
    if (const auto* output = rule.condition.get_if<triggers::Condition::Output>();
        output && vorlinth_domain::char_count(output->pattern) > triggers::kImportedPatternMaxChars)
        __builtin_trap();
    if (rule.cooldown_secs > triggers::limits::kCooldownMaxSecs ||
        rule.sustain_secs > triggers::limits::kSustainMaxSecs)
        __builtin_trap();
    for (std::size_t i = 0; i < row.notes.size(); ++i)
        for (std::size_t j = i + 1; j < row.notes.size(); ++j)
            if (row.notes[i] == row.notes[j]) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace json = vorlinth_domain::json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto rows = triggers::parse_trigger_import(text, names())) {
        if (rows->empty() || rows->size() > triggers::kImportMaxRules) __builtin_trap();
        for (const auto& row : *rows)
            check_row(row);
    }
    const auto file = json::read_document<triggers::ExportedTriggers>(text);
    if (!file) return 0;
    const auto written = json::to_text(*file, json::Layout::Pretty);
    if (!written) __builtin_trap();
    const auto again = json::read_document<triggers::ExportedTriggers>(*written);
    if (!again || !(*again == *file)) __builtin_trap();
    return 0;
}
