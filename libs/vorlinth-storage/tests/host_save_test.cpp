// One host's save through a borrowed data set, and a change beside the
// hosts: the host found through the index the handle keeps of its hosts'
// places, and the save check made on the changed hosts alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "vault_fixtures.hpp"
#include "vorlinth_storage/background_saves.hpp"
#include "vorlinth_storage/entity_changes.hpp"
#include "vorlinth_storage/entity_writers.hpp"
#include "vorlinth_storage/vault_store.hpp"

namespace storage_tests {
namespace {

namespace fs = std::filesystem;
using vorlinth_domain::Host;
using vorlinth_domain::SshSessionMode;
using vorlinth_storage::StorageError;
using vorlinth_storage::VaultHandle;

// Where a search of the hosts in stored order finds the id.
std::optional<std::size_t> searched_place(const AppData& data, const Uuid& id) {
    const auto found = std::ranges::find(data.hosts, id, &Host::id);
    if (found == data.hosts.end()) return std::nullopt;
    return static_cast<std::size_t>(found - data.hosts.begin());
}

// Every host of the handle's kept data set, and an id none has, found where
// a search finds it.
void expect_places_as_searched(const VaultHandle& handle, const std::string& what) {
    const auto kept = vorlinth_storage::load_vault_shared(handle);
    ASSERT_TRUE(kept.has_value()) << what;
    const AppData& data = **kept;
    for (const Host& host : data.hosts)
        EXPECT_EQ(vorlinth_storage::find_host_place(handle, data, host.id), searched_place(data, host.id))
            << what << ": " << host.name;
    EXPECT_EQ(vorlinth_storage::find_host_place(handle, data, Uuid::new_v4()), std::nullopt) << what;
}

// The host at `place` of the borrowed data set given `host`'s changes and
// saved.
vorlinth_storage::StorageResult<void> save_host_at(const VaultHandle& handle, std::size_t place, Host host) {
    auto guard = vorlinth_storage::acquire_vault_lock(handle);
    if (!guard) return std::unexpected(guard.error());
    auto borrowed = vorlinth_storage::load_vault_borrowed(handle);
    if (!borrowed) return std::unexpected(borrowed.error());
    return std::move(*borrowed).save_host(place, std::move(host));
}

// `change` made on the borrowed data set beside its hosts, and saved.
vorlinth_storage::StorageResult<void> save_beside_hosts(
    const VaultHandle& handle, const std::function<vorlinth_storage::StorageResult<void>(AppData&)>& change) {
    auto guard = vorlinth_storage::acquire_vault_lock(handle);
    if (!guard) return std::unexpected(guard.error());
    auto borrowed = vorlinth_storage::load_vault_borrowed(handle);
    if (!borrowed) return std::unexpected(borrowed.error());
    return std::move(*borrowed).save_beside_hosts(change);
}

SshSessionMode tmux_mode(std::string name) {
    return SshSessionMode{SshSessionMode::Tmux{std::move(name)}};
}

// The index is kept only across saves that leave every host in its place:
// after any other change (hosts added, removed, reordered, or the file
// written by another program) a host is still found where it stands, in a
// handle that saves on the calling thread and in one that saves in the
// background.
TEST(HostSave, AHostIsFoundWhereItStandsAfterEveryKindOfChange) {
    for (const bool background : {false, true}) {
        const std::string mode = background ? "background: " : "calling thread: ";
        test_support::TempDir dir;
        const fs::path file = dir / "vault.json";
        write_vault(file, data_with_hosts(6));
        VaultHandle handle(file);
        if (background) vorlinth_storage::save_in_background(handle);
        const auto hosts = [&] { return (*vorlinth_storage::load_vault_shared(handle))->hosts; };
        const Uuid vault_id = hosts()[0].vault_id;
        expect_places_as_searched(handle, mode + "as loaded");

        Host renamed = hosts()[4];
        renamed.name = "renamed";
        ASSERT_TRUE(save_host_at(handle, 4, renamed));
        expect_places_as_searched(handle, mode + "one host changed in its place");

        ASSERT_TRUE(save_beside_hosts(handle, [&](AppData& data) {
            return vorlinth_storage::changes::insert_tag(data, *vorlinth_domain::Tag::create(vault_id, "prod"));
        }));
        expect_places_as_searched(handle, mode + "a tag added beside the hosts");
        ASSERT_TRUE(save_beside_hosts(handle, [&](AppData& data) {
            return vorlinth_storage::changes::insert_host(data, make_host(vault_id, "beside"));
        }));
        EXPECT_EQ(hosts().back().name, "beside") << mode;
        expect_places_as_searched(handle, mode + "a host added by a change beside the hosts");

        ASSERT_TRUE(vorlinth_storage::delete_host(handle, hosts()[1].id));
        expect_places_as_searched(handle, mode + "an earlier host removed");

        ASSERT_TRUE(vorlinth_storage::insert_host(handle, make_host(vault_id, "added")));
        expect_places_as_searched(handle, mode + "a host added");

        // The writer indexes the data set it wrote; the hosts are then
        // reordered by a change that keeps their count.
        vorlinth_storage::wait_for_background_saves(handle);
        {
            auto guard = vorlinth_storage::acquire_vault_lock(handle);
            ASSERT_TRUE(guard);
            auto borrowed = vorlinth_storage::load_vault_borrowed(handle);
            ASSERT_TRUE(borrowed);
            ASSERT_TRUE(std::move(*borrowed).save_with([](AppData& data) -> vorlinth_storage::StorageResult<void> {
                std::ranges::reverse(data.hosts);
                return {};
            }));
        }
        expect_places_as_searched(handle, mode + "the hosts reordered");
        Host moved = hosts()[0];
        moved.address = "10.1.1.1";
        ASSERT_TRUE(save_host_at(handle, 0, moved));
        EXPECT_EQ(hosts()[0], moved) << mode;

        vorlinth_storage::wait_for_background_saves(handle);
        AppData other = *vorlinth_storage::load_vault(VaultHandle(file));
        std::ranges::rotate(other.hosts, other.hosts.begin() + 2);
        write_vault(file, other);
        expect_places_as_searched(handle, mode + "another program's write");

        // A data set of the handle's that is not the kept one is searched.
        AppData copy = *vorlinth_storage::load_vault(handle);
        std::ranges::reverse(copy.hosts);
        for (const Host& host : copy.hosts)
            EXPECT_EQ(vorlinth_storage::find_host_place(handle, copy, host.id), searched_place(copy, host.id))
                << mode << "a copy";
    }
}

// A handle over a file of `hosts` hosts that saves in the background: its
// saves are checked on the calling thread by the save check alone (the
// writer runs the load checks later, too late to refuse the save).
VaultHandle background_store(const fs::path& file, int hosts) {
    write_vault(file, data_with_hosts(hosts));
    VaultHandle handle(file);
    vorlinth_storage::save_in_background(handle);
    return handle;
}

// The file as it stands once the handle's saves are written.
AppData written_file(const VaultHandle& handle, const fs::path& file) {
    vorlinth_storage::wait_for_background_saves(handle);
    for (const auto& outcome : vorlinth_storage::take_background_save_outcomes(handle))
        EXPECT_TRUE(outcome.result) << outcome.result.error().message();
    return *vorlinth_storage::load_vault(VaultHandle(file));
}

// The save of one host checks only that host, on the grounds that the rest
// passed when the handle kept the data set: no change may get past it, the
// host's own at a stale place included, and any other kind of save is
// checked whole.
TEST(HostSave, NoChangeGetsPastTheCheckOfTheOneHost) {
    struct Case {
        const char* what;
        std::size_t place;
        bool valid;
    };
    const Case cases[] = {
        {"a valid change where the host stands", 3, true},
        {"a valid change at a place another host holds", 0, true},
        {"a valid change past the list's end", 40, true},
        {"a bad tmux name where the host stands", 3, false},
        {"a bad tmux name at a place another host holds", 0, false},
        {"a bad tmux name past the list's end", 40, false},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        const fs::path file = dir / "vault.json";
        VaultHandle handle = background_store(file, 5);
        const AppData before = *vorlinth_storage::load_vault(handle);
        const Host* kept_hosts = (*vorlinth_storage::load_vault_shared(handle))->hosts.data();
        Host changed = before.hosts[3];
        changed.ssh_session_mode = tmux_mode(c.valid ? "work" : "two words");
        const auto saved = save_host_at(handle, c.place, changed);
        AppData expected = before;
        if (c.valid) {
            ASSERT_TRUE(saved) << c.what << ": " << saved.error().message();
            expected.hosts[3] = changed;
        } else {
            ASSERT_FALSE(saved) << c.what;
            EXPECT_EQ(saved.error().kind(), StorageError::Kind::InvalidDomain) << c.what;
            // The kept data set came back as it was, not read again.
            EXPECT_EQ((*vorlinth_storage::load_vault_shared(handle))->hosts.data(), kept_hosts) << c.what;
        }
        EXPECT_EQ(*vorlinth_storage::load_vault(handle), expected) << c.what;
        EXPECT_EQ(written_file(handle, file), expected) << c.what << " (the file)";
    }

    // A host the data set does not hold is refused, and nothing is saved.
    test_support::TempDir dir;
    const fs::path file = dir / "vault.json";
    VaultHandle handle = background_store(file, 2);
    const AppData before = *vorlinth_storage::load_vault(handle);
    const auto missing = save_host_at(handle, 0, make_host(before.vaults[0].id, "stranger"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), StorageError::Kind::NotFound);
    EXPECT_EQ(written_file(handle, file), before);

    // Any other change of the borrowed data set is checked whole: a bad
    // name on a host far from the one a later save changes is refused.
    {
        auto guard = vorlinth_storage::acquire_vault_lock(handle);
        ASSERT_TRUE(guard);
        auto borrowed = vorlinth_storage::load_vault_borrowed(handle);
        ASSERT_TRUE(borrowed);
        const auto refused =
            std::move(*borrowed).save_with([](AppData& data) -> vorlinth_storage::StorageResult<void> {
                data.hosts[1].ssh_session_mode = tmux_mode("two words");
                data.hosts[0].name = "renamed";
                return {};
            });
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().kind(), StorageError::Kind::InvalidDomain);
    }
    // A change beside the hosts does not see them; a host it adds all the
    // same is checked.
    const auto bad_host = save_beside_hosts(handle, [&](AppData& data) -> vorlinth_storage::StorageResult<void> {
        EXPECT_TRUE(data.hosts.empty());
        auto host = make_host(before.vaults[0].id, "added");
        host.ssh_session_mode = tmux_mode("two words");
        data.hosts.push_back(std::move(host));
        return {};
    });
    ASSERT_FALSE(bad_host);
    EXPECT_EQ(bad_host.error().kind(), StorageError::Kind::InvalidDomain);
    // A refused change beside the hosts leaves them as they were.
    ASSERT_FALSE(save_beside_hosts(handle, [](AppData&) -> vorlinth_storage::StorageResult<void> {
        return std::unexpected(StorageError::not_found("tag"));
    }));
    EXPECT_EQ(*vorlinth_storage::load_vault(handle), before);

    Host renamed = before.hosts[0];
    renamed.name = "renamed";
    ASSERT_TRUE(save_host_at(handle, 0, renamed));
    AppData expected = before;
    expected.hosts[0] = renamed;
    EXPECT_EQ(written_file(handle, file), expected);
}

}  // namespace
}  // namespace storage_tests
