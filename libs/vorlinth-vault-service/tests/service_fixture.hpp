#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/records/app_data.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// A data file in a temporary folder with the service over it, and small
// records built field by field so a test states only what it is about.
namespace service_tests {

using namespace vorlinth_domain;
using namespace vorlinth_vault_service;

inline Vault make_vault(std::string name = "Personal") {
    Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = std::move(name);
    return vault;
}

inline Group make_group(const Uuid& vault_id, std::string name, std::optional<Uuid> parent_id = std::nullopt) {
    Group group;
    group.id = Uuid::new_v4();
    group.vault_id = vault_id;
    group.parent_id = parent_id;
    group.name = std::move(name);
    return group;
}

inline Host make_host(const Uuid& vault_id, std::string name, std::string address = "",
                      std::optional<Uuid> group_id = std::nullopt) {
    Host host;
    host.id = Uuid::new_v4();
    host.vault_id = vault_id;
    host.group_id = group_id;
    host.address = address.empty() ? name + ".example.net" : std::move(address);
    host.name = std::move(name);
    host.username = "deploy";
    return host;
}

inline Tag make_tag(const Uuid& vault_id, std::string name) {
    Tag tag;
    tag.id = Uuid::new_v4();
    tag.vault_id = vault_id;
    tag.name = std::move(name);
    return tag;
}

// Runs `body` in a forked child (another program, or one with its own working
// folder); the child leaves with _exit, skipping the test framework.
inline pid_t fork_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

// The child's exit code; -1 when it did not exit normally.
inline int wait_exit_code(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ServiceTest : public ::testing::Test {
protected:
    ServiceTest() : service(VaultService::open(dir / "vault.json")) {}

    // Writes the data file as it is, under the lock as any writer would.
    void store(const AppData& data) {
        auto guard = vorlinth_storage::acquire_vault_lock(service.handle());
        ASSERT_TRUE(guard.has_value());
        auto saved = vorlinth_storage::save_vault(service.handle(), data);
        ASSERT_TRUE(saved.has_value()) << saved.error().message();
    }

    AppData stored() {
        auto data = vorlinth_storage::load_vault(service.handle());
        EXPECT_TRUE(data.has_value()) << data.error().message();
        return data.value_or(AppData{});
    }

    std::string file_bytes() const { return test_support::read_file(dir / "vault.json"); }

    // One vault, stored, with its id at hand.
    AppData data_with_vault() {
        AppData data;
        data.vaults.push_back(make_vault());
        vault_id = data.vaults[0].id;
        return data;
    }

    test_support::TempDir dir{"vault-service"};  // before `service`, which is built from it
    VaultService service;
    Uuid vault_id;
};

// The kind of a failed result, or none when it succeeded.
template <typename T>
std::optional<VaultError::Kind> kind_of(const VaultResult<T>& result) {
    if (result) {
        return std::nullopt;
    }
    return result.error().kind();
}

// The entity of a `Storage` `NotFound` error, or "" for anything else.
inline std::string_view not_found_entity(const VaultError& error) {
    if (const StorageError* storage = error.storage()) {
        if (const auto* missing = std::get_if<StorageError::NotFound>(&storage->value())) {
            return missing->entity;
        }
    }
    return "";
}

}  // namespace service_tests
