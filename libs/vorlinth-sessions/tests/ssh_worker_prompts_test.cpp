// The worker's secret prompts: asked in chain order, one at a time, and a
// dismissed prompt ends the session before any connection is tried.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ssh_worker_fixture.hpp"
#include "test_support/ports.hpp"
#include "vorlinth_ssh/keys/private_key.hpp"

namespace vorlinth_sessions {
namespace {

using testing::WorkerScreen;
using testing::WorkerSecretStore;
using testing::WorkerVault;

// A jump host that asks for its password in front of a target whose
// identity's key is encrypted (no metadata, no stored passphrase); both
// point at `port`.
struct PromptedChain {
    explicit PromptedChain(std::uint16_t port) {
        auto key = vorlinth_ssh::PrivateKey::generate(vorlinth_ssh::KeyAlgorithm::Ed25519);
        const vorlinth_ssh::SecretString passphrase("correct horse");
        auto text = vorlinth_ssh::encode_openssh_private_key(*key, &passphrase);
        const auto key_path = vault.dir / "id_encrypted";
        test_support::write_file(key_path, *text);
        ::chmod(key_path.c_str(), 0600);
        auto& identity = vault.add_key_identity("encrypted", key_path.string());
        jump_id =
            vault.add_host("jump", "127.0.0.1", port, "hopper", {vorlinth_domain::HostAuthentication::AskPassword{}})
                .id;
        auto& target = vault.add_host("target", "127.0.0.1", port, "owner", WorkerVault::with_identity(identity));
        target.jump_host_ids = {jump_id};
        target_id = target.id;
    }
    // Starts the worker on the target; its first request.
    std::optional<session_events::PasswordRequest> first_prompt(WorkerScreen& screen) {
        screen.start(vault.save(), std::make_shared<WorkerSecretStore>(), vault.dir / "known_hosts", target_id);
        return screen.next_of<session_events::PasswordRequest>();
    }

    WorkerVault vault;
    vorlinth_domain::Uuid jump_id;
    vorlinth_domain::Uuid target_id;
};

// No connection waits in the listener's queue (it would be there before the
// worker could report its end).
bool nobody_connected(int listener) {
    ::fcntl(listener, F_SETFL, ::fcntl(listener, F_GETFL) | O_NONBLOCK);
    const int accepted = ::accept(listener, nullptr, nullptr);
    if (accepted >= 0) ::close(accepted);
    return accepted < 0;
}

TEST(SshWorkerPrompts, AsksInChainOrderAndOnlyAfterTheLastAnswer) {
    const auto listener = test_support::listen_loopback();
    ASSERT_GE(listener.fd, 0);
    PromptedChain chain(listener.port);
    WorkerScreen screen;
    auto first = chain.first_prompt(screen);
    ASSERT_TRUE(first) << testing::describe_end(screen.last);
    EXPECT_EQ(first->host_id, chain.jump_id);
    EXPECT_FALSE(first->passphrase);
    EXPECT_EQ(first->target, "hopper@127.0.0.1:" + std::to_string(listener.port));
    EXPECT_EQ(first->prompt, "");
    // The two hops share an address: the prompt tells them apart by name
    // and place.
    EXPECT_EQ(first->host_name, "jump");
    EXPECT_EQ(first->place, 1u);
    // The worker waits for the answer: nothing else has come.
    EXPECT_FALSE(screen.events->try_receive());
    first->reply.send(vorlinth_ssh::SecretString("hop secret"));

    auto second = screen.next_of<session_events::PasswordRequest>();
    ASSERT_TRUE(second) << testing::describe_end(screen.last);
    EXPECT_EQ(second->host_id, chain.target_id);
    EXPECT_TRUE(second->passphrase);
    EXPECT_EQ(second->target, "owner@127.0.0.1:" + std::to_string(listener.port));
    EXPECT_EQ(second->host_name, "target");
    EXPECT_EQ(second->place, 2u);
    EXPECT_TRUE(nobody_connected(listener.fd));
    second->reply.send(vorlinth_ssh::SecretString("correct horse"));

    // Then the connection is tried: the listener is no SSH server, and its
    // silence ends the attempt once the listener goes.
    const int accepted = testing::accept_within(listener.fd);
    EXPECT_GE(accepted, 0);
    ::close(accepted);
    ::close(listener.fd);
    auto end = screen.end();
    ASSERT_TRUE(end && std::holds_alternative<session_events::Failed>(*end)) << testing::describe_end(end);
    EXPECT_EQ(std::count(screen.names.begin(), screen.names.end(), "PasswordRequest"), 2);
}

TEST(SshWorkerPrompts, DismissingAPromptEndsWithoutAConnection) {
    enum class Dismissal { EmptyReply, DroppedReply, ClosedView };
    for (const auto dismissal : {Dismissal::EmptyReply, Dismissal::DroppedReply, Dismissal::ClosedView}) {
        SCOPED_TRACE(static_cast<int>(dismissal));
        const auto listener = test_support::listen_loopback();
        ASSERT_GE(listener.fd, 0);
        PromptedChain chain(listener.port);
        WorkerScreen screen;
        auto first = chain.first_prompt(screen);
        ASSERT_TRUE(first) << testing::describe_end(screen.last);
        switch (dismissal) {
            case Dismissal::EmptyReply:
                first->reply.send(std::nullopt);
                break;
            case Dismissal::DroppedReply:
                first.reset();
                break;
            case Dismissal::ClosedView:
                screen.handle.reset();
                break;
        }
        auto end = screen.end();
        ASSERT_TRUE(end && std::holds_alternative<session_events::Closed>(*end)) << testing::describe_end(end);
        EXPECT_EQ(std::get<session_events::Closed>(*end).exit_status, 0u);
        EXPECT_EQ(screen.names, (std::vector<std::string>{"Connecting", "PasswordRequest", "Closed"}));
        EXPECT_TRUE(nobody_connected(listener.fd));
        ::close(listener.fd);
    }
}

}  // namespace
}  // namespace vorlinth_sessions
