#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <string_view>

#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/endpoints.hpp"
#include "vorlinth_cloud/provider_client.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_cloud {

// An access token by the OAuth 2.0 client-credentials grant: one form POST
// to "{authority}/{tenant}/oauth2/v2.0/token", no retry. A tenant id that
// fails the identifier check gives Configuration("tenant") and sends nothing.
std::expected<vorlinth_secrets::SecretBuffer, CloudError> fetch_client_credentials_token(
    ProviderClient& client, const CloudEndpoints& endpoints, std::string_view tenant_id, std::string_view client_id,
    std::string_view client_secret);

// How long a command-line tool may run and how much of each output is read.
struct CliLimits {
    std::chrono::milliseconds time_limit = std::chrono::seconds(60);
    std::size_t max_output_bytes = 1024 * 1024;
};

// The signed-in user's token from "az account get-access-token --resource
// {resource manager}/ --output json". `az` is started by argv from the
// executable search path (no shell) in a session of its own with empty
// standard input; it is ended with its process group at the time limit
// (TimedOut) or once `cancel` is set (Cancelled). A program that cannot be
// started gives Configuration("az-cli-missing").
std::expected<vorlinth_secrets::SecretBuffer, CloudError> fetch_azure_cli_token(const CloudEndpoints& endpoints,
                                                                                const std::atomic<bool>& cancel,
                                                                                CliLimits limits = {});

// The reading of a finished `az` run, apart from starting it: exit code 0
// reads the output's "accessToken", any other code judges the error output.
std::expected<vorlinth_secrets::SecretBuffer, CloudError> judge_azure_cli_run(int exit_code, std::string_view out,
                                                                              std::string_view err);

// Reads a token endpoint's reply of the given status.
std::expected<vorlinth_secrets::SecretBuffer, CloudError> judge_token_reply(std::uint16_t status,
                                                                            std::string_view body);

}  // namespace vorlinth_cloud
