#pragma once

#include "vorlinth_domain/records.hpp"

namespace vorlinth_exchange::samples {

// One vault with one host that logs in with a Windows Hello identity (which
// never leaves this computer), a recent connection and session logging on.
inline vorlinth_domain::AppData sample_sync_data() {
    using namespace vorlinth_domain;
    AppData data;
    auto vault = *Vault::create("Main");
    data.vaults.push_back(vault);
    auto hello = *Identity::password(vault.id, "hello", std::nullopt);
    hello.kind.value = IdentityKind::WindowsHello{"key"};
    data.identities.push_back(hello);
    auto host = *Host::create(vault.id, "web", "10.0.0.1", 22, "ops");
    host.identity_id = hello.id;
    host.authentication.value = HostAuthentication::StoredIdentity{hello.id};
    data.hosts.push_back(host);
    data.recent_hosts.push_back(RecentHost{});
    data.recent_hosts.back().host_id = host.id;
    data.session_log_settings.enabled = true;
    return data;
}

}  // namespace vorlinth_exchange::samples
