#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "child_process_helpers.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/schema_migration.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace vorlinth_storage {
namespace {

using storage_tests::data_with_hosts;
using storage_tests::make_host;
using test_support::read_file;
using test_support::TempDir;
using vorlinth_domain::AppData;

pid_t fork_child(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

int wait_exit_code(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One writer call, tried again while another writer holds the lock past the
// time-out: under heavy contention on a loaded machine that can happen, and
// "try again" is what the error asks of its caller. Any other error is
// printed and counts as a failure.
bool write_with_retry(const std::function<StorageResult<void>()>& write) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto result = write();
        if (result) return true;
        if (result.error().kind() != StorageError::Kind::Locked) {
            std::fprintf(stderr, "writer failed: %s\n", result.error().message().c_str());
            return false;
        }
    }
    std::fprintf(stderr, "writer locked out 20 times\n");
    return false;
}

std::set<std::string> host_names(const AppData& data) {
    std::set<std::string> names;
    for (const auto& host : data.hosts)
        names.insert(host.name);
    return names;
}

// Four processes insert hosts while a fifth deletes and two threads of this
// process insert too: every change lands, none is lost. (Fewer hosts per
// writer than a soak test would use, to keep the run short.)
TEST(VaultConcurrency, WritersOfSeveralProcessesAndThreadsLoseNothing) {
    constexpr int kPerWriter = 10;
    TempDir dir;
    const auto path = dir / "vault.json";
    AppData start = data_with_hosts(kPerWriter);  // h0.. are deleted meanwhile
    ASSERT_TRUE(save_vault(VaultHandle(path), start).has_value());
    const auto vault_id = start.vaults[0].id;

    std::vector<pid_t> children;
    for (int writer = 0; writer < 4; ++writer) {
        children.push_back(fork_child([&, writer] {
            VaultHandle handle(path);
            for (int i = 0; i < kPerWriter; ++i) {
                const auto host = make_host(vault_id, "p" + std::to_string(writer) + "-" + std::to_string(i));
                if (!write_with_retry([&] { return insert_host(handle, host); })) return 1;
            }
            return 0;
        }));
    }
    children.push_back(fork_child([&] {
        VaultHandle handle(path);
        for (const auto& host : start.hosts) {
            if (!write_with_retry([&] { return delete_host(handle, host.id); })) return 1;
        }
        return 0;
    }));
    std::vector<std::thread> threads;
    std::atomic<int> thread_failures{0};
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            VaultHandle handle(path);
            for (int i = 0; i < kPerWriter; ++i) {
                const auto host = make_host(vault_id, "t" + std::to_string(t) + "-" + std::to_string(i));
                if (!write_with_retry([&] { return insert_host(handle, host); })) ++thread_failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (pid_t child : children)
        EXPECT_EQ(wait_exit_code(child), 0);
    EXPECT_EQ(thread_failures.load(), 0);

    std::set<std::string> expected;
    for (const char* prefix : {"p0-", "p1-", "p2-", "p3-", "t0-", "t1-"}) {
        for (int i = 0; i < kPerWriter; ++i)
            expected.insert(prefix + std::to_string(i));
    }
    VaultHandle handle(path);
    auto loaded = load_vault(handle);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
    EXPECT_EQ(host_names(*loaded), expected);
    EXPECT_EQ(loaded->hosts.size(), expected.size());
    EXPECT_FALSE(handle.take_recovery_notice().has_value());
}

// A data set of about 2 MiB (two long session logs) saved in a loop by a child
// that is killed at random moments: both the file and its backup always load
// as they are, and the host count never goes back. (8 kills rather than a
// soak test's hundreds, to keep the run to a few seconds.)
TEST(VaultConcurrency, KillingASaveAtAnyMomentLosesNeitherTheFileNorTheBackup) {
    constexpr int kKills = 8;
    TempDir dir;
    const auto path = dir / "vault.json";
    AppData start = storage_tests::data_with_session_logs(2);
    ASSERT_TRUE(save_vault(VaultHandle(path), start).has_value());

    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> delay_ms(0, 120);
    std::size_t last_count = 1;
    AppData latest = start;
    for (int kill = 0; kill < kKills; ++kill) {
        // The child inherits the latest data set, so it starts saving at once,
        // and reports each finished save so that every kill lands somewhere
        // inside a later one.
        const auto saved = storage_tests::open_pipe();
        ASSERT_TRUE(saved.read_end.valid());
        pid_t child = fork_child([&] {
            VaultHandle handle(path);
            for (;;) {
                latest.hosts.push_back(make_host(latest.vaults[0].id, "n" + std::to_string(latest.hosts.size())));
                if (!save_vault(handle, latest)) return 2;
                (void)!::write(saved.write_end.get(), "s", 1);
            }
        });
        char byte = 0;
        EXPECT_EQ(::read(saved.read_end.get(), &byte, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        ::kill(child, SIGKILL);
        EXPECT_EQ(wait_exit_code(child), -1) << "the saver stopped on its own";

        auto current = parse_and_migrate_vault(read_file(path));
        ASSERT_TRUE(current.has_value()) << "after kill " << kill << ": " << current.error().message();
        EXPECT_GE(current->data.hosts.size(), last_count);
        last_count = current->data.hosts.size();
        latest = std::move(current->data);
        if (std::filesystem::exists(dir / "vault.json.bak")) {
            auto backup = parse_and_migrate_vault(read_file(dir / "vault.json.bak"));
            ASSERT_TRUE(backup.has_value()) << "after kill " << kill << ": " << backup.error().message();
        }
    }
    VaultHandle handle(path);
    ASSERT_TRUE(load_vault(handle).has_value());
    EXPECT_FALSE(handle.take_recovery_notice().has_value());
}

}  // namespace
}  // namespace vorlinth_storage
