#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/vault_store.hpp"

// Small data sets built field by field, and data files written from them in
// any schema version.
namespace storage_tests {

using vorlinth_domain::AppData;
using vorlinth_domain::Uuid;

inline vorlinth_domain::Vault make_vault(std::string name = "Personal") {
    vorlinth_domain::Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = std::move(name);
    return vault;
}

inline vorlinth_domain::Host make_host(const Uuid& vault_id, std::string name) {
    vorlinth_domain::Host host;
    host.id = Uuid::new_v4();
    host.vault_id = vault_id;
    host.address = name + ".example.net";
    host.name = std::move(name);
    host.username = "deploy";
    return host;
}

inline vorlinth_domain::Group make_group(const Uuid& vault_id, std::string name) {
    vorlinth_domain::Group group;
    group.id = Uuid::new_v4();
    group.vault_id = vault_id;
    group.name = std::move(name);
    return group;
}

inline vorlinth_domain::Identity make_identity(const Uuid& vault_id, std::string name) {
    vorlinth_domain::Identity identity;
    identity.id = Uuid::new_v4();
    identity.vault_id = vault_id;
    identity.name = std::move(name);
    return identity;
}

// One personal vault holding `hosts` hosts named h0, h1, ...
inline AppData data_with_hosts(int hosts) {
    AppData data;
    data.vaults.push_back(make_vault());
    for (int i = 0; i < hosts; ++i)
        data.hosts.push_back(make_host(data.vaults[0].id, "h" + std::to_string(i)));
    return data;
}

// One host and `logs` session logs of 1 MiB each: a data set whose saves
// take a while, for tests that kill them.
inline AppData data_with_session_logs(int logs) {
    AppData data = data_with_hosts(1);
    for (int i = 0; i < logs; ++i) {
        vorlinth_domain::SessionLog log;
        log.id = Uuid::new_v4();
        log.vault_id = data.vaults[0].id;
        log.host_id = data.hosts[0].id;
        log.host_name = "h0";
        log.content = std::string(1024 * 1024, static_cast<char>('a' + i));
        data.session_logs.push_back(log);
    }
    return data;
}

// The data file's bytes with `schema_version` set to `version`.
inline std::string vault_bytes(const AppData& data, std::uint32_t version = 25) {
    auto bytes = vorlinth_storage::to_pretty_json(data);
    EXPECT_TRUE(bytes.has_value());
    const std::string current = "\"schema_version\": " + std::to_string(data.schema_version);
    const auto at = bytes->find(current);
    EXPECT_NE(at, std::string::npos);
    bytes->replace(at, current.size(), "\"schema_version\": " + std::to_string(version));
    return *bytes;
}

inline void write_vault(const std::filesystem::path& path, const AppData& data, std::uint32_t version = 25) {
    test_support::write_file(path, vault_bytes(data, version));
}

}  // namespace storage_tests
