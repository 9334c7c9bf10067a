/*
 * Decides whether a rule's script may count as approved, by comparing what was recorded at
 * approval with what is on disk now. A check takes the script's content, resolves its interpreter
 * and follows that interpreter's own interpreter lines down to a program without one, collecting
 * paths and digests into a binding. The resulting check carries both the verdict and the data an
 * approval records, so approving takes a finished check and reads nothing again.
 */
#include "vorlinth_triggers/script_approval.hpp"

#include <cstdlib>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_triggers/private_folders.hpp"

namespace vorlinth_triggers {

std::vector<std::string> interpreter_candidates(ScriptRuntime runtime, const Store& store) {
    // A set command replaces the defaults instead of going ahead of them: " python3.11 " gives
    // only "python3.11", with no fall back to "python3". A setting of blanks alone counts as
    // unset.
    const std::string_view set = vorlinth_domain::trim_ws(runtime == ScriptRuntime::Python ? store.python : store.node);
    if (!set.empty()) return {std::string(set)};
    // No "py" launcher here: Debian's Python is "python3", and "python" only
    // where a package provides it.
    if (runtime == ScriptRuntime::Python) return {"python3", "python"};
    return {"node"};
}

std::optional<std::string> script_search_path() {
    const char* path = std::getenv("PATH");
    return path ? std::optional<std::string>(private_search_path(path)) : std::nullopt;
}

std::expected<InterpreterBinding, InterpreterProblem> interpreter_binding(ScriptDigests& files,
                                                                          const ResolvedInterpreter& interpreter) {
    const auto missing = [](const std::string& file, const std::string& why) {
        return std::unexpected(
            InterpreterProblem{.approval = ScriptApproval::InterpreterMissing, .reason = file + ": " + why});
    };
    const auto refused = [](const std::string& file, const std::string& why) {
        return std::unexpected(
            InterpreterProblem{.approval = ScriptApproval::InterpreterRefused, .reason = file + ": " + why});
    };
    InterpreterBinding binding{
        .approved = {.path = interpreter.path, .target = interpreter.target, .sha256 = {}, .chain = {}},
        .unchecked_shell = std::nullopt};
    ApprovedInterpreter& approved = binding.approved;
    // A system interpreter is recorded by path and target only, its digest left empty; the same
    // holds for each link of the chain below.
    if (!interpreter.system) {
        auto digest = files.digest(interpreter.target);
        if (!digest) return missing(interpreter.target, digest.error());
        approved.sha256 = std::move(*digest);
    }
    const std::optional<std::string> search_path = script_search_path();
    // Each round reads one file. Without an interpreter line it ends the chain; otherwise the
    // program that line leads to is added and becomes the next level.
    for (ResolvedInterpreter level = interpreter;;) {
        auto bytes = interpreter_bytes(level.target);
        if (!bytes) return missing(level.target, bytes.error());
        auto line = read_interpreter_line(*bytes);
        if (!line) return refused(level.target, line.error());
        if (!*line) return binding;
        // Tested only once this level proved to be a script, so a full chain still passes if its
        // last link is a plain program. With a limit of 2, two links are fine, but a second link
        // that is itself a script is refused. This also ends a chain that loops back on itself.
        if (approved.chain.size() == kMaxScriptedInterpreters)
            return refused(level.target, "more than " + std::to_string(kMaxScriptedInterpreters) +
                                             " scripts in a row lead to the program that runs them");
        auto next = next_program(*bytes, **line, search_path);
        if (!next) return refused(level.target, next.error());
        // Names the script at this level, not the program that runs it; a deeper level overwrites
        // a shallower one.
        if (next->unchecked_shell_body) binding.unchecked_shell = level.path;
        ChainedInterpreter link{.path = next->file.path, .target = next->file.target, .sha256 = {}};
        if (!next->file.system) {
            auto digest = files.digest(link.target);
            if (!digest) return missing(link.target, digest.error());
            link.sha256 = std::move(*digest);
        }
        approved.chain.push_back(std::move(link));
        level = std::move(next->file);
    }
}

namespace {

// The interpreter the rule's runtime resolves to now, and what approving
// would record of it; or why there is none to approve.
void look_at_interpreter(ScriptDigests& files, const Store& store, const Script& script, ScriptCheck& check) {
    auto found = resolve_script_interpreter(interpreter_candidates(script.runtime, store), script_search_path());
    if (!found) {
        check.approval = ScriptApproval::InterpreterMissing;
        check.problem = std::move(found).error();
        return;
    }
    // Kept even if the binding below fails, so the check can still tell which interpreter was
    // found.
    check.interpreter = *found;
    if (auto binding = interpreter_binding(files, *found)) {
        check.binding = std::move(binding->approved);
        check.unchecked_shell = std::move(binding->unchecked_shell);
    } else {
        check.approval = binding.error().approval;
        check.problem = std::move(binding.error().reason);
    }
}

}  // namespace

ScriptCheck check_script_content(ScriptDigests& files, const Store& store, const Script& script,
                                 std::shared_ptr<const ScriptContent> content) {
    ScriptCheck check;
    check.content = std::move(content);
    look_at_interpreter(files, store, script, check);
    // Without one, the look said why.
    if (!check.binding) return check;
    // The order picks the verdict: when both script and interpreter differ from the approval, the
    // result is Changed. The content is dereferenced here, so callers must pass a non-null one.
    if (script.approved_sha256.empty() || !script.approved_interpreter) {
        check.approval = ScriptApproval::NotApproved;
    } else if (check.content->sha256 != script.approved_sha256) {
        // Byte for byte: an approval written in capitals is no match.
        check.approval = ScriptApproval::Changed;
    } else if (*script.approved_interpreter != *check.binding) {
        check.approval = ScriptApproval::InterpreterChanged;
    } else {
        check.approval = ScriptApproval::Approved;
    }
    return check;
}

ScriptCheck check_script(ScriptDigests& files, const Store& store, const Script& script) {
    auto content = files.content(script.path);
    if (!content) {
        // Content and binding stay empty here, which makes can_approve false for a script that
        // could not be read.
        ScriptCheck check;
        check.approval =
            content.error().problem == ScriptFileProblem::TooLarge ? ScriptApproval::TooLarge : ScriptApproval::Missing;
        check.problem = std::move(content.error().reason);
        return check;
    }
    return check_script_content(files, store, script, std::move(*content));
}

bool can_approve(const ScriptCheck& check) {
    return check.content && check.binding;
}

void approve_script(Script& script, const ScriptCheck& check) {
    if (!can_approve(check)) return;
    // Both values come from the check, so the approval covers the content that was looked at, even
    // if the file has changed since. They are set together because a rule with either one lacking
    // counts as NotApproved.
    script.approved_sha256 = check.content->sha256;
    script.approved_interpreter = *check.binding;
}

}  // namespace vorlinth_triggers
