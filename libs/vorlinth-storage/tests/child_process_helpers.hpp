#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "vorlinth_domain/unique_fd.hpp"

namespace storage_tests {

// Both ends of a pipe between the test and a forked child.
struct OwnedPipe {
    vorlinth_domain::UniqueFd read_end;
    vorlinth_domain::UniqueFd write_end;
};

// Invalid ends when the pipe cannot be made.
inline OwnedPipe open_pipe() {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    return {vorlinth_domain::UniqueFd(ends[0]), vorlinth_domain::UniqueFd(ends[1])};
}

// Runs `body` in a forked child and returns its exit code (-1 when it did not
// exit normally). The child leaves with _exit, skipping the test framework.
inline int run_in_child(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets `body` run with writes capped at `max_bytes` per file (EFBIG beyond),
// the way a full disk or a quota fails a write. Works as root too, unlike
// permission bits.
inline int run_with_file_size_limit(rlim_t max_bytes, const std::function<int()>& body) {
    return run_in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{max_bytes, max_bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 99;
        return body();
    });
}

// The names in a folder, sorted.
inline std::vector<std::string> folder_names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

inline bool any_temp_file(const std::filesystem::path& folder) {
    for (const auto& name : folder_names(folder)) {
        if (name.starts_with(".tmp")) return true;
    }
    return false;
}

}  // namespace storage_tests
