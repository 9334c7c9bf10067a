#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_triggers/portable.hpp"
#include "vorlinth_triggers/trigger.hpp"

// Reading an export file back into rules. Every imported rule arrives
// switched off, under a new id, without webhook address and without script
// file or approval: nothing it holds can run before the user looks at it.
namespace vorlinth_triggers {

// What the conversion changed, for the import preview (codes 0 to 3).
enum class TriggerImportNote : std::uint8_t {
    ScopeNotFound = 0,        // the scope became all terminals
    SendHostNotFound = 1,     // a send or reply target became the same terminal
    ScriptNeedsApproval = 2,  // choose and approve the script file again
    WebhookNeeded = 3,        // enter the webhook address again
};

// Why a file is refused (codes 0 to 3).
enum class TriggerImportError : std::uint8_t {
    TooLarge = 0,         // over 1 MiB
    NotATriggerFile = 1,  // not JSON of the export's shape, or another format
    NewerVersion = 2,     // a version after 1
    NoRules = 3,          // an empty "triggers" list
};

// The catalogue keys (Korean) of the preview's and the import action's texts.
std::string_view trigger_import_note_text(TriggerImportNote note);
std::string_view trigger_import_error_text(TriggerImportError error);

inline constexpr std::size_t kImportMaxBytes = 1'048'576;
inline constexpr std::size_t kImportMaxRules = 100;
inline constexpr std::size_t kImportedNameMaxChars = 200;
inline constexpr std::size_t kImportedSendMaxChars = 2'000;
inline constexpr std::size_t kImportedPatternMaxChars = 500;

struct ImportedTrigger {
    Trigger rule;
    std::vector<TriggerImportNote> notes;  // each at most once, in the order found
};

// One row of the import preview.
struct TriggerImportRow {
    bool selected = true;
    Trigger rule;
    std::vector<TriggerImportNote> notes;
};

// The rule of an exported one: a fresh id, switched off, no preset; names
// resolved byte for byte and only when exactly one host or group carries
// them; texts cut by characters and durations capped.
ImportedTrigger from_portable_trigger(const PortableTrigger& portable, const NameTables& names);

// Rows for the first 100 rules of a whole, valid export file, or the reason
// it is refused. The size is checked before anything is parsed, and the
// version only once the whole file has read.
std::expected<std::vector<TriggerImportRow>, TriggerImportError> parse_trigger_import(std::string_view bytes,
                                                                                      const NameTables& names);

// The first `limit` Unicode scalar values of UTF-8 text.
std::string cut_to_characters(std::string text, std::size_t limit);

}  // namespace vorlinth_triggers
