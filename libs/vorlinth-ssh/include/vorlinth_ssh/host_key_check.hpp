#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "vorlinth_ssh/public_key.hpp"
#include "vorlinth_ssh/ssh_error.hpp"

namespace vorlinth_ssh {

// What an unknown or changed host key leads to.
enum class HostKeyPolicy : std::uint8_t {
    Strict = 0,     // unknown: UnknownHostKey; changed: HostKeyRejected
    AcceptNew = 1,  // unknown: recorded once per connection attempt; changed: HostKeyRejected
    Confirm = 2,    // unknown or changed: HostKeyConfirmationRequired for the user to decide
};

// The one-time permission to record a new key, shared by all hops of one
// connection attempt.
using AcceptOnceFlag = std::shared_ptr<std::atomic<bool>>;

// A set flag for AcceptNew, nothing for the other policies.
AcceptOnceFlag new_accept_once_flag(HostKeyPolicy policy);

// Where and how one hop's server key is judged.
struct HostKeyCheckContext {
    std::string host;
    std::uint16_t port = 22;
    std::filesystem::path known_hosts_path;
    HostKeyPolicy policy = HostKeyPolicy::Strict;
    AcceptOnceFlag accept_new_key_once;
};

// How an accepted key was accepted. A program that tells the user about a
// newly recorded key (such as "Accepted new host key: ...") does so itself.
enum class HostKeyAcceptance { Known, AcceptedNew };

// Judges the key a server presented, under the known_hosts file lock.
// A key listed under "@revoked" is rejected whatever the policy. Under Strict
// and AcceptNew a key of an algorithm not on record for a host that has other
// keys on record counts as changed.
std::expected<HostKeyAcceptance, SshError> check_server_key(const HostKeyCheckContext& context, const PublicKey& key);

// Records the key of a challenge the user accepted: requires that the keys
// on record for its host and port still have exactly the challenge's
// `replaces` fingerprints, removes those lines and appends the key.
std::expected<void, SshError> confirm_host_key(const HostKeyChallenge& challenge);

}  // namespace vorlinth_ssh
