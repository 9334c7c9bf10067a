#pragma once

// A client session logged in to a ScriptedSshServer whose script has no
// rounds (as a test fixture too), and a remote-forward sink that keeps what
// the session hands on.

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "connect_support.hpp"
#include "server_channels/server_channel_hub.hpp"
#include "support/scripted_ssh_server.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"

namespace vorlinth_ssh::testing {

// The scripted server lets anybody in without a challenge.
class NoPrompts : public KeyboardInteractiveResponder {
public:
    std::string debug() const override { return "NoPrompts"; }
    std::expected<std::vector<SecretString>, KeyboardInteractiveError> respond(
        std::string_view, std::string_view, const std::vector<KeyboardInteractivePrompt>& prompts) override {
        return std::vector<SecretString>(prompts.size());
    }
};

// Connects to the server (trusting its key through `known_hosts`) and logs in.
inline ConnectResult log_in_to(Runtime& runtime, ScriptedSshServer& server, const std::filesystem::path& known_hosts) {
    server.write_known_hosts(known_hosts);
    auto options = target(server.port());
    auto connected = connect(runtime, known_hosts, options, HostKeyPolicy::Strict);
    if (!connected) return connected;
    LoginMethod method{LoginMethod::KeyboardInteractive{std::make_shared<NoPrompts>()}};
    auto logged_in =
        asio::co_spawn(runtime.io(),
                       authenticate_with_deadline(**connected, options, method, std::chrono::seconds(10), {}),
                       asio::use_future)
            .get();
    if (!logged_in) return std::unexpected(logged_in.error());
    return connected;
}

// A fixture: a server with `options`, and `hop_` logged in to it.
class ScriptedSessionTest : public ::testing::Test {
protected:
    explicit ScriptedSessionTest(ScriptedServerOptions options = {}) : server_(std::move(options)) {}

    void SetUp() override {
        auto connected = log_in_to(runtime_, server_, dir_ / "known_hosts");
        ASSERT_TRUE(connected) << connected.error().message();
        hop_ = std::move(*connected);
        ASSERT_TRUE(server_.wait_authenticated());
    }
    void TearDown() override {
        if (hop_) hop_->close();
    }

    test_support::TempDir dir_;
    ScriptedSshServer server_;
    Runtime runtime_;
    std::unique_ptr<HopSession> hop_;
};

// Takes the forwarded channels the session accepts for one remote forward.
class RecordingSink : public vorlinth_ssh::detail::RemoteForwardSink {
public:
    bool has_room() const override { return true; }
    void deliver(ForwardedChannel channel) override {
        std::lock_guard guard(mutex);
        delivered.push_back(std::move(channel));
    }
    void connection_ended() override {}
    std::size_t count() {
        std::lock_guard guard(mutex);
        return delivered.size();
    }

    std::mutex mutex;
    std::vector<ForwardedChannel> delivered;
};

}  // namespace vorlinth_ssh::testing
