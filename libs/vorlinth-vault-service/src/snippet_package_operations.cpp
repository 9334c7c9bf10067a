/*
 * Lists, creates, renames and deletes the packages that group snippets. Each change edits a loaded
 * AppData and saves it as a whole, and any error before the save leaves the stored vault without
 * that edit. Deleting a package also changes the snippets that point to it, within the same save.
 * Listing takes no lock.
 */
#include <algorithm>
#include <utility>

#include "service_support.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// Every change holds the vault lock from its load to its save, so the name
// check and the write see the same packages.
namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

// Works like the snippet name check: one vault, ASCII case and outer white space ignored, so
// "Tools " clashes with "tools". `leave_out` lets a renamed package match its own present name.
bool vault_has_package_named(const AppData& data, const Uuid& vault_id, std::string_view name, const Uuid* leave_out) {
    const std::string_view trimmed = trim_ws(name);
    return std::any_of(data.snippet_packages.begin(), data.snippet_packages.end(), [&](const SnippetPackage& package) {
        return package.vault_id == vault_id && (leave_out == nullptr || package.id != *leave_out) &&
               ascii_iequal(package.name, trimmed);
    });
}

// The result points into `data.snippet_packages`. Adding or erasing packages, or moving `data`,
// ends its use. The first match in stored order wins.
VaultResult<SnippetPackage*> find_package(AppData& data, std::string_view reference) {
    // The reference is read as an id once, before the loop, and the outcome is reused for each
    // package.
    const auto id = service_support::reference_id(reference);
    for (SnippetPackage& package : data.snippet_packages)
        if (service_support::reference_matches(id, reference, package.id, package.name)) return &package;
    return std::unexpected(service_support::not_found("snippet package"));
}

}  // namespace

// The loaded data is this call's own, so packages are moved out of it and the list left behind is
// not used again.
VaultResult<std::vector<SnippetPackage>> VaultService::list_snippet_packages() const {
    AppData data = VL_TRY(service_support::load(handle_));
    std::vector<std::pair<std::string, SnippetPackage>> keyed;
    keyed.reserve(data.snippet_packages.size());
    for (SnippetPackage& package : data.snippet_packages)
        keyed.emplace_back(unicode_lower(package.name), std::move(package));
    // Sorted by lower-case name; equal names keep their stored order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SnippetPackage> packages;
    packages.reserve(keyed.size());
    for (auto& entry : keyed)
        packages.push_back(std::move(entry.second));
    return packages;
}

VaultResult<SnippetPackage> VaultService::create_snippet_package(std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    const Vault vault = VL_TRY(service_support::ensure_default_vault(handle_, data));
    VL_TRY_VOID(service_support::require_vault(data, vault.id));
    if (vault_has_package_named(data, vault.id, name, nullptr))
        return std::unexpected(VaultError::duplicate_snippet_package(std::move(name)));
    // Reached only after the duplicate check, so a taken name is reported as such before the
    // package's own rules are applied.
    SnippetPackage package = VL_TRY(SnippetPackage::create(vault.id, std::move(name)));
    // A copy goes into the list, because `package` is returned after the save.
    data.snippet_packages.push_back(package);
    VL_TRY_VOID(vorlinth_storage::save_vault(handle_, std::move(data)));
    return package;
}

VaultResult<SnippetPackage> VaultService::rename_snippet_package(std::string_view reference, std::string name) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    SnippetPackage* package = VL_TRY(find_package(data, reference));
    if (vault_has_package_named(data, package->vault_id, name, &package->id))
        return std::unexpected(VaultError::duplicate_snippet_package(std::move(name)));
    // Built only to run the naming rules. Just its name is taken over, so the stored package keeps
    // its id and its snippets stay attached.
    const SnippetPackage checked = VL_TRY(SnippetPackage::create(package->vault_id, std::move(name)));
    package->name = checked.name;
    // Copied before the save, since `package` points into the data that is moved away.
    const SnippetPackage renamed = *package;
    VL_TRY_VOID(vorlinth_storage::save_vault(handle_, std::move(data)));
    return renamed;
}

VaultResult<void> VaultService::delete_snippet_package(std::string_view reference) const {
    const auto lock = VL_TRY(service_support::lock(handle_));
    AppData data = VL_TRY(service_support::load(handle_));
    // The id is copied out because the erase below shifts the list under the pointer that
    // find_package returned.
    const Uuid id = VL_TRY(find_package(data, reference))->id;
    std::erase_if(data.snippet_packages, [&](const SnippetPackage& package) { return package.id == id; });
    // Snippets of the deleted package are kept and become unpackaged. Doing this before the one
    // save means no stored snippet is left naming the removed package.
    for (Snippet& snippet : data.snippets)
        if (snippet.package_id == id) snippet.package_id.reset();
    VL_TRY_VOID(vorlinth_storage::save_vault(handle_, std::move(data)));
    return {};
}

}  // namespace vorlinth_vault_service
