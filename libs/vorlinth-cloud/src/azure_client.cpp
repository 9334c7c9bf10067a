/*
 * Lists the virtual machines of one Azure subscription. Four listings are fetched in turn, each
 * with its own page parser, and join_azure_listings merges them into one inventory. The first
 * listing that fails ends the call with its error, so no partial inventory is returned.
 */
#include "vorlinth_cloud/azure.hpp"

namespace vorlinth_cloud {

namespace {

// extra is appended as it stands and must bring its own "&", as "&statusOnly=true" does.
std::string azure_listing_url(const CloudCallContext& context, std::string_view resource, std::string_view version,
                              std::string_view extra) {
    std::string url = context.endpoints.azure_resource_manager;
    url += "/subscriptions/";
    url += context.subscription;
    url += "/providers/";
    url += resource;
    url += "?api-version=";
    url += version;
    url += extra;
    return url;
}

}  // namespace

std::expected<CloudInventory, CloudError> list_azure_vms(const CloudCallContext& context,
                                                         const std::vector<std::string>& regions) {
    // The id goes into the URL unescaped, so only characters that need no
    // escaping pass.
    if (!is_valid_cloud_identifier(context.subscription))
        return std::unexpected(CloudError::Configuration{"subscription"});
    auto models = collect_arm_pages<AzureVm>(
        context, azure_listing_url(context, "Microsoft.Compute/virtualMachines", "2024-07-01", ""),
        &parse_azure_vm_page);
    if (!models) return std::unexpected(models.error());
    // The same resource again, this time for its status: azure_power_state reads the power state
    // from these entries, while the remaining machine details come from models.
    auto power = collect_arm_pages<AzureVm>(
        context, azure_listing_url(context, "Microsoft.Compute/virtualMachines", "2024-07-01", "&statusOnly=true"),
        &parse_azure_vm_page);
    if (!power) return std::unexpected(power.error());
    auto nics = collect_arm_pages<AzureNic>(
        context, azure_listing_url(context, "Microsoft.Network/networkInterfaces", "2024-05-01", ""),
        &parse_azure_nic_page);
    if (!nics) return std::unexpected(nics.error());
    auto ips = collect_arm_pages<AzurePublicIp>(
        context, azure_listing_url(context, "Microsoft.Network/publicIPAddresses", "2024-05-01", ""),
        &parse_azure_public_ip_page);
    if (!ips) return std::unexpected(ips.error());
    return join_azure_listings(context.subscription, regions, *models, *power, *nics, *ips);
}

}  // namespace vorlinth_cloud
