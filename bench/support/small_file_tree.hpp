#pragma once

// The tree of many small files that the tree benchmarks move: 100 folders
// of 100 files of 4 KiB (VORLINTH_SFTP_BENCH_FOLDERS sets how many folders),
// the same random bytes in every run; and the settings those benchmarks
// share.
#include <fmt/format.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace bench_support {

inline std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value ? std::strtoull(value, nullptr, 10) : fallback;
}

// VORLINTH_SFTP_BENCH_SIDE=ours (or openssh) runs one client alone, for a
// profile of it.
inline bool runs_side(const std::string& side) {
    const char* only = std::getenv("VORLINTH_SFTP_BENCH_SIDE");
    return only == nullptr || side == only;
}

inline std::uint64_t tree_folders() {
    return env_number("VORLINTH_SFTP_BENCH_FOLDERS", 100);
}
inline constexpr std::uint64_t tree_files_per_folder = 100;
inline constexpr std::uint64_t tree_file_size = 4096;

inline std::filesystem::path tree_file(const std::filesystem::path& tree, std::uint64_t folder, std::uint64_t file) {
    return tree / fmt::format("d{}", folder) / fmt::format("f{}", file);
}

inline void write_small_file_tree(const std::filesystem::path& at) {
    std::mt19937_64 random(7);
    std::string bytes(tree_file_size, '\0');
    for (std::uint64_t folder = 0; folder < tree_folders(); ++folder) {
        std::filesystem::create_directories(at / fmt::format("d{}", folder));
        for (std::uint64_t file = 0; file < tree_files_per_folder; ++file) {
            for (auto& b : bytes)
                b = static_cast<char>(random());
            std::ofstream(tree_file(at, folder, file), std::ios::binary) << bytes;
        }
    }
}

}  // namespace bench_support
