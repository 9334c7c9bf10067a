/*
 * Reads an exported trigger file and turns its rules into rows the user can pick from, switched
 * off and with notes on what did not carry over. parse_trigger_import checks the file as a whole,
 * then hands the rules it keeps to from_portable_trigger one by one. There, host and group names
 * become ids from the given tables, texts and durations are cut to their limits, and script paths,
 * approvals and webhook addresses start out empty. The notes travel with the rule in the order the
 * steps added them.
 */
#include "vorlinth_triggers/trigger_import.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "vorlinth_domain/json/document.hpp"
#include "vorlinth_triggers/portable_json.hpp"

namespace vorlinth_triggers {
namespace {

using vorlinth_domain::Uuid;

// Indexed by the numeric value of TriggerImportNote, so the order has to follow that enum; a new
// note needs its text at the same position.
constexpr std::array<std::string_view, 4> kImportNoteTexts = {
    "대상을 이 기기에서 찾지 못해 「모든 터미널」로 바꿉니다",
    "보낼 호스트를 찾지 못해 「이벤트가 난 터미널」로 바꿉니다",
    "스크립트 파일을 다시 고르고 승인해야 합니다",
    "웹훅 주소를 다시 넣어야 합니다",
};

// Indexed like the notes: reordering TriggerImportError without this table shows the wrong message
// and still compiles.
constexpr std::array<std::string_view, 4> kImportErrorTexts = {
    "파일이 너무 큽니다(1 MiB 까지)",
    "VORLINTH 이벤트 트리거 파일이 아닙니다",
    "더 새 판에서 만든 파일입니다. 앱을 업데이트한 뒤 가져오세요",
    "파일에 규칙이 없습니다",
};

// Only a name that exactly one entry carries resolves: with two hosts of one
// name the rule cannot know which was meant. An empty name (what the export
// writes for a host or group that was gone) never resolves.
std::optional<Uuid> resolve_unique_name(const std::vector<NamedId>& entries, const std::string& name) {
    if (name.empty()) return std::nullopt;
    std::optional<Uuid> found;
    for (const auto& entry : entries) {
        if (entry.name != name) continue;
        // A second match ends the search: with entries web, db, web the name web gives nothing,
        // while db gives its id.
        if (found) return std::nullopt;
        found = entry.id;
    }
    return found;
}

// The send target and the reply target can both miss their host, and the note is still listed
// once.
void add_note(std::vector<TriggerImportNote>& notes, TriggerImportNote note) {
    if (std::ranges::find(notes, note) == notes.end()) notes.push_back(note);
}

// A host or group name that does not resolve drops out of its branch to the note at the end, and
// the scope widens to all terminals.
Scope imported_scope(const Target& scope, const NameTables& names, std::vector<TriggerImportNote>& notes) {
    std::optional<Uuid> id;
    if (scope.get_if<Target::Local>()) return {Scope::Local{}};
    if (const auto* host = scope.get_if<Target::Host>()) {
        if ((id = resolve_unique_name(names.hosts, host->name))) return {Scope::Host{*id}};
    } else if (const auto* group = scope.get_if<Target::Group>()) {
        if ((id = resolve_unique_name(names.groups, group->name))) return {Scope::Group{*id}};
    } else {
        return {Scope::All{}};  // all, and same, which names no scope
    }
    add_note(notes, TriggerImportNote::ScopeNotFound);
    return {Scope::All{}};
}

// A host target resolved, or the same terminal and note 1; any other kind
// is the same terminal without a note.
SendTarget imported_send_target(const Target& target, const NameTables& names, std::vector<TriggerImportNote>& notes) {
    const auto* host = target.get_if<Target::Host>();
    if (host == nullptr) return {SendTarget::Same{}};
    if (auto id = resolve_unique_name(names.hosts, host->name)) return {SendTarget::Host{*id}};
    add_note(notes, TriggerImportNote::SendHostNotFound);
    return {SendTarget::Same{}};
}

}  // namespace

std::string_view trigger_import_note_text(TriggerImportNote note) {
    return kImportNoteTexts[static_cast<std::size_t>(note)];
}

std::string_view trigger_import_error_text(TriggerImportError error) {
    return kImportErrorTexts[static_cast<std::size_t>(error)];
}

// Counts UTF-8 code points, not bytes, and cuts in front of the first one past the limit. Three
// Hangul syllables take 9 bytes; with a limit of 2 the third starts at byte 6, so 6 bytes stay.
std::string cut_to_characters(std::string text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A continuation byte (10xxxxxx) belongs to the character before it.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Tested at the start of a character, before it is counted, so text of exactly limit
        // characters stays whole.
        if (characters == limit) {
            text.resize(i);
            break;
        }
        ++characters;
    }
    return text;
}

ImportedTrigger from_portable_trigger(const PortableTrigger& portable, const NameTables& names) {
    ImportedTrigger imported;
    Trigger& rule = imported.rule;  // a fresh id
    std::vector<TriggerImportNote>& notes = imported.notes;
    rule.name = cut_to_characters(portable.name, kImportedNameMaxChars);
    // Importing a file must not make anything fire; the user switches the rule on.
    rule.enabled = false;
    rule.preset.reset();
    rule.scope = imported_scope(portable.scope, names, notes);
    rule.condition = portable.condition;
    // Only the output condition has a pattern to shorten. The cut works on the rule's own copy, so
    // portable stays unchanged.
    if (auto* output = rule.condition.get_if<Condition::Output>())
        output->pattern = cut_to_characters(std::move(output->pattern), kImportedPatternMaxChars);
    rule.cooldown_secs = std::min(portable.cooldown_secs, limits::kCooldownMaxSecs);
    rule.sustain_secs = std::min(portable.sustain_secs, limits::kSustainMaxSecs);

    Actions& actions = rule.actions;
    actions.notify = portable.notify;
    actions.sound = portable.sound;
    actions.send_enter = portable.send_enter;
    actions.webhook_detail = portable.webhook_detail;
    actions.send = cut_to_characters(portable.send, kImportedSendMaxChars);
    // With nothing to send, the target keeps its default, and a missing host raises no note about
    // a target that has no use.
    if (!portable.send.empty()) actions.send_to = imported_send_target(portable.send_to, names, notes);
    actions.webhook.clear();
    if (portable.script) {
        // No file and no approved digest: the script cannot run until the
        // user chooses a file and approves it.
        Script script{.runtime = *portable.script,
                      .path = {},
                      .approved_sha256 = {},
                      .reply_to_terminal = portable.reply_to_terminal,
                      .reply_to = {SendTarget::Same{}},
                      .approved_interpreter = {}};
        // Looked up only when the script replies, for the same reason as the send target above.
        if (portable.reply_to_terminal) script.reply_to = imported_send_target(portable.reply_to, names, notes);
        actions.script = std::move(script);
        add_note(notes, TriggerImportNote::ScriptNeedsApproval);
    }
    if (portable.had_webhook) add_note(notes, TriggerImportNote::WebhookNeeded);
    return imported;
}

std::expected<std::vector<TriggerImportRow>, TriggerImportError> parse_trigger_import(std::string_view bytes,
                                                                                      const NameTables& names) {
    // Checked before parsing, so an oversized file costs no decoding.
    if (bytes.size() > kImportMaxBytes) return std::unexpected(TriggerImportError::TooLarge);
    auto file = vorlinth_domain::json::read_document<ExportedTriggers>(bytes);
    // The format name is compared before the version, so that other JSON with a high version
    // number is not reported as a newer trigger file.
    if (!file || file->format != kExportFormat) return std::unexpected(TriggerImportError::NotATriggerFile);
    if (file->version > kExportVersion) return std::unexpected(TriggerImportError::NewerVersion);
    if (file->triggers.empty()) return std::unexpected(TriggerImportError::NoRules);
    // Rules past kImportMaxRules are left out, and the ones before them keep their file order.
    const std::size_t count = std::min(file->triggers.size(), kImportMaxRules);
    std::vector<TriggerImportRow> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        ImportedTrigger imported = from_portable_trigger(file->triggers[i], names);
        rows.push_back({.selected = true, .rule = std::move(imported.rule), .notes = std::move(imported.notes)});
    }
    return rows;
}

}  // namespace vorlinth_triggers
