#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "test_support/process.hpp"
#include "test_support/sshd.hpp"
#include "vorlinth_domain/records/host_records.hpp"
#include "vorlinth_domain/records/vault_records.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_desktop::testing {

// A stored identity of the sshd's authorized user key, as the library
// makes one from a key file: hosts that use it log in without a prompt.
inline vorlinth_domain::HostAuthentication sshd_user_key_authentication(
    const test_support::SshdServer& sshd, const vorlinth_vault_service::VaultService& service) {
    const auto public_path = sshd.user_key_path().string() + ".pub";
    const std::string public_key = test_support::read_file(public_path);
    const auto listed = test_support::run_process({"ssh-keygen", "-lf", public_path});
    const auto start = listed.out.find(' ') + 1;
    const std::string fingerprint = listed.out.substr(start, listed.out.find(' ', start) - start);
    auto metadata = vorlinth_domain::SshKeyMetadata::create(
        "ssh-ed25519", fingerprint, public_key.substr(0, public_key.find_last_not_of("\r\n") + 1), false, false);
    EXPECT_TRUE(metadata);
    auto identity = service.create_private_key_identity("user key", std::nullopt, sshd.user_key_path().string(),
                                                        metadata.value_or(vorlinth_domain::SshKeyMetadata{}));
    EXPECT_TRUE(identity);
    return {vorlinth_domain::HostAuthentication::StoredIdentity{identity ? identity->id : vorlinth_domain::Uuid{}}};
}

// How many connections the server has logged so far.
inline std::size_t sshd_connections_logged(const test_support::SshdServer& sshd) {
    const std::string log = sshd.log();
    std::size_t count = 0;
    for (auto at = log.find("Connection from"); at != std::string::npos; at = log.find("Connection from", at + 1))
        ++count;
    return count;
}

}  // namespace vorlinth_desktop::testing
