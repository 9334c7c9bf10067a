#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <expected>
#include <filesystem>
#include <vector>

#include "run/command_error.hpp"
#include "run/prompt_sequences.hpp"
#include "vorlinth_secrets/secret_store.hpp"
#include "vorlinth_ssh/chain/ssh_session.hpp"
#include "vorlinth_ssh/connect_options.hpp"
#include "vorlinth_ssh/runtime.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

namespace vorlinth_cli {

// One attempt to reach a stored host, as every SSH command makes it.
struct ConnectionRequest {
    const vorlinth_vault_service::VaultService& vault;
    vorlinth_secrets::SecretStore& secrets;
    // The host with its inherited settings (and its identity's user name).
    vorlinth_domain::Host host;
    // A copy for this attempt alone.
    vorlinth_ssh::LoginMethod authentication;
    std::filesystem::path known_hosts;
    std::chrono::seconds timeout{15};
    bool accept_new_host_key = false;
};

// The hops in order: each jump host logging in by its saved settings, then
// the destination with the request's login, each with its proxy password.
// Every credential is found (or asked for) before anything is connected, so
// a missing one fails without network traffic.
std::expected<std::vector<vorlinth_ssh::SshConnectOptions>, CommandError> connect_targets(
    const ConnectionRequest& request, const HiddenPrompt& ask = ask_hidden);

// Connects and logs in hop by hop, judging every host key against the
// known_hosts file: unknown keys fail unless the request accepts new ones
// (changed keys fail always). Never asks about a key, prints or retries.
asio::awaitable<std::expected<vorlinth_ssh::SshSession, CommandError>> connect_to_host(vorlinth_ssh::Runtime& runtime,
                                                                                       ConnectionRequest request);

}  // namespace vorlinth_cli
