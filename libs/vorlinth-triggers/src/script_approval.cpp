#include "vorlinth_triggers/script_approval.hpp"

#include <cstdlib>

#include "vorlinth_domain/text.hpp"
#include "vorlinth_triggers/private_folders.hpp"

namespace vorlinth_triggers {

std::vector<std::string> interpreter_candidates(ScriptRuntime runtime, const Store& store) {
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

std::expected<ApprovedInterpreter, std::string> interpreter_binding(ScriptDigests& files,
                                                                    const ResolvedInterpreter& interpreter) {
    ApprovedInterpreter binding{.path = interpreter.path, .target = interpreter.target, .sha256 = {}};
    if (interpreter.system) return binding;
    auto digest = files.digest(interpreter.target);
    if (!digest) return std::unexpected(interpreter.target + ": " + digest.error());
    binding.sha256 = std::move(*digest);
    return binding;
}

namespace {

// The interpreter the rule's runtime resolves to now, and what approving
// would record of it.
void look_at_interpreter(ScriptDigests& files, const Store& store, const Script& script, ScriptCheck& check) {
    auto found = resolve_script_interpreter(interpreter_candidates(script.runtime, store), script_search_path());
    if (!found) {
        check.problem = std::move(found).error();
        return;
    }
    check.interpreter = *found;
    if (auto binding = interpreter_binding(files, *found))
        check.binding = std::move(*binding);
    else
        check.problem = std::move(binding).error();
}

}  // namespace

ScriptCheck check_script_content(ScriptDigests& files, const Store& store, const Script& script,
                                 std::shared_ptr<const ScriptContent> content) {
    ScriptCheck check;
    check.content = std::move(content);
    look_at_interpreter(files, store, script, check);
    if (!check.binding) {
        check.approval = ScriptApproval::InterpreterMissing;
    } else if (script.approved_sha256.empty() || !script.approved_interpreter) {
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
    script.approved_sha256 = check.content->sha256;
    script.approved_interpreter = *check.binding;
}

}  // namespace vorlinth_triggers
