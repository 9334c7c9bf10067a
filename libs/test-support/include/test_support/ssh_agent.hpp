#pragma once

#include <gtest/gtest.h>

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
        for (int i = 0; i < 200 && !std::filesystem::exists(socket()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::filesystem::path socket() const { return dir_ / "agent.sock"; }

    void add(const std::filesystem::path& key, std::vector<std::string> options_first = {}) {
        ProcessOptions options;
        options.env["SSH_AUTH_SOCK"] = socket().string();
        std::vector<std::string> argv = {"ssh-add", "-q"};
        argv.insert(argv.end(), options_first.begin(), options_first.end());
        argv.push_back(key.string());
        auto result = run_process(argv, std::chrono::seconds(10), options);
        ASSERT_TRUE(result.ok()) << result.err;
    }

private:
    TempDir dir_{"vorlinth-agent"};
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace test_support
