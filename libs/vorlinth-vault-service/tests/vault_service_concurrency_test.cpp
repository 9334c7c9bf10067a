#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "service_fixture.hpp"

namespace service_tests {
namespace {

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

// Another program's edit of the data file in place: the first host's name
// "h0" becomes "x0", which keeps the size. With `keep_times` the file's
// modification time is then set back, so only the change time (and, within
// one clock tick, nothing at all) tells the files apart.
int rename_first_host_in_place(const std::filesystem::path& file, bool keep_times) {
    struct stat before {};
    if (::stat(file.c_str(), &before) != 0) return 10;
    std::string bytes = test_support::read_file(file);
    const auto at = bytes.find("\"name\": \"h0\"");
    if (at == std::string::npos) return 11;
    bytes[at + 9] = 'x';
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return 12;
    const bool whole = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!whole) return 13;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return !keep_times || ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0 ? 0 : 14;
}

// One handle serves every operation and keeps the data set it last read or
// wrote; a second process changes the file right after an operation, often
// within the same clock tick, and the next operation must see the change.
TEST_F(ConcurrencyTest, AChangeByAnotherProgramBetweenTwoOperationsIsSeen) {
    struct Case {
        const char* name;
        std::function<bool(const VaultService&)> first;
        bool keep_times;
        bool first_sets_h1_favorite;
    };
    const auto changes = [](const VaultService& own) { return own.set_host_favorite("h1", true).has_value(); };
    // The second read may reuse the first one's data set.
    const auto reads = [](const VaultService& own) {
        return own.search_hosts(std::nullopt).has_value() && own.search_hosts(std::nullopt).has_value();
    };
    // Refused after its load: the data set it took goes back to the handle.
    const auto refused = [](const VaultService& own) { return !own.set_host_favorite("nobody", true).has_value(); };
    const Case cases[] = {
        {"after a change, same size", changes, false, true},
        {"after a change, times set back", changes, true, true},
        {"after two reads, times set back", reads, true, false},
        {"after a refused change, times set back", refused, true, false},
    };
    const auto path = dir / "vault.json";
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            AppData data = data_with_vault();
            for (const char* name : {"h0", "h1"})
                data.hosts.push_back(make_host(vault_id, name));
            store(data);
            ASSERT_TRUE(c.first(service)) << c.name;
            ASSERT_EQ(wait_exit_code(fork_child([&] { return rename_first_host_in_place(path, c.keep_times); })), 0);
            // A change by reference to the new name, then the file as saved.
            const auto edited = service.set_host_favorite("x0", true);
            ASSERT_TRUE(edited.has_value()) << c.name << ", round " << round << ": " << edited.error().message();
            const AppData after = stored();
            ASSERT_EQ(after.hosts.size(), 2u);
            EXPECT_EQ(after.hosts[0].name, "x0") << c.name;
            EXPECT_TRUE(after.hosts[0].favorite) << c.name;
            EXPECT_EQ(after.hosts[1].favorite, c.first_sets_h1_favorite) << c.name;
        }
    }
}

}  // namespace
}  // namespace service_tests
