#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace vorlinth_triggers {

// The SHA-256 of a regular file's whole content as 64 lower-case
// hexadecimal characters, or why it could not be read. The file is opened
// without blocking and must be a regular file: a FIFO, a device or a folder
// answers "not a regular file" at once instead of waiting for a writer or
// reading for ever.
std::expected<std::string, std::string> file_sha256_hex(const std::filesystem::path& path);

// The most a script file may hold. A script is read whole, once: its digest
// is taken from those bytes and those bytes are what runs, so the size is
// bounded like every other file the program reads, and small enough that
// the editor shows all of it before it is approved.
inline constexpr std::uint64_t kScriptMaxBytes = 256 * 1024;

enum class ScriptFileProblem : std::uint8_t { Unreadable, TooLarge };

struct ScriptFileError {
    ScriptFileProblem problem = ScriptFileProblem::Unreadable;
    std::string reason;  // the system's words, or the limit
};

// A script file's bytes as read once, and their SHA-256.
struct ScriptContent {
    std::string bytes;
    std::string sha256;
};

// Reads the script once (opened without blocking, a regular file only, at
// most `kScriptMaxBytes`) and digests exactly the bytes read.
std::expected<ScriptContent, ScriptFileError> read_script_content(const std::filesystem::path& path);

// Script files and interpreters as the approval looks at them, remembered by
// device, inode, size and change times: each look still opens and examines
// the file, and reads it again only when one of those changed, so a panel
// that shows the approval every frame does not hash the same content over
// and over, while a file that changed is always read anew.
class ScriptDigests {
public:
    // A file changed within `settle` of now is read but not remembered:
    // its times could still match a later write of the same size.
    explicit ScriptDigests(std::chrono::nanoseconds settle = std::chrono::seconds(2)) : settle_(settle) {}

    // The digest of a file of any size (an interpreter), read in pieces.
    std::expected<std::string, std::string> digest(const std::filesystem::path& path);
    // A script's bytes and digest, as `read_script_content` gives them.
    std::expected<std::shared_ptr<const ScriptContent>, ScriptFileError> content(const std::filesystem::path& path);

    // How many times a file's content was read and hashed, remembered or not.
    std::uint64_t contents_read() const { return contents_read_; }

    // Remembered digests at most; beyond, the memory starts over.
    static constexpr std::size_t kRemembered = 256;
    // Remembered scripts with their bytes (the editor shows one at a time).
    static constexpr std::size_t kRememberedContents = 8;

private:
    using Key = std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>;
    std::map<Key, std::string> known_;
    std::map<Key, std::shared_ptr<const ScriptContent>> contents_;
    std::chrono::nanoseconds settle_;
    std::uint64_t contents_read_ = 0;
};

}  // namespace vorlinth_triggers
