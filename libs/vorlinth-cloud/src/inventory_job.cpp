#include "vorlinth_cloud/inventory_job.hpp"

#include "vorlinth_cloud/aws/ec2.hpp"
#include "vorlinth_cloud/aws/profiles.hpp"
#include "vorlinth_cloud/azure.hpp"
#include "vorlinth_cloud/call_context.hpp"
#include "vorlinth_cloud/digitalocean.hpp"

namespace vorlinth_cloud {

namespace {

std::string_view job_secret(const CloudJobRequest& request) {
    return request.secret ? request.secret->view() : std::string_view();
}

CloudCallContext job_call_context(const CloudJobRequest& request, ProviderClient& client, std::string_view token) {
    const CloudJobEnvironment& env = request.environment;
    CloudCallContext context(client, token, *request.cancel, env.now() + kCloudJobBudget);
    context.endpoints = env.endpoints;
    context.subscription = request.subscription;
    context.sleep = env.sleep;
    context.now = env.now;
    return context;
}

CloudJobResult job_tested_inventory(std::vector<std::string> regions) {
    return CloudInventory{{}, std::move(regions)};
}

CloudJobResult run_digitalocean_job(const CloudJobRequest& request) {
    auto client = build_provider_client(request.environment.client);
    if (!client) return std::unexpected(client.error());
    const CloudCallContext context = job_call_context(request, *client, job_secret(request));
    if (request.test_only) {
        auto account = fetch_digitalocean_account(context);
        if (!account) return std::unexpected(account.error());
        return job_tested_inventory({"*"});
    }
    return list_digitalocean_droplets(context, request.regions);
}

CloudJobResult run_azure_job(const CloudJobRequest& request) {
    const CloudJobEnvironment& env = request.environment;
    auto client = build_provider_client(env.client);
    if (!client) return std::unexpected(client.error());
    std::expected<vorlinth_secrets::SecretBuffer, CloudError> token =
        std::unexpected(CloudError::UnreadableReply{});
    if (const auto* principal = request.credential.get_if<Credential::ServicePrincipal>())
        token = fetch_client_credentials_token(*client, env.endpoints, principal->tenant_id, principal->client_id,
                                               job_secret(request));
    else
        token = fetch_azure_cli_token(env.endpoints, *request.cancel, env.cli);
    if (!token) return std::unexpected(token.error());
    // The budget starts once the token is here: a slow sign-in must not
    // eat the listing's time.
    const CloudCallContext context = job_call_context(request, *client, token->view());
    if (request.test_only) {
        auto checked = check_azure_subscription(context);
        if (!checked) return std::unexpected(checked.error());
        return job_tested_inventory({"*"});
    }
    return list_azure_vms(context, request.regions);
}

CloudJobResult run_aws_job(const CloudJobRequest& request) {
    const CloudJobEnvironment& env = request.environment;
    std::optional<aws::AwsCredentials> credentials;
    std::optional<std::string> profile_region;
    if (const auto* keys = request.credential.get_if<Credential::Keys>()) {
        credentials.emplace();
        credentials->access_key_id = keys->access_key_id;
        credentials->secret_access_key = vorlinth_secrets::SecretBuffer(job_secret(request));
    } else if (const auto* profile = request.credential.get_if<Credential::Profile>()) {
        auto resolved = aws::resolve_aws_credentials(profile->name, *request.cancel, env.cli);
        if (!resolved) return std::unexpected(resolved.error());
        credentials = std::move(*resolved);
        profile_region = aws::aws_profile_region(profile->name);
    } else {
        return std::unexpected(CloudError::Configuration{"credential"});
    }
    std::string base_region = "us-east-1";
    if (profile_region)
        base_region = *profile_region;
    else if (!request.regions.empty())
        base_region = request.regions.front();
    auto client = build_provider_client(env.client);
    if (!client) return std::unexpected(client.error());
    aws::Ec2RequestContext context(*client, *credentials, *request.cancel, env.now() + kCloudJobBudget);
    context.endpoint_domain = env.ec2_endpoint_domain;
    context.sleep = env.sleep;
    context.now = env.now;
    context.wall_clock = env.wall_clock;
    if (request.test_only) {
        auto regions = aws::describe_ec2_regions(context, base_region);
        if (!regions) return std::unexpected(regions.error());
        return job_tested_inventory(std::move(*regions));
    }
    return aws::list_ec2_instances(context, request.regions, request.all_regions, base_region);
}

}  // namespace

CloudJobResult cloud_inventory_result(const CloudJobRequest& request) {
    switch (request.provider) {
        case CloudProvider::DigitalOcean:
            return run_digitalocean_job(request);
        case CloudProvider::Azure:
            return run_azure_job(request);
        case CloudProvider::Aws:
            break;
    }
    return run_aws_job(request);
}

void run_cloud_inventory(CloudJobRequest request, CloudJobSender send) {
    CloudJobResult result = cloud_inventory_result(request);
    // Nobody waiting any more is no failure of the run.
    (void)send(std::move(result));
}

}  // namespace vorlinth_cloud
