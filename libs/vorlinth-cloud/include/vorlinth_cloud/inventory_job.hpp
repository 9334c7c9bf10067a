#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vorlinth_cloud/access_tokens.hpp"
#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/connection.hpp"
#include "vorlinth_cloud/endpoints.hpp"
#include "vorlinth_cloud/inventory.hpp"
#include "vorlinth_cloud/provider_client.hpp"
#include "vorlinth_secrets/secret_buffer.hpp"

namespace vorlinth_cloud {

// The settings a run builds its client and contexts from, and the waits and
// clocks, which tests replace so that nothing sleeps for real.
struct CloudJobEnvironment {
    CloudEndpoints endpoints;
    ProviderClientOptions client;
    // The EC2 endpoint domain after "ec2.{region}.".
    std::string ec2_endpoint_domain = "amazonaws.com";
    CliLimits cli;
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds wait) {
        std::this_thread::sleep_for(wait);
    };
    std::function<std::chrono::steady_clock::time_point()> now = [] { return std::chrono::steady_clock::now(); };
    std::function<std::chrono::system_clock::time_point()> wall_clock = [] {
        return std::chrono::system_clock::now();
    };
};

// What the page gives one run, taken from a connection and the credential
// store.
struct CloudJobRequest {
    std::vector<std::string> regions;
    std::string subscription;
    // The secret of the kinds keys, token and service principal; absent runs
    // send an empty one, which the provider refuses.
    std::optional<vorlinth_secrets::SecretBuffer> secret;
    Credential credential;
    // Set by the page to ask the run to stop at its next request.
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
    bool all_regions = false;
    // A connection test: the account, subscription or DescribeRegions only.
    bool test_only = false;
    CloudProvider provider = CloudProvider::Aws;
    CloudJobEnvironment environment;
};

using CloudJobResult = std::expected<CloudInventory, CloudError>;
// Delivers the run's one result; false when nobody takes it any more.
using CloudJobSender = std::move_only_function<bool(CloudJobResult)>;

// Starting requests stops this long after the deadline is set (for Azure,
// after the token has come).
inline constexpr std::chrono::seconds kCloudJobBudget{60};

// The run by provider, its result sent exactly once through `send` (a gone
// receiver is ignored). Blocks until the last request has ended; nothing is
// kept after it.
void run_cloud_inventory(CloudJobRequest request, CloudJobSender send);

// The run's result without the channel.
CloudJobResult cloud_inventory_result(const CloudJobRequest& request);

}  // namespace vorlinth_cloud
