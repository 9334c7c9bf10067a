#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_triggers/action_runners.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/trigger_context.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {

enum class ScriptStart : std::uint8_t { NotApproved, FileChanged, FileMissing, Busy, Started };

// The note the dispatch records for a refusal (the Korean key); empty for
// `Started`.
std::string_view script_refusal_note(ScriptStart answer);

// What one run produced.
struct ScriptOutcome {
    std::string output;  // standard output, at most the cap, invalid UTF-8 replaced
    bool ok = false;     // started and exited with 0 within the limit
    std::string error;   // empty when ok
    friend bool operator==(const ScriptOutcome&, const ScriptOutcome&) = default;
};

inline constexpr std::size_t kScriptErrorExcerptChars = 300;

// The interpreter names tried in order, each one program name or path,
// never split: the store's setting (trimmed) alone when it is set, else
// "python3" then "python", or "node".
std::vector<std::string> interpreter_candidates(ScriptRuntime runtime, const Store& store);

// The variables a script gets, "NAME=value": of PATH, PATHEXT, SYSTEMROOT,
// SYSTEMDRIVE, WINDIR, TEMP, TMP, TMPDIR, HOME, USERPROFILE, APPDATA,
// LOCALAPPDATA, LANG and LC_ALL those this program has, in that order, then
// VORLINTH_TRIGGER=1.
std::vector<std::string> script_environment();

// "exit code: <n>"; a child ended by signal s reports 128 + s, as shells do.
std::string script_exit_status_text(int wait_status);

// Runs the script with the first candidate that starts: the event on its
// standard input, its own session and process group, working folder the
// script's folder, only the variables above. Blocks for the run; called on
// the script's own thread.
ScriptOutcome run_trigger_script(std::span<const std::string> candidates, const std::filesystem::path& script,
                                 std::string_view event_text, const ScriptLimits& limits);

// The checks before a run, on the GUI thread: approval, the file's digest
// (taken again now), the running count. Started: a thread runs the script
// and sends its `ScriptCompletion`.
ScriptStart spawn_trigger_script(TriggerState& state, const Trigger& rule, const Script& script,
                                 const TriggerFiring& firing, std::string event_text);

}  // namespace vorlinth_triggers
