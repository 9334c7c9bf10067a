#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/temp_dir.hpp"

namespace kestrune_crash_report::testing {

namespace fs = std::filesystem;
using std::chrono::system_clock;

inline void put(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    test_support::write_file(path, bytes);
}

// The names in a folder, sorted; empty when it does not exist.
inline std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool has_temporary_file(const fs::path& folder) {
    const auto names = names_in(folder);
    return std::any_of(names.begin(), names.end(), [](const std::string& name) { return name.starts_with(".crash-"); });
}

// Sets a file's last-modified time (not following a link).
inline void set_modified(const fs::path& path, system_clock::time_point when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const struct timespec times[2] = {
        {seconds.count(), static_cast<long>(std::chrono::nanoseconds(since - seconds).count())},
        {seconds.count(), static_cast<long>(std::chrono::nanoseconds(since - seconds).count())}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Runs `body` in a forked child and returns its result (-1 when it did not
// exit). With `unprivileged`, a child of root first becomes "nobody", for
// which permissions hold: root writes into read-only folders.
inline int run_in_child(const std::function<int()>& body, bool unprivileged) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace kestrune_crash_report::testing
