#pragma once

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <memory>

#include "connect_support.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_ssh::testing {

// An sshd on loopback and one session to it, logged in with the fixture's key.
class LoggedInSession : public ::testing::Test {
protected:
    virtual test_support::SshdOptions sshd_options() const { return {}; }

    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        sshd_ = std::make_unique<test_support::SshdServer>(sshd_options());
        auto options = target(sshd_->port());
        options.host.username = sshd_->user();
        auto connected = connect(runtime_, dir_ / "known_hosts", options, HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        hop_ = std::move(*connected);
        LoginMethod login{LoginMethod::PrivateKey{sshd_->user_key_path(), std::nullopt}};
        auto logged_in =
            asio::co_spawn(runtime_.io(), authenticate_session(*hop_, sshd_->user(), login, AgentEndpoints{}),
                           asio::use_future)
                .get();
        ASSERT_TRUE(logged_in) << logged_in.error().message();
    }

    void TearDown() override {
        if (hop_) hop_->close();
    }

    SshCommandHandle handle() const { return SshCommandHandle::of(*hop_, std::chrono::seconds(10)); }

    template <class Awaitable>
    auto wait(Awaitable awaitable) {
        return asio::co_spawn(runtime_.io(), std::move(awaitable), asio::use_future).get();
    }

    std::unique_ptr<test_support::SshdServer> sshd_;
    Runtime runtime_;
    test_support::TempDir dir_;
    std::unique_ptr<HopSession> hop_;
};

}  // namespace vorlinth_ssh::testing
