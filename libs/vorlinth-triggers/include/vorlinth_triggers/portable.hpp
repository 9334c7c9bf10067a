#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/triggers_error.hpp"

// The portable export file of trigger rules ("Vorlinth-triggers.json"):
// rules without ids, with hosts and groups by name, with neither webhook
// address nor script file or approval.
namespace vorlinth_triggers {

inline constexpr std::string_view kExportFormat = "vorlinth-triggers";
inline constexpr std::uint32_t kExportVersion = 1;
inline constexpr std::string_view kExportFileName = "Vorlinth-triggers.json";

// A scope or send target by name, tagged by "kind".
struct Target {
    struct All {
        friend bool operator==(const All&, const All&) = default;
    };
    struct Local {
        friend bool operator==(const Local&, const Local&) = default;
    };
    struct Same {
        friend bool operator==(const Same&, const Same&) = default;
    };
    // An empty name stands for a host or group that no longer exists: it
    // never resolves on import.
    struct Host {
        std::string name;
        friend bool operator==(const Host&, const Host&) = default;
    };
    struct Group {
        std::string name;
        friend bool operator==(const Group&, const Group&) = default;
    };

    using Variant = std::variant<All, Local, Same, Host, Group>;
    static constexpr std::array<std::string_view, 5> kind_names = {"all", "local", "same", "host", "group"};

    Variant value;

    std::string_view kind_name() const { return kind_names[value.index()]; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value);
    }

    friend bool operator==(const Target&, const Target&) = default;
};

// One exported rule; the member initialisers are the defaults of absent keys.
struct PortableTrigger {
    std::string name;
    Target scope{Target::All{}};
    Condition condition;
    std::uint32_t cooldown_secs = 60;
    std::uint32_t sustain_secs = 0;
    bool notify = true;
    bool sound = false;
    std::string send;
    bool send_enter = true;
    Target send_to{Target::Same{}};
    // The script's interpreter; its file and approval never travel.
    std::optional<ScriptRuntime> script;
    bool reply_to_terminal = false;
    Target reply_to{Target::Same{}};
    // Only whether a webhook address was set; the address never travels.
    bool had_webhook = false;
    bool webhook_detail = false;
    friend bool operator==(const PortableTrigger&, const PortableTrigger&) = default;
};

// The whole export file.
struct ExportedTriggers {
    std::string format;
    std::uint32_t version = 0;
    std::vector<PortableTrigger> triggers;
    friend bool operator==(const ExportedTriggers&, const ExportedTriggers&) = default;
};

struct NamedId {
    vorlinth_domain::Uuid id;
    std::string name;
};

// The hosts and groups by id and name, in the data file's order; built anew
// for each export and import.
struct NameTables {
    std::vector<NamedId> hosts;
    std::vector<NamedId> groups;
};

NameTables name_tables(const vorlinth_domain::AppData& data);

// The rule in portable form. A scope or target naming a host or group that
// no table has is written with an empty name, so that an import reports it
// instead of widening the rule to every terminal or another one.
PortableTrigger to_portable_trigger(const Trigger& rule, const NameTables& names);

// The complete export file of every rule in list order (switched-off rules
// included), pretty JSON with two spaces per level. Fails only for text that
// is not UTF-8, which no rule read or edited by the program holds.
std::expected<std::string, TriggersError> export_trigger_rules(std::span<const Trigger> rules, const NameTables& names);

}  // namespace vorlinth_triggers
