/*
 * Lists, finds, creates, updates and deletes snippets. Create and update first build a trial
 * snippet from the input alone, then take the lock, load the data, check name and package against
 * it, build the final snippet and save it through a change function. The lock is held until the
 * save is done, so those checks still apply to what is written. Listing and finding take no lock
 * and return copies taken from the shared data.
 */
#include <algorithm>
#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// Every rule of a snippet runs before the data file is read. Without
// declared variables they come from the script, so an update never carries
// stale kinds, labels or defaults over from the earlier version; declared
// ones must match the script's placeholders.
VaultResult<std::vector<SnippetVariable>> trial_build(const std::string& name, const std::string& description,
                                                      const std::string& script, const std::optional<Uuid>& package,
                                                      std::optional<std::vector<SnippetVariable>> variables) {
    // The empty Uuid stands in for a vault that is not known yet. The trial snippet is dropped
    // afterwards and only its variables are kept, for the final Snippet::create call.
    Snippet trial =
        VL_TRY(variables ? Snippet::create(Uuid{}, name, description, script, package, std::move(*variables))
                         : Snippet::with_placeholder_variables(Uuid{}, name, description, script, package));
    return std::move(trial.variables);
}

// Names are compared within one vault, ignoring ASCII case and the white space around the new
// name, so " Deploy " clashes with "deploy". `leave_out` is the snippet being updated, which may
// keep its own name; it is null on create.
bool vault_has_snippet_named(const AppData& data, const Uuid& vault_id, std::string_view name, const Uuid* leave_out) {
    const std::string_view trimmed = trim_ws(name);
    return std::any_of(data.snippets.begin(), data.snippets.end(), [&](const Snippet& snippet) {
        return snippet.vault_id == vault_id && (leave_out == nullptr || snippet.id != *leave_out) &&
               ascii_iequal(snippet.name, trimmed);
    });
}

// The package is named by its id, so it is looked up by id alone: a package
// whose name happens to be that id's text can never stand in for it.
VaultResult<void> check_snippet_package(const AppData& data, const std::optional<Uuid>& package, const Uuid& vault_id) {
    // A snippet need not belong to a package, so none given passes.
    if (!package) {
        return {};
    }
    const SnippetPackage* found = service_support::find_by_id(data.snippet_packages, *package);
    if (found == nullptr) {
        return std::unexpected(service_support::not_found("snippet package"));
    }
    // A package that exists but belongs to another vault gets its own error, so a snippet and its
    // package always share a vault when this check passes.
    if (found->vault_id != vault_id) {
        return std::unexpected(VaultError(VaultError::Kind::CrossVaultSnippetPackage));
    }
    return {};
}

// Returns a copy, so the result stays usable after `data` is moved into a save or released.
VaultResult<Snippet> find_snippet_ref(const AppData& data, std::string_view reference) {
    const Snippet* snippet = service_support::find_by_reference(data.snippets, reference);
    if (snippet == nullptr) {
        return std::unexpected(service_support::not_found("snippet"));
    }
    return *snippet;
}

}  // namespace

VaultResult<std::vector<Snippet>> VaultService::list_snippets(std::optional<Uuid> package) const {
    // Read where the handle keeps it: a copy of the data set copies every host.
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    // Each lower-case name is worked out once and kept beside its snippet, instead of again at
    // every comparison of the sort.
    std::vector<std::pair<std::string, Snippet>> keyed;
    for (const Snippet& snippet : loaded->snippets) {
        // Without a package the full list is returned. With one, snippets that have no package are
        // left out, because an empty package_id never equals a given id.
        if (!package || snippet.package_id == package) {
            keyed.emplace_back(unicode_lower(snippet.name), snippet);
        }
    }
    // Names that are equal once lowered keep their stored order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Snippet> snippets;
    snippets.reserve(keyed.size());
    for (auto& entry : keyed) {
        snippets.push_back(std::move(entry.second));
    }
    return snippets;
}

VaultResult<Snippet> VaultService::find_snippet_by_reference(std::string_view reference) const {
    // The shared data is held until the return, while the snippet is copied out of it.
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    return find_snippet_ref(data, reference);
}

VaultResult<SnippetPackage> VaultService::find_snippet_package_by_reference(std::string_view reference) const {
    const auto loaded = VL_TRY(service_support::load_shared(handle_));
    const AppData& data = *loaded;
    const SnippetPackage* package = service_support::find_by_reference(data.snippet_packages, reference);
    if (package == nullptr) {
        return std::unexpected(service_support::not_found("snippet package"));
    }
    return *package;
}

VaultResult<Snippet> VaultService::create_snippet(std::string name, std::string description, std::string script,
                                                  std::optional<Uuid> package,
                                                  std::optional<std::vector<SnippetVariable>> declared) const {
    // Runs before the lock, so invalid input fails without keeping other programs waiting. The
    // texts are passed by reference because they are needed again below; `declared` is used up
    // here.
    std::vector<SnippetVariable> variables =
        VL_TRY(trial_build(name, description, script, package, std::move(declared)));
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    // The vault comes first because both the name check and the package check need its id.
    const Vault vault = VL_TRY(service_support::ensure_default_vault(handle_, data));
    VL_TRY_VOID(service_support::require_vault(data, vault.id));
    // `name` is moved only on this failing path, so it is still whole for Snippet::create below.
    if (vault_has_snippet_named(data, vault.id, name, nullptr)) {
        return std::unexpected(VaultError::duplicate_snippet(std::move(name)));
    }
    VL_TRY_VOID(check_snippet_package(data, package, vault.id));
    // The rules run a second time, now with the real vault id and the variables that the trial
    // settled.
    Snippet snippet = VL_TRY(Snippet::create(vault.id, std::move(name), std::move(description), std::move(script),
                                             package, std::move(variables)));
    VL_TRY_VOID(
        service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::insert_snippet, snippet));
    return snippet;
}

VaultResult<Snippet> VaultService::update_snippet(std::string_view reference, std::string name, std::string description,
                                                  std::string script, std::optional<Uuid> package,
                                                  std::optional<std::vector<SnippetVariable>> declared) const {
    // Variables come from the new input alone. When none are declared, they are derived from the
    // new script and not taken from the stored snippet.
    std::vector<SnippetVariable> variables =
        VL_TRY(trial_build(name, description, script, package, std::move(declared)));
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    // A copy, so its id and vault id stay readable whatever happens to `data`. The reference is
    // resolved under the lock, against the same data that is saved.
    const Snippet current = VL_TRY(find_snippet_ref(data, reference));
    // Leaving out the snippet's own id lets "deploy" be renamed to "Deploy"; without that it would
    // clash with itself.
    if (vault_has_snippet_named(data, current.vault_id, name, &current.id)) {
        return std::unexpected(VaultError::duplicate_snippet(std::move(name)));
    }
    // The package given replaces the stored one, so passing none takes the snippet out of its
    // package. The snippet stays in its current vault, and the package must be from there.
    VL_TRY_VOID(check_snippet_package(data, package, current.vault_id));
    Snippet snippet = VL_TRY(Snippet::create(current.vault_id, std::move(name), std::move(description),
                                             std::move(script), package, std::move(variables)));
    // Snippet::create is not given an id, so the stored one is put back. Without this the save
    // would not be about the snippet that was looked up.
    snippet.id = current.id;
    VL_TRY_VOID(
        service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::update_snippet, snippet));
    return snippet;
}

VaultResult<void> VaultService::delete_snippet(std::string_view reference) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    // The reference may be a name or an id; it is resolved here and the delete then works by id
    // alone.
    const Snippet snippet = VL_TRY(find_snippet_ref(data, reference));
    return service_support::save_change(handle_, std::move(data), vorlinth_storage::changes::delete_snippet,
                                        snippet.id);
}

}  // namespace vorlinth_vault_service
