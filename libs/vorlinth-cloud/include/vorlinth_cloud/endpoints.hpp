#pragma once

#include <string>

namespace vorlinth_cloud {

// The base addresses of the provider APIs: HTTPS addresses without a trailing
// "/". They are settings with the public defaults; tests point them at a
// local server.
struct CloudEndpoints {
    std::string digitalocean_api = "https://api.digitalocean.com";
    // The Resource Manager endpoint, also the resource an Azure token is for.
    std::string azure_resource_manager = "https://management.azure.com";
    // The Microsoft identity platform's authority.
    std::string azure_authority = "https://login.microsoftonline.com";
};

}  // namespace vorlinth_cloud
