#pragma once

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/use_future.hpp>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "connect_support.hpp"
#include "test_support/sshd.hpp"
#include "test_support/temp_dir.hpp"
#include "vorlinth_monitoring/collector.hpp"
#include "vorlinth_ssh/auth/user_auth.hpp"
#include "vorlinth_ssh/channels/ssh_channel.hpp"

namespace vorlinth_monitoring::testing {

// An sshd on loopback whose every command goes through a forced-command
// wrapper, and one logged-in session to it. The wrapper logs each command
// (SSH_ORIGINAL_COMMAND) as a line of commands.log and then plays the host:
// the kernel-name command runs uname.sh, any other command probe.sh, each
// when the test wrote one; without it the command runs for real.
class ForcedCommandHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::SshdServer::available()) GTEST_SKIP() << "sshd is not installed";
        const std::string dir = host_dir_.path().string();
        test_support::write_file(
            host_dir_ / "wrapper.sh",
            "dir='" + dir +
                "'\n"
                "printf '%s\\n' \"$SSH_ORIGINAL_COMMAND\" >> \"$dir/commands.log\"\n"
                "if [ \"$SSH_ORIGINAL_COMMAND\" = 'uname -s' ]; then step=uname; else step=probe; fi\n"
                "if [ -f \"$dir/$step.sh\" ]; then exec /bin/sh \"$dir/$step.sh\"; fi\n"
                "exec /bin/sh -c \"$SSH_ORIGINAL_COMMAND\"\n");
        test_support::SshdOptions options;
        options.extra_config = {"ForceCommand /bin/sh " + dir + "/wrapper.sh"};
        sshd_ = std::make_unique<test_support::SshdServer>(options);
        connect_session();
    }

    void TearDown() override {
        if (hop_) hop_->close();
    }

    template <class Awaitable>
    auto wait(Awaitable awaitable) {
        return asio::co_spawn(runtime_.io(), std::move(awaitable), asio::use_future).get();
    }

    void connect_session() {
        auto options = vorlinth_ssh::testing::target(sshd_->port());
        options.host.username = sshd_->user();
        auto connected = vorlinth_ssh::testing::connect(runtime_, host_dir_ / "known_hosts", options,
                                                        vorlinth_ssh::HostKeyPolicy::AcceptNew);
        ASSERT_TRUE(connected) << connected.error().message();
        hop_ = std::move(*connected);
        vorlinth_ssh::LoginMethod login{vorlinth_ssh::LoginMethod::PrivateKey{sshd_->user_key_path(), std::nullopt}};
        auto logged_in =
            wait(vorlinth_ssh::authenticate_session(*hop_, sshd_->user(), login, vorlinth_ssh::AgentEndpoints{}));
        ASSERT_TRUE(logged_in) << logged_in.error().message();
    }

    // The host's answer to a step ("uname" or "probe"): a shell script.
    void answer(std::string_view step, std::string_view script) {
        test_support::write_file(host_dir_ / (std::string(step) + ".sh"), script);
    }
    // A probe answer that prints a file of the test's.
    void answer_with_file(std::string_view step, std::string_view name, std::string_view content) {
        test_support::write_file(host_dir_ / name, content);
        answer(step, "cat '" + (host_dir_ / name).string() + "'\n");
    }

    // The commands the host received, in order.
    std::vector<std::string> commands() const {
        std::vector<std::string> lines;
        std::ifstream in(host_dir_ / "commands.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Waits until the host received `count` commands; false when it took
    // far longer than it ever should.
    bool wait_for_commands(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (commands().size() < count) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    vorlinth_ssh::SshCommandHandle handle() const {
        return vorlinth_ssh::SshCommandHandle::of(*hop_, std::chrono::seconds(15));
    }

    std::expected<RawSnapshot, CollectError> collect(ProbeOs& os, vorlinth_ssh::CancellationToken cancel = {}) {
        return wait(collect_host_metrics(handle(), std::move(cancel), os, limiter_));
    }

    test_support::TempDir host_dir_{"vorlinth-monitored-host"};
    std::unique_ptr<test_support::SshdServer> sshd_;
    vorlinth_ssh::Runtime runtime_;
    std::unique_ptr<vorlinth_ssh::HopSession> hop_;
    vorlinth_sessions::Semaphore limiter_ = make_collection_limiter();
};

}  // namespace vorlinth_monitoring::testing
