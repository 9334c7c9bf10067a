#pragma once

#include <string>

#include "vorlinth_domain/records/app_data.hpp"

namespace bench_support {

// One vault "Personal" holding `hosts` hosts in 200 groups three levels deep
// (20 top-level groups, 80 below them and 100 below those), each group with a
// tag of its own; every host inherits its group's tags and has an address of
// its own. The large inventory the benchmarks measure on.
inline vorlinth_domain::AppData large_inventory(int hosts) {
    using namespace vorlinth_domain;
    constexpr int kGroups = 200;
    AppData data;
    Vault vault;
    vault.id = Uuid::new_v4();
    vault.name = "Personal";
    data.vaults.push_back(vault);
    for (int i = 0; i < kGroups; ++i) {
        Group group;
        group.id = Uuid::new_v4();
        group.vault_id = vault.id;
        group.name = "site-" + std::to_string(i);
        if (i >= 20) group.parent_id = data.groups[static_cast<std::size_t>(i % 20 + (i >= 100 ? 20 : 0))].id;
        group.tags = {"rack" + std::to_string(i)};
        data.groups.push_back(std::move(group));
    }
    for (int i = 0; i < hosts; ++i) {
        Host host;
        host.id = Uuid::new_v4();
        host.vault_id = vault.id;
        host.group_id = data.groups[static_cast<std::size_t>(i % kGroups)].id;
        host.name = "app-" + std::to_string(i);
        host.address =
            "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256);
        host.username = "deploy";
        host.tags = {"prod", "web"};
        host.inherit_tags = true;
        data.hosts.push_back(std::move(host));
    }
    return data;
}

}  // namespace bench_support
