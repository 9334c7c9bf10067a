#include "support/scripted_ssh_server.hpp"

#include <gtest/gtest.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>  // ssh_set_message_callback serves clients too

#include <atomic>
#include <mutex>
#include <thread>

namespace vorlinth_ssh::testing {
namespace {

// A bare libssh client that logs in, accepts every agent channel the server
// opens and echoes what arrives on it; it checks the server's own plumbing
// independently of the client library under test.
class EchoingClient {
public:
    explicit EchoingClient(std::uint16_t port) {
        session_ = ssh_new();
        unsigned int p = port;
        ssh_options_set(session_, SSH_OPTIONS_HOST, "127.0.0.1");
        ssh_options_set(session_, SSH_OPTIONS_PORT, &p);
        ssh_options_set(session_, SSH_OPTIONS_USER, "echo");
        bool no_config = false;
        ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no_config);
        long timeout = 5;
        ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout);
        callbacks_.userdata = this;
        callbacks_.channel_open_request_auth_agent_function = [](ssh_session session, void* self) {
            auto* client = static_cast<EchoingClient*>(self);
            ssh_channel channel = ssh_channel_new(session);
            client->channels_.push_back(channel);
            return channel;
        };
        ssh_callbacks_init(&callbacks_);
        ssh_set_callbacks(session_, &callbacks_);
        // Opens it has no callback for reach libssh's message queue; answer
        // them at once with libssh's default (a refusal).
        ssh_set_message_callback(
            session_, [](ssh_session, ssh_message, void*) { return 1; }, nullptr);
        logged_in_ =
            ssh_connect(session_) == SSH_OK && ssh_userauth_kbdint(session_, nullptr, nullptr) == SSH_AUTH_SUCCESS;
        if (logged_in_) thread_ = std::thread([this] { run(); });
    }

    ~EchoingClient() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (auto channel : channels_)
            ssh_channel_free(channel);
        ssh_disconnect(session_);
        ssh_free(session_);
    }

    bool logged_in() const { return logged_in_; }

private:
    void run() {
        ssh_event event = ssh_event_new();
        ssh_event_add_session(event, session_);
        char buffer[4096];
        while (!stop_) {
            ssh_event_dopoll(event, 20);
            // By index: a read polls the session, and an open arriving then
            // adds to the list (which may move it).
            for (std::size_t i = 0; i < channels_.size(); ++i) {
                ssh_channel channel = channels_[i];
                if (ssh_channel_is_closed(channel)) continue;
                int n = ssh_channel_read_nonblocking(channel, buffer, sizeof buffer, 0);
                if (n > 0) ssh_channel_write(channel, buffer, static_cast<std::uint32_t>(n));
                if (ssh_channel_is_eof(channel) && !ssh_channel_is_closed(channel)) ssh_channel_close(channel);
            }
        }
        ssh_event_remove_session(event, session_);
        ssh_event_free(event);
    }

    ssh_session session_ = nullptr;
    ssh_callbacks_struct callbacks_{};
    std::vector<ssh_channel> channels_;  // touched by libssh's callback and run(), both on one thread
    bool logged_in_ = false;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(ScriptedSshServer, OpensConcurrentChannelsTowardTheClientAndCarriesTheirBytes) {
    ScriptedSshServer server;
    EXPECT_TRUE(
        server.known_hosts_line().starts_with("[127.0.0.1]:" + std::to_string(server.port()) + " ssh-ed25519 "));
    EXPECT_TRUE(server.host_key_fingerprint().starts_with("SHA256:"));

    // Nothing to open toward before a client logged in.
    EXPECT_EQ(server.open_channel({}, std::chrono::milliseconds(200)).outcome, ChannelOpenOutcome::Failed);

    EchoingClient client(server.port());
    ASSERT_TRUE(client.logged_in());
    ASSERT_TRUE(server.wait_authenticated());
    EXPECT_EQ(server.login_user(), "echo");

    std::vector<std::shared_ptr<ScriptedChannel>> channels;
    for (int i = 0; i < 3; ++i) {
        auto opened = server.open_channel({ServerChannelType::AuthAgent});
        ASSERT_EQ(opened.outcome, ChannelOpenOutcome::Accepted) << opened.text;
        channels.push_back(opened.channel);
    }
    for (std::size_t i = 0; i < channels.size(); ++i)
        ASSERT_TRUE(channels[i]->write("ping " + std::to_string(i)));
    for (std::size_t i = 0; i < channels.size(); ++i)
        EXPECT_EQ(channels[i]->read(6), "ping " + std::to_string(i));

    // The client refuses what it registered nothing for; the reason comes back.
    for (auto type : {ServerChannelType::X11, ServerChannelType::ForwardedTcpip, ServerChannelType::Session}) {
        auto refused = server.open_channel({type}, std::chrono::seconds(2));
        EXPECT_EQ(refused.outcome, ChannelOpenOutcome::Refused) << refused.text;
        EXPECT_EQ(refused.reason, 1u) << refused.text;
    }

    // EOF from the server makes this client close, which the handle sees.
    channels[0]->send_eof();
    EXPECT_TRUE(channels[0]->wait_peer_closed());
    EXPECT_FALSE(channels[0]->write("late"));
    EXPECT_EQ(channels[1]->read(0, std::chrono::milliseconds(0)), "");
}

TEST(ScriptedSshServer, StopsWhileAClientIsStillConnected) {
    auto server = std::make_unique<ScriptedSshServer>();
    EchoingClient client(server->port());
    ASSERT_TRUE(server->wait_authenticated());
    auto opened = server->open_channel({ServerChannelType::AuthAgent});
    ASSERT_EQ(opened.outcome, ChannelOpenOutcome::Accepted);
    server.reset();
    // A handle that outlived its server fails at once.
    EXPECT_FALSE(opened.channel->write("x"));
    EXPECT_EQ(opened.channel->read(1), "");
}

}  // namespace
}  // namespace vorlinth_ssh::testing
