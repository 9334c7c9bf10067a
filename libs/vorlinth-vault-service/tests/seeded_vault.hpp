/*
 * Gives tests a real data file in a temporary folder, the service opened on it, and builders for
 * the records to put there. A test fills an AppData, writes it with seed, acts through service()
 * and then checks the outcome with load, or with bytes when nothing should have changed. Seeding
 * and loading go straight to the storage functions through the service's handle, so they do not
 * pass through the operations under test.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "test_support/temp_dir.hpp"
#include "vorlinth_domain/records.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// A data file in a temporary folder, seeded with records built field by
// field, and the service that works on it.
namespace seeded_vault {

using vorlinth_domain::AppData;
using vorlinth_domain::Uuid;

class SeededVault {
public:
    SeededVault() : service_(vorlinth_vault_service::VaultService::open(dir_ / "vault.json")) {}

    const vorlinth_vault_service::VaultService& service() const { return service_; }
    std::filesystem::path data_path() const { return dir_ / "vault.json"; }
    std::filesystem::path backup_path() const { return dir_ / "vault.json.bak"; }

    void seed(const AppData& data) const {
        const auto saved = vorlinth_storage::save_vault(service_.handle(), data);
        // A fatal assertion leaves only this function: the calling test carries on after a failed
        // save.
        ASSERT_TRUE(saved.has_value()) << saved.error().message();
    }

    AppData load() const {
        auto data = vorlinth_storage::load_vault(service_.handle());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failure the caller gets an empty AppData.
        EXPECT_TRUE(data.has_value()) << data.error().message();
        return data ? std::move(*data) : AppData{};
    }

    // The file's bytes, to show that a refused change wrote nothing.
    std::string bytes() const {
        return std::filesystem::exists(data_path()) ? test_support::read_file(data_path()) : std::string{};
    }

private:
    // Must stay declared before service_, whose initialiser builds its path from dir_. Members are
    // destroyed in reverse, so the folder also outlives the service.
    test_support::TempDir dir_;
    vorlinth_vault_service::VaultService service_;
};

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
    host.address = "10.0.0.1";
    host.name = std::move(name);
    host.username = "deploy";
    return host;
}

inline vorlinth_domain::Group make_group(const Uuid& vault_id, std::string name,
                                         std::optional<Uuid> parent = std::nullopt) {
    vorlinth_domain::Group group;
    group.id = Uuid::new_v4();
    group.vault_id = vault_id;
    group.parent_id = parent;
    group.name = std::move(name);
    return group;
}

inline vorlinth_domain::Tag make_tag(const Uuid& vault_id, std::string name) {
    // Filled by position, so this depends on Tag declaring id, vault_id and name in that order.
    return {Uuid::new_v4(), vault_id, std::move(name)};
}

inline vorlinth_domain::Identity make_identity(const Uuid& vault_id, std::string name) {
    vorlinth_domain::Identity identity;
    identity.id = Uuid::new_v4();
    identity.vault_id = vault_id;
    identity.name = std::move(name);
    return identity;
}

// An id's text with upper-case digits, in the four accepted forms.
inline std::vector<std::string> uuid_forms(const Uuid& id) {
    // Upper-casing reaches the hyphenated and braced forms; the simple and urn forms keep the case
    // the id gives them.
    std::string hyphenated = id.hyphenated();
    for (char& c : hyphenated)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string simple = id.simple();
    return {simple, hyphenated, "{" + hyphenated + "}", "urn:uuid:" + id.hyphenated()};
}

inline vorlinth_storage::StorageError::Kind storage_kind(const vorlinth_vault_service::VaultError& error) {
    EXPECT_NE(error.storage(), nullptr) << error.debug();
    // An error with no storage part fails the test here, and Io is then returned only to avoid
    // reading through null.
    return error.storage() ? error.storage()->kind() : vorlinth_storage::StorageError::Kind::Io;
}

}  // namespace seeded_vault
