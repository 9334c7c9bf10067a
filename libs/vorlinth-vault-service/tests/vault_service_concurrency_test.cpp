#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

pid_t fork_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

int wait_exit_code(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ConcurrencyTest : public ServiceTest {};

// Two programs edit at the same moment: each renames its own host and sets
// its own field of a shared host, again and again. A change made from a copy
// read before the other program's save would put the other's field back;
// holding the lock from the read to the write keeps every last change.
TEST_F(ConcurrencyTest, TwoProcessesEditingAtOnceBothKeepTheirChanges) {
    constexpr int kRounds = 15;
    AppData data = data_with_vault();
    for (const char* name : {"first", "second", "shared"})
        data.hosts.push_back(make_host(vault_id, name));
    store(data);
    const Uuid first = data.hosts[0].id;
    const Uuid second = data.hosts[1].id;
    const Uuid shared = data.hosts[2].id;
    const auto path = dir / "vault.json";

    const pid_t a = fork_child([&] {
        const VaultService own = VaultService::open(path);
        for (int i = 0; i < kRounds; ++i) {
            if (!own.update_host_details(first.hyphenated(), "first-" + std::to_string(i), std::nullopt, std::nullopt,
                                         std::nullopt)) {
                return 1;
            }
            if (!own.set_host_favorite(shared.hyphenated(), i % 2 == 0)) return 2;
        }
        return 0;
    });
    const pid_t b = fork_child([&] {
        const VaultService own = VaultService::open(path);
        for (int i = 0; i < kRounds; ++i) {
            if (!own.update_host_details(second.hyphenated(), std::nullopt, std::nullopt,
                                         static_cast<std::uint16_t>(1000 + i), std::nullopt)) {
                return 1;
            }
            const HostIcon icon = i % 2 == 0 ? HostIcon::Database : HostIcon::Cloud;
            if (!own.set_host_appearance(shared.hyphenated(), icon, HostColor::Blue)) return 2;
        }
        return 0;
    });
    EXPECT_EQ(wait_exit_code(a), 0);
    EXPECT_EQ(wait_exit_code(b), 0);

    const AppData after = stored();
    ASSERT_EQ(after.hosts.size(), 3u);
    EXPECT_EQ(after.hosts[0].name, "first-" + std::to_string(kRounds - 1));
    EXPECT_EQ(after.hosts[1].port, 1000 + kRounds - 1);
    EXPECT_EQ(after.hosts[2].favorite, (kRounds - 1) % 2 == 0);
    EXPECT_EQ(after.hosts[2].appearance,
              (HostAppearance{(kRounds - 1) % 2 == 0 ? HostIcon::Database : HostIcon::Cloud, HostColor::Blue}));
}

// Two programs starting on an empty data file together make one "Personal".
TEST_F(ConcurrencyTest, TheDefaultVaultIsMadeOnce) {
    const auto path = dir / "vault.json";
    std::vector<pid_t> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(fork_child([&] { return VaultService::open(path).ensure_personal_vault() ? 0 : 1; }));
    }
    for (const pid_t child : children)
        EXPECT_EQ(wait_exit_code(child), 0);
    EXPECT_EQ(stored().vaults.size(), 1u);
}

}  // namespace
}  // namespace service_tests
