#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "vorlinth_triggers/rule_store.hpp"
#include "vorlinth_triggers/script_digest.hpp"
#include "vorlinth_triggers/script_interpreter.hpp"
#include "vorlinth_triggers/trigger.hpp"

namespace vorlinth_triggers {

// What an approval covers: the script file's bytes and the interpreter that
// runs them. The first that applies, in this order.
enum class ScriptApproval : std::uint8_t {
    Missing,             // the file cannot be read
    TooLarge,            // the file is over `kScriptMaxBytes`
    InterpreterMissing,  // no interpreter candidate can be found
    InterpreterRefused,  // a "#!" line on the way leads where no run follows
    NotApproved,         // no approval, or one that names no interpreter
    Changed,             // the file's digest differs from the approved one
    InterpreterChanged,  // another interpreter, or the approved one changed
    Approved,
};

// One look at a script as it would run now.
struct ScriptCheck {
    ScriptApproval approval = ScriptApproval::Missing;
    // The bytes read, when the file could be read.
    std::shared_ptr<const ScriptContent> content;
    // The interpreter found, and what approving now would record of it.
    std::optional<ResolvedInterpreter> interpreter;
    std::optional<ApprovedInterpreter> binding;
    // A shell script on the interpreter's way whose body is not the one
    // shape a run follows (its path): what it starts is not checked.
    std::optional<std::string> unchecked_shell;
    // Why the file or the interpreter could not be used.
    std::string problem;
};

// The interpreter names tried in order, each one program name or path,
// never split: the store's setting (trimmed) alone when it is set, else
// "python3" then "python", or "node".
std::vector<std::string> interpreter_candidates(ScriptRuntime runtime, const Store& store);

// The PATH a script gets, which is where its interpreter is looked for:
// this program's, with only the folders no one else can write into
// (`private_search_path`); none when this program has no PATH.
std::optional<std::string> script_search_path();

// Why an interpreter cannot be approved: a file on the way cannot be read
// (`InterpreterMissing`), or a "#!" line leads where no run would follow
// (`InterpreterRefused`), with the words that say so.
struct InterpreterProblem {
    ScriptApproval approval = ScriptApproval::InterpreterMissing;
    std::string reason;
};

// What an approval would record of an interpreter, and what it cannot
// cover.
struct InterpreterBinding {
    ApprovedInterpreter approved;
    // A shell script on the way whose body the run leaves to the shell
    // (`NextInterpreter::unchecked_shell_body`), by the path it was found
    // under: what that body starts is not checked.
    std::optional<std::string> unchecked_shell;
};

// What an approval would record of `interpreter`: its path and target, the
// target's digest unless it lies in a system location, and, when it is a
// script, the programs it hands the script on to (`next_program`, with the
// script's PATH: its "#!" line's, or the one a shell wrapper's exec names)
// down to one that is no script, each bound alike. Every file on the way
// that the system does not own is bound by its digest, so none can be
// swapped for another unseen.
std::expected<InterpreterBinding, InterpreterProblem> interpreter_binding(ScriptDigests& files,
                                                                          const ResolvedInterpreter& interpreter);

// Looks at the file (through `files`, so an unchanged file is not read
// again) and the interpreter the rule's runtime resolves to now.
ScriptCheck check_script(ScriptDigests& files, const Store& store, const Script& script);
// The same with the script's bytes already read (a run reads them afresh).
ScriptCheck check_script_content(ScriptDigests& files, const Store& store, const Script& script,
                                 std::shared_ptr<const ScriptContent> content);

// Whether the check saw something an approval can be given for: a readable
// file and an interpreter.
bool can_approve(const ScriptCheck& check);
// Records the check's content digest and interpreter as approved.
void approve_script(Script& script, const ScriptCheck& check);

}  // namespace vorlinth_triggers
