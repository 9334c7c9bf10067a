/*
 * Starts a private ssh-agent for a test and loads keys into it. Construction launches the agent,
 * then polls its socket for up to about ten seconds (1000 tries, 10 ms apart). Keys are added by
 * separate ssh-add runs, which reach the agent through that same socket path.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_support/process.hpp"
#include "test_support/temp_dir.hpp"

namespace test_support {

// OpenSSH's ssh-agent in the foreground on a socket of its own.
class SshAgentProcess {
public:
    SshAgentProcess() {
        process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"ssh-agent", "-D", "-a", socket().string()},
                                                  dir_ / "agent.log");
        // The socket file appears at bind(), before the agent listens: wait
        // until a connection is taken.
        for (int i = 0; i < 1000 && !accepting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::filesystem::path socket() const { return dir_ / "agent.sock"; }

    void add(const std::filesystem::path& key, std::vector<std::string> options_first = {}) {
        ProcessOptions options;
        // Set for the ssh-add child only; the test's own environment keeps its value.
        options.env["SSH_AUTH_SOCK"] = socket().string();
        std::vector<std::string> argv = {"ssh-add", "-q"};
        argv.insert(argv.end(), options_first.begin(), options_first.end());
        argv.push_back(key.string());
        auto result = run_process(argv, std::chrono::seconds(10), options);
        // A failed ASSERT returns from this method only, so the calling test runs on unless it
        // checks for a fatal failure.
        ASSERT_TRUE(result.ok()) << result.err;
    }

private:
    bool accepting() const {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const auto path = socket().string();
        // An equal length is refused too, since copy() adds no terminator: the zeroed last byte
        // must remain.
        if (path.size() >= sizeof address.sun_path) return false;
        path.copy(address.sun_path, path.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    // Declared before process_, so destroyed after it: the agent ends before its folder is
    // removed.
    TempDir dir_{"vorlinth-agent"};
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
