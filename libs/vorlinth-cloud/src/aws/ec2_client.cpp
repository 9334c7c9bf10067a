#include <ctime>

#include "vorlinth_cloud/aws/ec2.hpp"

namespace vorlinth_cloud::aws {

bool is_valid_aws_region(std::string_view region) {
    if (region.empty() || region.size() > 64) return false;
    for (char c : region)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

std::string ec2_endpoint_host(std::string_view region, std::string_view endpoint_domain) {
    std::string host = "ec2.";
    host += region;
    host += '.';
    host += endpoint_domain;
    return host;
}

std::string aws_request_time(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, n);
}

std::expected<std::string, CloudError> ec2_request(const Ec2RequestContext& context, std::string_view region,
                                                   const Pairs& query) {
    if (!is_valid_aws_region(region)) return std::unexpected(CloudError::Configuration{std::string(region)});
    if (context.cancel->load()) return std::unexpected(CloudError::Cancelled{});
    const std::string host = ec2_endpoint_host(region, context.endpoint_domain);
    const std::string url = "https://" + host + "/?" + canonical_query_string(query);
    const AwsCredentials& credentials = *context.credentials;
    int attempts = 0;
    std::chrono::milliseconds base{500};
    while (true) {
        if (context.now() >= context.deadline) return std::unexpected(CloudError::TimedOut{});
        SigningInput input;
        input.host = host;
        input.region = std::string(region);
        input.service = "ec2";
        input.query = query;
        input.request_time = aws_request_time(context.wall_clock());
        if (credentials.session_token)
            input.extra_headers.emplace_back("x-amz-security-token", std::string(credentials.session_token->view()));
        const Pairs headers =
            sign_sigv4(input, credentials.access_key_id, credentials.secret_access_key.view());
        auto reply = provider_get(*context.client, url, headers);
        if (!reply) return std::unexpected(reply.error());
        if (reply->status == 200) return std::move(reply->body);
        const auto error = parse_ec2_error(reply->body);
        const bool throttled = error && (error->code == "Throttling" || error->code == "ThrottlingException" ||
                                         error->code == "RequestLimitExceeded");
        if ((reply->status == 503 || throttled) && attempts < 5) {
            unsigned jitter = 0;
            for (char c : input.request_time)
                jitter += static_cast<unsigned char>(c);
            context.sleep(base + std::chrono::milliseconds(jitter % 250));
            base = std::min(base * 2, std::chrono::milliseconds(8000));
            ++attempts;
            if (context.cancel->load()) return std::unexpected(CloudError::Cancelled{});
            continue;
        }
        return std::unexpected(classify_ec2_error(reply->status, error));
    }
}

std::expected<std::vector<std::string>, CloudError> describe_ec2_regions(const Ec2RequestContext& context,
                                                                         std::string_view region) {
    auto body = ec2_request(context, region, {{"Action", "DescribeRegions"}, {"Version", std::string(kEc2ApiVersion)}});
    if (!body) return std::unexpected(body.error());
    return parse_ec2_regions(*body);
}

std::expected<CloudInventory, CloudError> list_ec2_instances(const Ec2RequestContext& context,
                                                             const std::vector<std::string>& regions,
                                                             bool all_regions, std::string_view base_region) {
    CloudInventory inventory;
    if (all_regions) {
        auto described = describe_ec2_regions(context, base_region);
        if (!described) return std::unexpected(described.error());
        inventory.scanned_regions = std::move(*described);
    } else if (!regions.empty()) {
        inventory.scanned_regions = regions;
    } else {
        inventory.scanned_regions = {std::string(base_region)};
    }
    for (const std::string& region : inventory.scanned_regions) {
        std::optional<std::string> token;
        while (true) {
            Pairs query{{"Action", "DescribeInstances"},
                        {"Version", std::string(kEc2ApiVersion)},
                        {"MaxResults", "1000"}};
            if (token) query.emplace_back("NextToken", *token);
            auto body = ec2_request(context, region, query);
            if (!body) return std::unexpected(body.error());
            auto page = parse_ec2_instances(*body, region);
            if (!page) return std::unexpected(page.error());
            for (auto& instance : page->instances) {
                if (inventory.instances.size() == kMaxInventoryInstances)
                    return std::unexpected(CloudError::TooManyInstances{});
                inventory.instances.push_back(std::move(instance));
            }
            // A token that repeats the one just sent would loop for ever.
            if (!page->next_token || page->next_token == token) break;
            token = std::move(page->next_token);
        }
    }
    return inventory;
}

}  // namespace vorlinth_cloud::aws
