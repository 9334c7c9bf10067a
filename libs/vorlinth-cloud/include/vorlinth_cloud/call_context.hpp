#pragma once

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/endpoints.hpp"
#include "vorlinth_cloud/provider_client.hpp"

namespace vorlinth_cloud {

// What the authorised requests of one inventory run share. The client, the
// token and the cancellation flag belong to the job and outlive the context.
struct CloudCallContext {
    using Clock = std::chrono::steady_clock;

    CloudCallContext(ProviderClient& client, std::string_view token, const std::atomic<bool>& cancel,
                     Clock::time_point deadline)
        : client(&client), token(token), cancel(&cancel), deadline(deadline) {}

    // Azure only: the subscription id.
    std::string subscription;
    ProviderClient* client;
    // The bearer token, borrowed from the job.
    std::string_view token;
    // Set by whoever cancels the run; only read here.
    const std::atomic<bool>* cancel;
    // No attempt starts at or after this moment.
    Clock::time_point deadline;
    CloudEndpoints endpoints;
    // The wait between two attempts and the clock the deadline is read from;
    // tests put in their own so that no test sleeps for real.
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds wait) {
        std::this_thread::sleep_for(wait);
    };
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
};

// The most retries of a throttled request, and the first and the longest wait.
inline constexpr int kMaxThrottleRetries = 5;
inline constexpr std::chrono::milliseconds kFirstThrottleWait{500};
inline constexpr std::chrono::milliseconds kLongestThrottleWait{8000};

// GET with "authorization: Bearer {token}" and "accept: application/json",
// retrying 429 and 503; the body of a 200 reply, else the failed reply read
// the DigitalOcean way.
std::expected<std::string, CloudError> digitalocean_get(const CloudCallContext& context, std::string_view url);

// GET with "authorization: Bearer {token}", retrying 429 and 503; the body of
// a 200 reply, else the failed reply read the Azure way.
std::expected<std::string, CloudError> azure_arm_get(const CloudCallContext& context, std::string_view url);

// Judges a failed DigitalOcean reply ({"id", "message"}).
CloudError read_digitalocean_failure(std::uint16_t status, std::string_view body);
// Judges a failed Azure reply ({"error": {"code", "message"}}).
CloudError read_azure_failure(std::uint16_t status, std::string_view body);

// The first 300 characters of a provider's message.
inline constexpr std::size_t kMaxProviderMessageChars = 300;

// Reads the context's subscription; success when it answers 200. A
// subscription id that fails the identifier check sends nothing.
std::expected<void, CloudError> check_azure_subscription(const CloudCallContext& context);

// 1 to 128 characters, each an ASCII letter or digit, "-" or ".".
bool is_valid_cloud_identifier(std::string_view text);

}  // namespace vorlinth_cloud
