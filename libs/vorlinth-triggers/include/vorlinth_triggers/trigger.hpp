#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_domain/uuid.hpp"
#include "vorlinth_domain/wire_names.hpp"
#include "vorlinth_triggers/condition.hpp"
#include "vorlinth_triggers/scope.hpp"

namespace vorlinth_triggers {

enum class ScriptRuntime : std::uint8_t { Python, Node };

// A program the interpreter's "#!" line hands the script on to (and that
// program's own line, and so on), bound as the interpreter is.
struct ChainedInterpreter {
    // As the line names it, or, for the system's env with a program name,
    // where that name is found in the script's PATH.
    std::string path;
    // The file that path leads to, every link followed.
    std::string target;
    // The target's SHA-256; empty in a system location.
    std::string sha256;
    friend bool operator==(const ChainedInterpreter&, const ChainedInterpreter&) = default;
};

// The interpreter an approval was given for: what runs the script is part
// of what the user approved.
struct ApprovedInterpreter {
    // The program as found (a bare name looked up in PATH, a set path made
    // absolute), links kept: the name the interpreter is started under.
    std::string path;
    // The file that path leads to, every link followed: what is started.
    std::string target;
    // The target's SHA-256; empty when it lies where only the system can
    // change it (root's, under /usr, no folder on the way writable by
    // anyone else), so that a system update asks for no new approval.
    std::string sha256;
    // When the interpreter is itself a script ("#!", a virtual environment's
    // or a version manager's shim), the programs its line leads to, in
    // order, down to the one that is no script; empty otherwise.
    std::vector<ChainedInterpreter> chain;
    friend bool operator==(const ApprovedInterpreter&, const ApprovedInterpreter&) = default;
};

// Runs an approved script file when the rule fires. A script runs only
// while the file's SHA-256 digest equals `approved_sha256` (empty means not
// approved) and the interpreter it would run with is the approved one.
struct Script {
    ScriptRuntime runtime = ScriptRuntime::Python;
    std::string path;
    std::string approved_sha256;
    bool reply_to_terminal = false;
    SendTarget reply_to;
    // None: approved before interpreters were part of an approval, or not
    // approved at all; either way it asks for approval again.
    std::optional<ApprovedInterpreter> approved_interpreter;
    friend bool operator==(const Script&, const Script&) = default;
};

// What a rule does when it fires. An empty `send` types nothing; an empty
// `webhook` posts nothing.
struct Actions {
    bool notify = true;
    bool sound = false;
    std::string send;
    bool send_enter = true;
    SendTarget send_to;
    std::optional<Script> script;
    std::string webhook;
    bool webhook_detail = false;
    // The credential store's entry holding the secret parts of `webhook`
    // (its user, password and query), which the address itself shows only
    // masked; none when it has none.
    std::optional<vorlinth_domain::Uuid> webhook_secret;
    friend bool operator==(const Actions&, const Actions&) = default;
};

// One rule: when `condition` happens in a session of `scope`, run `actions`,
// at most once per cooldown on the same terminal. Made by default, it is the
// default rule: a fresh random id, enabled, scope all, an output condition
// with an empty pattern, notify and Enter on, cooldown 10 s.
struct Trigger {
    vorlinth_domain::Uuid id = vorlinth_domain::Uuid::new_v4();
    std::string name;
    bool enabled = true;
    Scope scope;
    Condition condition;
    Actions actions;
    std::uint32_t cooldown_secs = 10;
    // The key of the built-in rule this rule was made from.
    std::optional<std::string> preset;
    // Metric conditions only: how long the value must stay over its
    // threshold; 0 fires when it crosses.
    std::uint32_t sustain_secs = 0;
    friend bool operator==(const Trigger&, const Trigger&) = default;
};

// Bounds the program's own writers keep (reading a stored rule checks none).
namespace limits {
inline constexpr std::size_t kMaxRules = 100;
inline constexpr std::size_t kPatternMaxBytes = 500;
inline constexpr std::size_t kSendMaxBytes = 2000;
inline constexpr std::size_t kWebhookMaxBytes = 2000;
inline constexpr std::uint32_t kCooldownMaxSecs = 86'400;
inline constexpr std::uint32_t kSustainMaxSecs = 3'600;
}  // namespace limits

}  // namespace vorlinth_triggers

template <>
struct vorlinth_domain::WireNames<vorlinth_triggers::ScriptRuntime> {
    static constexpr std::array<std::string_view, 2> names = {"python", "node"};
    static constexpr std::string_view type_name = "ScriptRuntime";
};
