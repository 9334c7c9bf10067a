#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vorlinth_cloud/aws/profiles.hpp"
#include "vorlinth_cloud/aws/sigv4.hpp"
#include "vorlinth_cloud/cloud_error.hpp"
#include "vorlinth_cloud/inventory.hpp"
#include "vorlinth_cloud/provider_client.hpp"

// The EC2 Query API ("2016-11-15"): signed GETs of "/" on the regional
// endpoint, answered in XML.
namespace vorlinth_cloud::aws {

inline constexpr std::string_view kEc2ApiVersion = "2016-11-15";

// What every EC2 call of one run needs. The client, the credentials and the
// flag belong to the job and outlive the context.
struct Ec2RequestContext {
    using Clock = std::chrono::steady_clock;

    Ec2RequestContext(ProviderClient& client, const AwsCredentials& credentials, const std::atomic<bool>& cancel,
                      Clock::time_point deadline)
        : client(&client), credentials(&credentials), cancel(&cancel), deadline(deadline) {}

    ProviderClient* client;
    const AwsCredentials* credentials;
    const std::atomic<bool>* cancel;
    Clock::time_point deadline;
    // The endpoint domain after "ec2.{region}." (a setting).
    std::string endpoint_domain = "amazonaws.com";
    // The waits between attempts, the deadline's clock and the clock of the
    // request time; tests put in their own.
    std::function<void(std::chrono::milliseconds)> sleep = [](std::chrono::milliseconds wait) {
        std::this_thread::sleep_for(wait);
    };
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    std::function<std::chrono::system_clock::time_point()> wall_clock = [] {
        return std::chrono::system_clock::now();
    };
};

// A region name goes into a host name, so only 1 to 64 ASCII lower-case
// letters, digits and "-" are taken: anything else ("eu-west-1 # main",
// "x.evil.test/") could send the signed request to another host.
bool is_valid_aws_region(std::string_view region);

// "ec2." + region + "." + domain.
std::string ec2_endpoint_host(std::string_view region, std::string_view endpoint_domain);

// "%Y%m%dT%H%M%SZ" in UTC.
std::string aws_request_time(std::chrono::system_clock::time_point moment);

// One signed request, retried on 503 and the throttling codes after 0.5, 1,
// 2, 4 and 8 s plus a jitter; the body of a 200 reply. A region that is not
// a region name gives Configuration with its text and sends nothing.
std::expected<std::string, CloudError> ec2_request(const Ec2RequestContext& context, std::string_view region,
                                                   const Pairs& query);

struct Ec2Error {
    std::string code;
    std::string message;
    friend bool operator==(const Ec2Error&, const Ec2Error&) = default;
};

// The first Error/Code and Error/Message; none without a code or when the
// document cannot be read whole.
std::optional<Ec2Error> parse_ec2_error(std::string_view body);
CloudError classify_ec2_error(std::uint16_t status, const std::optional<Ec2Error>& error);

// regionInfo/item/regionName texts in reply order, repeats kept;
// UnreadableReply when there are none or the document cannot be read.
std::expected<std::vector<std::string>, CloudError> parse_ec2_regions(std::string_view body);

struct Ec2Page {
    std::vector<CloudInstance> instances;
    std::optional<std::string> next_token;
};
// One DescribeInstances page, its instances given the page's region.
std::expected<Ec2Page, CloudError> parse_ec2_instances(std::string_view body, std::string_view region);

std::expected<std::vector<std::string>, CloudError> describe_ec2_regions(const Ec2RequestContext& context,
                                                                         std::string_view region);

// Every region of DescribeRegions (sent to the base region) when
// `all_regions` is set, else the connection's regions, else the base region;
// pages joined by NextToken; at most 10,000 instances.
std::expected<CloudInventory, CloudError> list_ec2_instances(const Ec2RequestContext& context,
                                                             const std::vector<std::string>& regions,
                                                             bool all_regions, std::string_view base_region);

}  // namespace vorlinth_cloud::aws
