#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "vorlinth_domain/uuid.hpp"

namespace vorlinth_app_widgets {

// The least of an event-trigger rule that importing one needs; the trigger
// screen's own record takes its place when that screen exists.
struct OutputCondition {
    std::string pattern{};
    bool regex = false;
    bool case_sensitive = false;
    bool operator==(const OutputCondition&) const = default;
};
// Every other condition ("connected", "idle", …): no text of its own.
struct EventCondition {
    std::string kind{};
    bool operator==(const EventCondition&) const = default;
};
using TriggerCondition = std::variant<EventCondition, OutputCondition>;

struct TriggerScope {
    enum class Kind : std::uint8_t { AllHosts, Local, Host, Group };
    Kind kind = Kind::AllHosts;
    std::optional<vorlinth_domain::Uuid> id{};  // the host's or group's
    bool operator==(const TriggerScope&) const = default;
};

struct ScriptAction {
    std::string path{};
    bool approved = false;
    std::string runtime{};
    bool reply_to_terminal = false;
    std::optional<vorlinth_domain::Uuid> reply_host{};
    bool operator==(const ScriptAction&) const = default;
};

struct TriggerActions {
    bool notify = false;
    bool sound = false;
    std::string send_text{};
    bool send_enter = false;
    // None: the default target (the session that fired).
    std::optional<vorlinth_domain::Uuid> send_host{};
    std::optional<ScriptAction> script{};
    std::string webhook_url{};
    bool webhook_detail = false;
    bool operator==(const TriggerActions&) const = default;
};

struct Trigger {
    vorlinth_domain::Uuid id{};
    std::string name{};
    bool enabled = false;
    TriggerScope scope{};
    TriggerCondition condition{};
    TriggerActions actions{};
    std::uint32_t cooldown_secs = 0;
    std::optional<std::string> preset{};
    std::uint32_t sustain_secs = 0;
    bool operator==(const Trigger&) const = default;
};

// A host or group named by name in an exported rule.
struct ExportedTarget {
    enum class Kind : std::uint8_t { All, Local, Same, Host, Group };
    Kind kind = Kind::All;
    std::string name{};  // for Host and Group
};

// One element of an exported file's "triggers" array.
struct ExportedRule {
    std::string name{};
    ExportedTarget scope{};
    TriggerCondition condition{};
    std::uint32_t cooldown_secs = 0;
    std::uint32_t sustain_secs = 0;
    bool notify = false;
    bool sound = false;
    std::string send{};
    bool send_enter = false;
    ExportedTarget send_to{};
    std::optional<std::string> script{};  // the runtime; the path never travels
    bool reply_to_terminal = false;
    ExportedTarget reply_to{};
    bool had_webhook = false;  // the address never travels
    bool webhook_detail = false;
};

struct NamedEntry {
    vorlinth_domain::Uuid id{};
    std::string name{};
};

// What the user must fix before enabling an imported rule.
enum class ImportProblem : std::uint8_t {
    UnresolvedScope = 0,
    UnresolvedHost = 1,
    ScriptPathNeeded = 2,
    WebhookNeeded = 3,
};

struct ImportedRule {
    Trigger trigger;
    std::vector<ImportProblem> problems;  // distinct, in the order found
};

inline constexpr std::size_t imported_name_limit = 200;
inline constexpr std::size_t imported_send_limit = 2000;
inline constexpr std::size_t imported_pattern_limit = 500;
inline constexpr std::uint32_t imported_cooldown_limit = 86'400;
inline constexpr std::uint32_t imported_sustain_limit = 3'600;

// Each rule disabled under a fresh id, names resolved (case-sensitive, and
// only when exactly one entry has the name), texts cut and durations capped.
std::vector<ImportedRule> import_exported_rules(std::span<const ExportedRule> rules, std::span<const NamedEntry> hosts,
                                                std::span<const NamedEntry> groups);

// The trigger table's stored column widths: exactly four finite numbers,
// each kept within 56..1200 px; anything else stores none.
std::optional<std::array<float, 4>> trigger_column_widths(std::span<const float> stored);

// The first `limit` Unicode scalar values of UTF-8 text.
std::string cut_to_characters(std::string text, std::size_t limit);

}  // namespace vorlinth_app_widgets
