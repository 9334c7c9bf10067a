#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "seeded_vault.hpp"

// Changes from several threads at once: each operation holds the vault lock
// from its first read to its write, so no change is lost and no uniqueness
// check is bypassed.
namespace vorlinth_vault_service {
using namespace vorlinth_domain;
namespace {

using seeded_vault::make_host;
using seeded_vault::make_vault;
using seeded_vault::SeededVault;

constexpr int kThreads = 4;
constexpr int kPerThread = 3;

template <typename Work>
void run_together(Work work) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            work(t);
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
}

TEST(RecordConcurrency, SessionLogsAppendedTogetherAreAllKept) {
    SeededVault vault;
    AppData seed;
    seed.vaults = {make_vault()};
    seed.hosts = {make_host(seed.vaults[0].id, "app")};
    seed.session_log_settings.enabled = true;
    vault.seed(seed);
    const Uuid host_id = seed.hosts[0].id;

    std::atomic<int> failures{0};
    run_together([&](int t) {
        const VaultService service = vault.service();  // each thread its own copy
        for (int i = 0; i < kPerThread; ++i) {
            const auto end = static_cast<std::uint64_t>(t * 100 + i);
            const auto appended = service.append_session_log(host_id, end, end, 0, "exit", "out");
            if (!appended || !*appended) ++failures;
        }
    });
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(vault.load().session_logs.size(), static_cast<std::size_t>(kThreads * kPerThread));
}

TEST(RecordConcurrency, TagsCreatedTogetherAreAllKeptAndANameIsTakenOnce) {
    SeededVault vault;
    AppData seed;
    seed.vaults = {make_vault()};
    vault.seed(seed);

    std::atomic<int> duplicates{0};
    run_together([&](int t) {
        const VaultService service = vault.service();
        for (int i = 0; i < kPerThread; ++i) {
            (void)service.create_tag("t" + std::to_string(t) + "-" + std::to_string(i));
        }
        // Every thread tries the same name in another letter case.
        const auto shared = service.create_tag(t % 2 == 0 ? "shared" : "SHARED");
        if (!shared && shared.error().kind() == VaultError::Kind::DuplicateTag) ++duplicates;
    });
    EXPECT_EQ(duplicates.load(), kThreads - 1);
    EXPECT_EQ(vault.load().tags.size(), static_cast<std::size_t>(kThreads * kPerThread + 1));
}

}  // namespace
}  // namespace vorlinth_vault_service
