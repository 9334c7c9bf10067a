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

// Connects to `sshd` and logs in with its user key; a failure is reported
// through gtest and gives none.
inline std::unique_ptr<HopSession> log_in(Runtime& runtime, const std::filesystem::path& known_hosts,
                                          const test_support::SshdServer& sshd) {
    auto options = target(sshd.port());
    options.host.username = sshd.user();
    auto connected = connect(runtime, known_hosts, options, HostKeyPolicy::AcceptNew);
    EXPECT_TRUE(connected) << connected.error().message();
    if (!connected) return nullptr;
    LoginMethod login{LoginMethod::PrivateKey{sshd.user_key_path(), std::nullopt}};
    auto logged_in =
        asio::co_spawn(runtime.io(), authenticate_session(**connected, sshd.user(), login, AgentEndpoints{}),
                       asio::use_future)
            .get();
    EXPECT_TRUE(logged_in) << logged_in.error().message();
    if (!logged_in) return nullptr;
    return std::move(*connected);
}

}  // namespace vorlinth_ssh::testing
