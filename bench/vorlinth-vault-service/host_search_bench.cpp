#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "test_support/temp_dir.hpp"
#include "vorlinth_storage/vault_store.hpp"
#include "vorlinth_vault_service/vault_service.hpp"

// The desktop program searches the hosts on every refresh of its view, and
// each search reads the whole data file. These runs use a file of
// `state.range(0)` hosts spread over 50 groups three levels deep.
namespace {

using namespace vorlinth_domain;
using namespace vorlinth_vault_service;

struct HostFile {
    test_support::TempDir dir;
    VaultService service = VaultService::open(dir / "vault.json");

    explicit HostFile(std::int64_t hosts) {
        AppData data;
        Vault vault;
        vault.id = Uuid::new_v4();
        vault.name = "Personal";
        data.vaults.push_back(vault);
        for (int i = 0; i < 50; ++i) {
            Group group;
            group.id = Uuid::new_v4();
            group.vault_id = vault.id;
            group.name = "site-" + std::to_string(i);
            if (i >= 10) group.parent_id = data.groups[static_cast<std::size_t>(i % 10 + (i >= 30 ? 10 : 0))].id;
            group.tags = {"rack" + std::to_string(i)};
            data.groups.push_back(std::move(group));
        }
        for (std::int64_t i = 0; i < hosts; ++i) {
            Host host;
            host.id = Uuid::new_v4();
            host.vault_id = vault.id;
            host.group_id = data.groups[static_cast<std::size_t>(i % 50)].id;
            host.name = "app-" + std::to_string(i);
            host.address = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250);
            host.username = "deploy";
            host.tags = {"prod"};
            host.inherit_tags = true;
            data.hosts.push_back(std::move(host));
        }
        if (!vorlinth_storage::save_vault(service.handle(), data)) std::abort();
    }
};

// A needle that no host matches on its own fields, so every host walks its
// group chain: the costly case.
void BM_SearchHostsByGroup(benchmark::State& state) {
    HostFile file(state.range(0));
    for (auto _ : state) {
        auto found = file.service.search_hosts(std::string_view("rack7"));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SearchHostsByGroup)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The blank search of a plain refresh: read, parse, sort.
void BM_ListAllHosts(benchmark::State& state) {
    HostFile file(state.range(0));
    for (auto _ : state) {
        auto found = file.service.search_hosts(std::nullopt);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ListAllHosts)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// A host edit reads the file under the lock, checks, and writes it once.
void BM_SetHostFavorite(benchmark::State& state) {
    HostFile file(state.range(0));
    bool on = false;
    for (auto _ : state) {
        auto host = file.service.set_host_favorite("app-0", on = !on);
        benchmark::DoNotOptimize(host);
    }
}
BENCHMARK(BM_SetHostFavorite)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
