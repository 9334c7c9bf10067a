#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>

namespace vorlinth_triggers {

// The SHA-256 of a regular file's whole content as 64 lower-case
// hexadecimal characters, or why it could not be read. The file is opened
// without blocking and must be a regular file: a FIFO, a device or a folder
// answers "not a regular file" at once instead of waiting for a writer or
// reading for ever.
std::expected<std::string, std::string> file_sha256_hex(const std::filesystem::path& path);

// The digests of script files, remembered by device, inode, size and change
// times: each look still opens and examines the file, and reads it again
// only when one of those changed, so a panel that shows the approval every
// frame does not hash the same content over and over, while a file that
// changed is always hashed anew.
class ScriptDigests {
public:
    // A file changed within `settle` of now is hashed but not remembered:
    // its times could still match a later write of the same size.
    explicit ScriptDigests(std::chrono::nanoseconds settle = std::chrono::seconds(2)) : settle_(settle) {}

    std::expected<std::string, std::string> digest(const std::filesystem::path& path);

    // How many times a file's content was read and hashed, remembered or not.
    std::uint64_t contents_read() const { return contents_read_; }

    // Remembered files at most; beyond, the memory starts over.
    static constexpr std::size_t kRemembered = 256;

private:
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>;
    std::map<Key, std::string> known_;
    std::chrono::nanoseconds settle_;
    std::uint64_t contents_read_ = 0;
};

}  // namespace vorlinth_triggers
