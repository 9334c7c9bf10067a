#include <utility>

#include "service_support.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_vault_service/field_checks.hpp"
#include "vorlinth_vault_service/host_resolution.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_vault_service {
using namespace vorlinth_domain;

namespace {

namespace support = service_support;

// Loads under the lock, finds the host, lets `change` set its fields and
// stores it.
template <typename Change>
VaultResult<Host> change_host(const vorlinth_storage::VaultHandle& handle, std::string_view reference, Change change) {
    const auto lock = VL_TRY(support::lock(handle));
    auto data = VL_TRY(support::load_borrowed(handle));
    Host host = VL_TRY(support::find_host_ref(data, reference));
    VL_TRY_VOID(change(host));
    VL_TRY_VOID(support::save_change(handle, std::move(data), vorlinth_storage::changes::update_host, host));
    return host;
}

}  // namespace

VaultResult<Host> VaultService::set_host_startup(std::string_view reference, std::optional<WorkspaceStartup> startup,
                                                 bool inherit) const {
    if (startup) {
        VL_TRY_VOID(support::checked(validate_workspace_startup(*startup)));
    }
    return change_host(handle_, reference, [&](Host& host) -> VaultResult<void> {
        host.startup = std::move(startup);
        host.inherit_startup = inherit && host.group_id.has_value();
        return {};
    });
}

VaultResult<Host> VaultService::set_host_sftp_start_path(std::string_view reference, std::optional<std::string> path,
                                                         bool inherit) const {
    return change_host(handle_, reference, [&](Host& host) -> VaultResult<void> {
        host.sftp_start_path = VL_TRY(support::checked(normalize_sftp_start_path(std::move(path))));
        host.inherit_sftp_start_path = inherit && host.group_id.has_value();
        return {};
    });
}

}  // namespace vorlinth_vault_service
