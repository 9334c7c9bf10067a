#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_support/temp_dir.hpp"
#include "vorlinth_triggers/completions.hpp"

namespace vorlinth_triggers::testing {

// Waits for `count` messages of the channel, up to a generous minute.
template <class T>
std::vector<T> wait_for_messages(CompletionChannel<T>& channel, std::size_t count,
                                 std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::vector<T> got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        for (auto& message : channel.take_waiting())
            got.push_back(std::move(message));
        if (got.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
}

// A script file in the test's folder.
inline std::filesystem::path write_script(const test_support::TempDir& dir, const std::string& name,
                                          const std::string& text) {
    const auto path = dir.path() / name;
    test_support::write_file(path, text);
    return path;
}

// Until `done` holds, up to a minute.
template <class Done>
bool wait_for(Done done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace vorlinth_triggers::testing
