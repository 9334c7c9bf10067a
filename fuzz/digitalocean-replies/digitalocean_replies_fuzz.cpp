// Feeds arbitrary bytes to the DigitalOcean readers: the first byte picks
// the account reply or a droplets page; every droplet of a page that reads
// becomes an instance. Besides crashes it checks that an instance keeps its
// droplet's region and that a split tag gives back the tag.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vorlinth_cloud/digitalocean.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        (void)vorlinth_cloud::parse_digitalocean_account(text);
        return 0;
    }
    auto page = vorlinth_cloud::parse_digitalocean_page(text);
    if (!page) return 0;
    for (const auto& droplet : page->droplets) {
        const vorlinth_cloud::CloudInstance instance = vorlinth_cloud::droplet_to_instance("account", droplet);
        if (instance.region != droplet.region_slug) __builtin_trap();
        if (instance.tags.size() != droplet.tags.size()) __builtin_trap();
        for (std::size_t i = 0; i < droplet.tags.size(); ++i) {
            const auto& [key, value] = instance.tags[i];
            const bool colon = droplet.tags[i].find(':') != std::string::npos;
            if ((colon ? key + ":" + value : key) != droplet.tags[i]) __builtin_trap();
        }
    }
    return 0;
}
