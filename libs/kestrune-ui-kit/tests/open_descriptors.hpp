#pragma once

#include <filesystem>
#include <string>

namespace kestrune_ui_kit::testing {

// How many of this process's descriptors are open on files in `folder`: a
// count that other threads' descriptors elsewhere do not disturb.
inline int descriptors_open_in(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(entry.path(), unreadable);
        if (!unreadable && target.string().starts_with(folder.string() + "/")) ++count;
    }
    return count;
}

}  // namespace kestrune_ui_kit::testing
