#include <algorithm>

#include "vorlinth_cloud/call_context.hpp"

namespace vorlinth_cloud {
namespace {

// The loop both authorised GETs share: the flag and the deadline before
// each attempt, 429 and 503 retried after waits of 0.5, 1, 2, 4 and 8 s.
std::expected<std::string, CloudError> authorized_get(const CloudCallContext& context, std::string_view url,
                                                      const Headers& headers,
                                                      CloudError (*read_failure)(std::uint16_t, std::string_view)) {
    int retries = 0;
    std::chrono::milliseconds wait = kFirstThrottleWait;
    while (true) {
        if (context.cancel->load()) return std::unexpected(CloudError::Cancelled{});
        if (context.now() >= context.deadline) return std::unexpected(CloudError::TimedOut{});
        auto reply = provider_get(*context.client, url, headers);
        if (!reply) return std::unexpected(reply.error());
        if ((reply->status == 429 || reply->status == 503) && retries < kMaxThrottleRetries) {
            context.sleep(wait);
            ++retries;
            wait = std::min(wait * 2, kLongestThrottleWait);
            continue;
        }
        if (reply->status == 200) return std::move(reply->body);
        return std::unexpected(read_failure(reply->status, reply->body));
    }
}

std::string bearer_value(std::string_view token) {
    std::string value = "Bearer ";
    value += token;
    return value;
}

}  // namespace

std::expected<std::string, CloudError> digitalocean_get(const CloudCallContext& context, std::string_view url) {
    const Headers headers{{"authorization", bearer_value(context.token)}, {"accept", "application/json"}};
    return authorized_get(context, url, headers, &read_digitalocean_failure);
}

std::expected<std::string, CloudError> azure_arm_get(const CloudCallContext& context, std::string_view url) {
    const Headers headers{{"authorization", bearer_value(context.token)}};
    return authorized_get(context, url, headers, &read_azure_failure);
}

std::expected<void, CloudError> check_azure_subscription(const CloudCallContext& context) {
    if (!is_valid_cloud_identifier(context.subscription))
        return std::unexpected(CloudError::Configuration{"subscription"});
    const std::string url = context.endpoints.azure_resource_manager + "/subscriptions/" + context.subscription +
                            "?api-version=2022-12-01";
    auto body = azure_arm_get(context, url);
    if (!body) return std::unexpected(body.error());
    return {};
}

bool is_valid_cloud_identifier(std::string_view text) {
    if (text.empty() || text.size() > 128) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

}  // namespace vorlinth_cloud
