// Feeds arbitrary bytes to the Resource Manager page readers: the first byte
// picks the VM, network interface or public IP page. A page that reads is
// joined as every listing at once, so the join runs on whatever the readers
// let through. Besides crashes it checks that the join keeps no more
// instances than there are VMs and that their tags come out sorted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_cloud/azure.hpp"

namespace {

void check_azure_join(const std::vector<vorlinth_cloud::AzureVm>& vms,
                      const std::vector<vorlinth_cloud::AzureNic>& nics,
                      const std::vector<vorlinth_cloud::AzurePublicIp>& ips) {
    auto joined = vorlinth_cloud::join_azure_listings("sub", {}, vms, vms, nics, ips);
    if (!joined) return;
    if (joined->instances.size() != vms.size()) __builtin_trap();
    for (const auto& instance : joined->instances)
        if (!std::is_sorted(instance.tags.begin(), instance.tags.end())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            if (auto page = vorlinth_cloud::parse_azure_vm_page(text)) check_azure_join(page->value, {}, {});
            break;
        case 1:
            if (auto page = vorlinth_cloud::parse_azure_nic_page(text)) check_azure_join({}, page->value, {});
            break;
        default:
            if (auto page = vorlinth_cloud::parse_azure_public_ip_page(text)) check_azure_join({}, {}, page->value);
            break;
    }
    return 0;
}
