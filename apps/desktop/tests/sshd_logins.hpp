#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop::testing {

// A stored identity named `name` of the ed25519 key file `key` (no
// passphrase, its public half beside it as "<key>.pub"), as the library
// makes one from a key file.
vorlinth_domain::HostAuthentication key_file_authentication(const std::filesystem::path& key, std::string name,
                                                            const vorlinth_vault_service::VaultService& service);

// A stored identity of the sshd's authorized user key, as the library
// makes one from a key file: hosts that use it log in without a prompt.
vorlinth_domain::HostAuthentication sshd_user_key_authentication(const test_support::SshdServer& sshd,
                                                                 const vorlinth_vault_service::VaultService& service);

// How many connections the server has logged so far.
inline std::size_t sshd_connections_logged(const test_support::SshdServer& sshd) {
    const std::string log = sshd.log();
    std::size_t count = 0;
    for (auto at = log.find("Connection from"); at != std::string::npos; at = log.find("Connection from", at + 1))
        ++count;
    return count;
}

}  // namespace vorlinth_desktop::testing
