// The user's own key files found off the GUI thread, on a temporary HOME:
// the names' order, what is not a key file, a missing and an unreadable
// ".ssh", and the poll that waits without blocking and starts one job.
#include "vorlinth_desktop/hosts/local_key_discovery.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include "desktop_test_support.hpp"
#include "dialog_harness.hpp"
#include "test_support/scoped_env.hpp"
#include "test_support/temp_dir.hpp"

namespace vorlinth_desktop {
namespace {

struct DiscoveryHome {
    test_support::TempDir home{"vorlinth-key-discovery"};
    test_support::ScopedEnv variable{"HOME", home.path().string()};
    std::filesystem::path ssh() const { return home / ".ssh"; }
    void key(std::string_view name) const {
        std::filesystem::create_directories(ssh());
        test_support::write_file(ssh() / std::string(name), "key");
    }
};

// Polls in frames of a headless window until the job's result was taken.
void discovery_poll_until_idle(LocalKeyDiscovery& discovery) {
    testing::DialogWindow window;
    window.draw = [&](ui_toolkit::Ui& ui) { poll_local_key_candidates(discovery, ui); };
    ASSERT_TRUE(testing::wait_until([&] {
        window.frames(1);
        return !discovery.pending.has_value();
    }));
}

TEST(LocalKeyDiscovery, KeyFilesComeInTheNamesOrderAndNothingElse) {
    DiscoveryHome h;
    std::filesystem::create_directories(h.ssh() / "id_ed25519");  // a folder of that name
    h.key("id_rsa");
    h.key("id_ecdsa_sk");
    h.key("id_dsa");
    h.key("id_ed25519_sk.pub");  // a public key alone
    h.key("target");
    std::filesystem::create_symlink(h.ssh() / "target", h.ssh() / "id_ecdsa");
    const auto found = local_key_candidates(h.ssh());
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, (std::vector{h.ssh() / "id_rsa", h.ssh() / "id_ecdsa_sk"}));

    std::filesystem::remove(h.ssh() / "id_ed25519");
    h.key("id_ed25519");
    EXPECT_EQ(*local_key_candidates(h.ssh()), (std::vector{h.ssh() / "id_ed25519", h.ssh() / "id_rsa",
                                                           h.ssh() / "id_ecdsa_sk"}));
    EXPECT_EQ(local_ssh_folder(), h.ssh());
}

TEST(LocalKeyDiscovery, APollStartsTheSearchAndTakesItsList) {
    DiscoveryHome h;
    h.key("id_rsa");
    h.key("id_ed25519");
    LocalKeyDiscovery discovery;
    discovery_poll_until_idle(discovery);
    EXPECT_TRUE(discovery.started);
    EXPECT_EQ(discovery.candidates, (std::vector{h.ssh() / "id_ed25519", h.ssh() / "id_rsa"}));
    EXPECT_EQ(discovery.error, std::nullopt);
}

TEST(LocalKeyDiscovery, NoSshFolderIsAnEmptyListWithoutError) {
    DiscoveryHome h;
    LocalKeyDiscovery discovery;
    discovery.candidates = {"/old"};
    start_local_key_discovery(discovery);
    discovery_poll_until_idle(discovery);
    EXPECT_TRUE(discovery.candidates.empty());
    EXPECT_EQ(discovery.error, std::nullopt);
}

TEST(LocalKeyDiscovery, AnUnreadableSshFolderGivesTheErrorAndKeepsTheEarlierList) {
    DiscoveryHome h;
    h.key("id_rsa");
    LocalKeyDiscovery discovery;
    discovery_poll_until_idle(discovery);
    ASSERT_EQ(discovery.candidates, std::vector{h.ssh() / "id_rsa"});

    // A ".ssh" that leads round in a circle cannot be examined, whoever
    // asks; a folder without read and search rights cannot either, unless
    // the test runs as root.
    std::filesystem::rename(h.ssh(), h.home / "kept");
    std::filesystem::create_symlink(h.ssh(), h.ssh());
    const auto looped = local_key_candidates(h.ssh());
    ASSERT_FALSE(looped);
    EXPECT_EQ(looped.error().code, std::errc::too_many_symbolic_link_levels);
    start_local_key_discovery(discovery);
    discovery_poll_until_idle(discovery);
    EXPECT_EQ(discovery.candidates, std::vector{h.ssh() / "id_rsa"}) << "the earlier list stays";
    ASSERT_TRUE(discovery.error);
    EXPECT_EQ(*discovery.error, looped.error().message());

    std::filesystem::remove(h.ssh());
    std::filesystem::rename(h.home / "kept", h.ssh());
    if (::geteuid() == 0) return;
    std::filesystem::permissions(h.ssh(), std::filesystem::perms::none);
    const auto denied = local_key_candidates(h.ssh());
    std::filesystem::permissions(h.ssh(), std::filesystem::perms::owner_all);
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().code, std::errc::permission_denied);
}

TEST(LocalKeyDiscovery, APendingSearchAsksForFramesAndIsNotStartedTwice) {
    DiscoveryHome h;
    h.key("id_ecdsa");
    // A job whose sender the test holds: it answers when the test says.
    auto [sender, receiver] = vorlinth_sessions::oneshot<LocalKeyCandidates>();
    LocalKeyDiscovery discovery;
    discovery.started = true;
    discovery.pending.emplace(std::move(receiver));
    testing::DialogWindow window;
    window.draw = [&](ui_toolkit::Ui& ui) { poll_local_key_candidates(discovery, ui); };
    window.frames(2);
    const auto output = window.app->last_output(window.window);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->repaint_after, kLocalKeyPollSeconds);
    start_local_key_discovery(discovery);
    EXPECT_TRUE(discovery.pending) << "the running search stays the one";
    ASSERT_TRUE(sender.send(std::vector<std::filesystem::path>{"/from/the/test"}));
    window.frames(1);
    EXPECT_FALSE(discovery.pending);
    EXPECT_EQ(discovery.candidates, std::vector<std::filesystem::path>{"/from/the/test"});

    // A job that ends without a word.
    {
        auto [gone, waiting] = vorlinth_sessions::oneshot<LocalKeyCandidates>();
        discovery.pending.emplace(std::move(waiting));
    }
    window.frames(1);
    EXPECT_EQ(discovery.error, "SSH key discovery worker disconnected");
    EXPECT_EQ(discovery.candidates, std::vector<std::filesystem::path>{"/from/the/test"});
}

}  // namespace
}  // namespace vorlinth_desktop
