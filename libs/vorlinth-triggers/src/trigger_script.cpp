/*
 * Starts trigger scripts and turns the reasons for not starting one into user messages.
 * spawn_trigger_script reads the file once, has those bytes and the interpreter checked against
 * the approval, takes a running slot and runs the script on a detached thread, which sends a
 * ScriptCompletion back through a channel. run_trigger_script runs a script on the calling thread
 * and returns the outcome directly. Both end in run_checked_script with the content already in
 * memory. The slot counter is shared between callers and threads, so an increment needs exactly
 * one matching decrement.
 */
#include "vorlinth_triggers/trigger_script.hpp"

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "vorlinth_domain/text.hpp"

namespace vorlinth_triggers {

// Gives the text for a start that did not happen; Started yields an empty view. There is no
// default label, so compilers that warn about unhandled enumerators point here when ScriptStart
// grows.
std::string_view script_refusal_note(ScriptStart answer) {
    switch (answer) {
        case ScriptStart::NotApproved:
            return "스크립트를 승인하지 않아 실행하지 않았습니다.";
        case ScriptStart::FileChanged:
            return "스크립트 파일이 바뀌어 실행하지 않았습니다. 이벤트 트리거에서 다시 승인하세요.";
        case ScriptStart::FileMissing:
            return "스크립트 파일을 찾을 수 없습니다.";
        case ScriptStart::Busy:
            return "실행 중인 스크립트가 많아 이번에는 건너뛰었습니다.";
        case ScriptStart::FileTooLarge:
            return "스크립트 파일이 너무 커서 실행하지 않았습니다.";
        case ScriptStart::InterpreterMissing:
            return "스크립트를 실행할 해석기를 찾을 수 없습니다.";
        case ScriptStart::InterpreterChanged:
            return "스크립트 해석기가 승인한 것과 달라 실행하지 않았습니다. 이벤트 트리거에서 다시 승인하세요.";
        case ScriptStart::Started:
            break;
    }
    return {};
}

std::vector<std::string> interpreter_options(ScriptRuntime runtime) {
    // Python's isolated mode: it ignores PYTHON* variables and the user's site-packages, and keeps
    // the script's folder out of the import path.
    if (runtime == ScriptRuntime::Python) return {"-I"};
    return {};
}

// Builds the child's environment from a short list instead of passing on the app's own, so other
// variables, which may hold tokens, do not reach the script.
std::vector<std::string> script_environment() {
    static constexpr std::array<const char*, 14> kPassed = {
        "PATH", "PATHEXT",  "SYSTEMROOT", "SYSTEMDRIVE",  "WINDIR", "TEMP", "TMP",
        "TMPDIR", "HOME", "USERPROFILE", "APPDATA", "LOCALAPPDATA", "LANG", "LC_ALL"};
    std::vector<std::string> environment;
    for (const char* name : kPassed) {
        // PATH comes from script_search_path, the same source that run_trigger_script uses to find
        // the interpreter, so the script looks up programs in the same folders.
        if (std::string_view(name) == "PATH") {
            // A variable that is not set is left out, not passed as empty; one that is set but
            // empty is passed as NAME= with nothing after it.
            if (const auto path = script_search_path()) environment.push_back("PATH=" + *path);
        } else if (const char* value = std::getenv(name)) {
            environment.push_back(std::string(name) + "=" + value);
        }
    }
    // Lets a script tell that a trigger started it.
    environment.emplace_back("VORLINTH_TRIGGER=1");
    return environment;
}

// Takes the raw status from wait, not an exit code. A script that exits with 3 gives 3; one ended
// by signal 9 gives 128 + 9 = 137, as shells report it.
std::string script_exit_status_text(int wait_status) {
    int code = 0;
    if (WIFEXITED(wait_status))
        code = WEXITSTATUS(wait_status);
    else if (WIFSIGNALED(wait_status))
        code = 128 + WTERMSIG(wait_status);
    return "exit code: " + std::to_string(code);
}

ScriptOutcome run_trigger_script(std::span<const std::string> candidates, ScriptRuntime runtime,
                                 const std::filesystem::path& script, std::string_view event_text,
                                 const ScriptLimits& limits, const std::optional<ScriptRunsPlace>& runs) {
    // Interpreter, binding and content are settled in this order, and the first failure returns
    // with ok false and its reason, before anything is started.
    auto interpreter = resolve_script_interpreter(candidates, script_search_path());
    if (!interpreter) return {.output = {}, .ok = false, .error = std::move(interpreter).error()};
    // Bound as an approval would bind it, so that the run checks it alike.
    ScriptDigests files;
    auto binding = interpreter_binding(files, *interpreter);
    if (!binding) return {.output = {}, .ok = false, .error = std::move(binding.error().reason)};
    auto content = read_script_content(script);
    if (!content) return {.output = {}, .ok = false, .error = script.string() + ": " + content.error().reason};
    // The interpreter is moved from here, after interpreter_binding has used it; moving it earlier
    // would bind an empty value.
    return run_checked_script({.interpreter = std::move(*interpreter),
                               .interpreter_sha256 = std::move(binding->approved.sha256),
                               .interpreter_chain = std::move(binding->approved.chain),
                               .runtime = runtime,
                               .content = std::make_shared<const ScriptContent>(std::move(*content)),
                               .path = script,
                               .runs = runs},
                              event_text, limits);
}

namespace {

// Translates the approval check into a refusal, with nullopt meaning that the script may run.
std::optional<ScriptStart> script_refusal(ScriptApproval approval) {
    switch (approval) {
        case ScriptApproval::Missing:
            return ScriptStart::FileMissing;
        case ScriptApproval::TooLarge:
            return ScriptStart::FileTooLarge;
        case ScriptApproval::InterpreterMissing:
            return ScriptStart::InterpreterMissing;
        case ScriptApproval::NotApproved:
            return ScriptStart::NotApproved;
        case ScriptApproval::Changed:
            return ScriptStart::FileChanged;
        // An approval was given for a line that led somewhere a run
        // follows: now that it does not, the interpreter is not the one
        // approved.
        case ScriptApproval::InterpreterRefused:
        case ScriptApproval::InterpreterChanged:
            return ScriptStart::InterpreterChanged;
        case ScriptApproval::Approved:
            break;
    }
    return std::nullopt;
}

}  // namespace

ScriptStart spawn_trigger_script(TriggerState& state, const Trigger& rule, const Script& script,
                                 const TriggerFiring& firing, std::string event_text) {
    // Without a stored digest there is nothing to compare with, so the file is not even read.
    if (script.approved_sha256.empty()) return ScriptStart::NotApproved;
    const std::filesystem::path path(script.path);
    // Read once, here: these bytes are hashed, checked and run, whatever
    // happens to the file afterwards.
    auto read = read_script_content(path);
    if (!read)
        return read.error().problem == ScriptFileProblem::TooLarge ? ScriptStart::FileTooLarge
                                                                   : ScriptStart::FileMissing;
    ScriptCheck check = check_script_content(state.runners.digests, state.store, script,
                                             std::make_shared<const ScriptContent>(std::move(*read)));
    // Refused before a slot is taken, so this return has nothing to give back.
    if (const auto refused = script_refusal(check.approval)) return *refused;
    // The thread keeps its own copy of this handle and returns the slot through it, without
    // reaching into state.
    auto running = state.runners.running_scripts;
    const ScriptLimits limits = state.runners.scripts;
    // Adding first and testing the old value keeps two callers from both taking the last slot.
    // With a limit of 2, old values 0 and 1 go ahead; an old value of 2 undoes its own increment
    // and is refused.
    if (running->fetch_add(1) >= limits.max_running) {
        running->fetch_sub(1);
        return ScriptStart::Busy;
    }
    // The working folder becomes the script's own: a relative path would no
    // longer name the file that was just read.
    std::error_code ignored;
    // The error_code overload returns an empty path on failure instead of throwing, which would
    // lose the slot just taken; the path as given then serves.
    std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    if (absolute.empty()) absolute = path;
    // The interpreter is checked again from the file the run starts: it
    // may be replaced between this check and the start.
    CheckedScript checked{.interpreter = std::move(*check.interpreter),
                          .interpreter_sha256 = check.binding->sha256,
                          .interpreter_chain = check.binding->chain,
                          .runtime = script.runtime,
                          .content = std::move(check.content),
                          .path = std::move(absolute),
                          .runs = state.files.script_runs};
    try {
        // Everything is captured by value or moved in, because the detached thread can outlive the
        // rule, the firing and this call.
        std::thread([checked = std::move(checked), event_text = std::move(event_text), rule_id = rule.id,
                     session_id = firing.session_id, reply = script.reply_to_terminal,
                     sender = state.script_completions.sender(), running, limits] {
            ScriptOutcome outcome = run_checked_script(checked, event_text, limits);
            // The slot is free before the completion is sent, so a receiver that starts the next
            // script at once is not turned away by this one.
            running->fetch_sub(1);
            sender.send(ScriptCompletion{.output = std::move(outcome.output),
                                         .error = std::move(outcome.error),
                                         .rule_id = rule_id,
                                         .session_id = session_id,
                                         .ok = outcome.ok,
                                         .reply_to_terminal = reply,
                                         .unchecked_shell = std::move(outcome.unchecked_shell)});
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: as good as too many running.
        running->fetch_sub(1);
        return ScriptStart::Busy;
    }
    // Says only that the thread runs. Whether the script worked arrives later in the completion's
    // ok and error.
    return ScriptStart::Started;
}

}  // namespace vorlinth_triggers
