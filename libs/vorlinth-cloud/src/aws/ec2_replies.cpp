#include "aws/ec2_xml.hpp"
#include "text_cut.hpp"
#include "vorlinth_cloud/aws/ec2.hpp"

namespace vorlinth_cloud::aws {
namespace {

using XmlPath = std::vector<std::string_view>;

// The path's element at `level` (the root is level 1) is `name`.
bool ec2_at(const XmlPath& path, std::size_t level, std::string_view name) {
    return path.size() >= level && path[level - 1] == name;
}

// reservationSet/item/instancesSet/item below the root.
bool ec2_in_instance_item(const XmlPath& path) {
    return ec2_at(path, 2, "reservationSet") && ec2_at(path, 3, "item") && ec2_at(path, 4, "instancesSet") &&
           ec2_at(path, 5, "item");
}

}  // namespace

std::optional<Ec2Error> parse_ec2_error(std::string_view body) {
    Ec2Error error;
    bool have_code = false;
    detail::XmlEvents events;
    events.end = [&](const XmlPath& path, const std::string& text) {
        if (path.size() < 2 || path[path.size() - 2] != "Error") return;
        if (path.back() == "Code" && !have_code) {
            error.code = text;
            have_code = true;
        } else if (path.back() == "Message" && error.message.empty()) {
            error.message = text;
        }
    };
    if (!detail::walk_ec2_xml(body, events) || !have_code) return std::nullopt;
    return error;
}

CloudError classify_ec2_error(std::uint16_t status, const std::optional<Ec2Error>& error) {
    // An Error element with an empty Code counts as no code.
    if (!error || error->code.empty()) {
        if (status == 401 || status == 403) return CloudError::PermissionDenied{""};
        return CloudError::UnreadableReply{};
    }
    const std::string& code = error->code;
    if (code == "Throttling" || code == "ThrottlingException" || code == "RequestLimitExceeded")
        return CloudError::Throttled{};
    if (code == "AuthFailure" || code == "IncompleteSignature" || code == "InvalidClientTokenId" ||
        code == "SignatureDoesNotMatch")
        return CloudError::InvalidCredentials{code};
    if (code == "AccessDenied" || code == "OptInRequired" || code == "UnauthorizedOperation")
        return CloudError::PermissionDenied{code};
    if (code == "ExpiredToken" || code == "RequestExpired") return CloudError::CredentialsExpired{};
    return CloudError::Provider{code, vorlinth_cloud::detail::first_chars(error->message, 300)};
}

std::expected<std::vector<std::string>, CloudError> parse_ec2_regions(std::string_view body) {
    std::vector<std::string> regions;
    detail::XmlEvents events;
    events.end = [&](const XmlPath& path, const std::string& text) {
        const std::size_t n = path.size();
        if (n >= 3 && path[n - 1] == "regionName" && path[n - 2] == "item" && path[n - 3] == "regionInfo" &&
            !text.empty())
            regions.push_back(text);
    };
    if (!detail::walk_ec2_xml(body, events) || regions.empty()) return std::unexpected(CloudError::UnreadableReply{});
    return regions;
}

std::expected<Ec2Page, CloudError> parse_ec2_instances(std::string_view body, std::string_view region) {
    Ec2Page page;
    bool right_root = false;
    std::string owner;
    std::optional<CloudInstance> open;
    std::string tag_key;
    std::string tag_value;
    detail::XmlEvents events;
    events.start = [&](const XmlPath& path) {
        if (path.size() == 1) right_root = path[0] == "DescribeInstancesResponse";
        if (path.size() == 3 && ec2_at(path, 2, "reservationSet") && ec2_at(path, 3, "item")) owner.clear();
        if (path.size() == 5 && ec2_in_instance_item(path)) {
            open = CloudInstance{};  // an earlier unfinished one is dropped
            open->account = owner;
            open->region = std::string(region);
        }
    };
    events.end = [&](const XmlPath& path, const std::string& text) {
        const std::size_t level = path.size();
        const std::string_view name = path.back();
        if (level == 2 && name == "nextToken") {
            if (!text.empty()) page.next_token = text;
            return;
        }
        if (level == 4 && name == "ownerId" && ec2_at(path, 2, "reservationSet") && ec2_at(path, 3, "item")) {
            owner = text;
            return;
        }
        if (!open || level < 5 || !ec2_in_instance_item(path)) return;
        if (level == 5) {
            if (!open->instance_id.empty()) page.instances.push_back(std::move(*open));
            open.reset();
        } else if (level == 6) {
            if (name == "instanceId") open->instance_id = text;
            else if (name == "dnsName") open->public_dns = text;
            else if (name == "ipAddress") open->public_ip = text;
            else if (name == "privateIpAddress") open->private_ip = text;
            else if (name == "platformDetails") open->platform = text;
        } else if (level == 7 && name == "name" && ec2_at(path, 6, "instanceState")) {
            open->state = text;
        } else if (level == 8 && ec2_at(path, 6, "tagSet") && ec2_at(path, 7, "item")) {
            if (name == "key") tag_key = text;
            else if (name == "value") tag_value = text;
        } else if (level == 7 && name == "item" && ec2_at(path, 6, "tagSet")) {
            if (!tag_key.empty()) {
                if (tag_key == "Name") open->name = tag_value;
                open->tags.emplace_back(std::move(tag_key), std::move(tag_value));
            }
            tag_key.clear();
            tag_value.clear();
        }
    };
    if (!detail::walk_ec2_xml(body, events) || !right_root) return std::unexpected(CloudError::UnreadableReply{});
    return page;
}

}  // namespace vorlinth_cloud::aws
