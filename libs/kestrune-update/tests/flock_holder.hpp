/*
 * Runs a python3 child that locks a file and reports through a marker file, so that a test can
 * meet a lock owned by another process.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_support/process.hpp"

// A process of its own holding an exclusive flock on a file until it ends,
// as an install running outside the program holds the install lock.
namespace flock_holder {

// `held_marker` must not exist yet, or the wait below ends before the lock is taken.
inline std::unique_ptr<test_support::ChildProcess> hold_flock(const std::filesystem::path& file,
                                                              const std::filesystem::path& held_marker) {
    // The script keeps `f` open, since closing it would drop the lock, and makes the marker only
    // after flock has returned.
    auto holder =
        std::make_unique<test_support::ChildProcess>(std::vector<std::string>{"python3", "-c",
                                                                              "import fcntl, sys, time\n"
                                                                              "f = open(sys.argv[1], 'a')\n"
                                                                              "fcntl.flock(f, fcntl.LOCK_EX)\n"
                                                                              "open(sys.argv[2], 'w').close()\n"
                                                                              "time.sleep(600)\n",
                                                                              file.string(), held_marker.string()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // After 60 seconds the holder is returned even if the marker never appeared.
    while (!std::filesystem::exists(held_marker) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return holder;
}

}  // namespace flock_holder
