#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vorlinth_triggers/action_runners.hpp"
#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/script_approval.hpp"
#include "vorlinth_triggers/trigger.hpp"
#include "vorlinth_triggers/trigger_context.hpp"
#include "vorlinth_triggers/trigger_state.hpp"

namespace vorlinth_triggers {

// Every answer but `Started` is a refusal: nothing was started.
enum class ScriptStart : std::uint8_t {
    NotApproved,
    FileChanged,
    FileMissing,
    Busy,
    Started,
    FileTooLarge,
    InterpreterMissing,
    InterpreterChanged,
};

// The note the dispatch records for a refusal (the Korean key); empty for
// `Started`.
std::string_view script_refusal_note(ScriptStart answer);

// What one run produced.
struct ScriptOutcome {
    std::string output;  // standard output, at most the cap, invalid UTF-8 replaced
    bool ok = false;     // started and exited with 0 within the limit
    std::string error;   // empty when ok
    // The shell script on the interpreter's way whose body the shell ran
    // (`NextInterpreter::unchecked_shell_body`): what it started was not
    // checked. None when the run started none, or never started.
    std::optional<std::string> unchecked_shell;
    friend bool operator==(const ScriptOutcome&, const ScriptOutcome&) = default;
};

inline constexpr std::size_t kScriptErrorExcerptChars = 300;

// What a script's result leaves in the history (catalogue keys).
inline constexpr std::string_view kScriptFinishedNote = "스크립트 완료";
inline constexpr std::string_view kScriptFailedNote = "스크립트 실패";
// Added to a result, and told at approval, where a shell script on the
// interpreter's way ran a body the run does not follow ({0}: its path).
inline constexpr std::string_view kScriptUncheckedShellNote =
    "셸 스크립트 {0} 이(가) 시작한 프로그램은 확인하지 않았습니다";

// The variables a script gets, "NAME=value": of PATH, PATHEXT, SYSTEMROOT,
// SYSTEMDRIVE, WINDIR, TEMP, TMP, TMPDIR, HOME, USERPROFILE, APPDATA,
// LOCALAPPDATA, LANG and LC_ALL those this program has, in that order, then
// VORLINTH_TRIGGER=1. PATH keeps only the folders no one else can write into
// (`script_search_path`). Nothing else reaches an interpreter that could
// make it load code of its own choosing: no NODE_PATH or NODE_OPTIONS, no
// PYTHONPATH or PYTHONSTARTUP, no ENV or BASH_ENV for a shell.
std::vector<std::string> script_environment();

// "exit code: <n>"; a child ended by signal s reports 128 + s, as shells do.
std::string script_exit_status_text(int wait_status);

// The arguments of an interpreter before the script: Python in isolated
// mode ("-I": neither the script's folder nor the working folder, nor the
// user's site folder or PYTHON* variables, go on its import path; the
// system's packages and a virtual environment's own, when its Python is the
// interpreter, still are), nothing for Node, which is given a file of the
// run's own to load first instead (see `CheckedScript`).
std::vector<std::string> interpreter_options(ScriptRuntime runtime);

// What one run starts: the interpreter as checked and the script's bytes as
// read and checked. The bytes are written to a private copy (a file of mode
// 0600 in the run's own folder, see `ScriptRunsPlace`) that the interpreter
// is given in place of the script's path, so that no one can change what
// runs between the check and the start, and nothing beside the script is
// found as a module next to it. Node first loads a file written beside the
// copy that leaves it no module folder to look in but the system's under
// /usr (none above the copy, the script or the user's home), for CommonJS
// and, where Node can register a resolve hook, ES modules alike. The
// interpreter is opened once, checked against its approval from that
// descriptor, and started from it: a file put in its place after the check
// never runs. One that is itself a script ("#!") is copied, checked from
// those bytes, into the run's folder, under its own file name, and its line
// is followed here as the kernel would follow it, each program on the way
// opened, checked and (the last, which is no script) started from its
// descriptor in turn, with the arguments the kernel would have made: no
// file is started by its path, where another could stand by then.
struct CheckedScript {
    ResolvedInterpreter interpreter;
    // The approved interpreter's digest; empty for one in a system
    // location, which is checked to be root's alone instead.
    std::string interpreter_sha256;
    // The programs its "#!" line leads to, as approved.
    std::vector<ChainedInterpreter> interpreter_chain;
    ScriptRuntime runtime = ScriptRuntime::Python;
    std::shared_ptr<const ScriptContent> content;
    // The script's own path: its folder is the working folder, its file
    // name the copy's name (Node tells modules by their extension).
    std::filesystem::path path;
    // None: no data folder, and so no run.
    std::optional<ScriptRunsPlace> runs;
};

// Runs a checked script: the event on its standard input, its own session
// and process group, working folder the script's folder, only the
// variables above. Blocks for the run; called on the script's own thread.
ScriptOutcome run_checked_script(const CheckedScript& script, std::string_view event_text, const ScriptLimits& limits);

// Reads the script once and runs those bytes with the first candidate that
// can be found, bound now as an approval would bind it and checked alike at
// the start, its copy in `runs`. Blocks for the run.
ScriptOutcome run_trigger_script(std::span<const std::string> candidates, ScriptRuntime runtime,
                                 const std::filesystem::path& script, std::string_view event_text,
                                 const ScriptLimits& limits, const std::optional<ScriptRunsPlace>& runs);

// The checks before a run, on the GUI thread: approval, the file's digest
// and its interpreter (both taken again now), the running count. Started:
// a thread runs exactly the bytes that were checked, with the interpreter
// that was checked, and sends its `ScriptCompletion`.
ScriptStart spawn_trigger_script(TriggerState& state, const Trigger& rule, const Script& script,
                                 const TriggerFiring& firing, std::string event_text);

}  // namespace vorlinth_triggers
