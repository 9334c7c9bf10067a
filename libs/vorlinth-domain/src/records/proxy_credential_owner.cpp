/*
 * Builds an account string from the owner's kind and hyphenated id.
 */
#include "vorlinth_domain/records/host_records.hpp"

namespace vorlinth_domain {

std::string ProxyCredentialOwner::credential_account() const {
    if (const auto* host = std::get_if<HostOwner>(&value))
        return "host/" + host->host_id.hyphenated() + "/proxy/password";
    // Throws std::bad_variant_access when `value` holds neither owner.
    return "group/" + std::get<GroupOwner>(value).group_id.hyphenated() + "/proxy/password";
}

}  // namespace vorlinth_domain
