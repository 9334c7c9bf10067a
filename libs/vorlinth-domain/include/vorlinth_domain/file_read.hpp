#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

// The one way the programs open and read a file they were given or keep: only
// a regular file is read, it is opened without waiting, and no more than its
// cap is ever read. A named pipe with no writer would hold the reader for ever
// (an open() that never returns ignores SIGTERM's handler), a link to
// /dev/zero never ends, and a folder or device is never what was meant.
namespace vorlinth_domain {

// What stands at a path that is not a regular file.
enum class FileKind : std::uint8_t {
    Folder,
    NamedPipe,
    CharacterDevice,
    BlockDevice,
    Socket,
    SymbolicLink,  // seen only where links are refused
    Other,
};

// "a folder", "a named pipe", "a character device", ...
std::string_view file_kind_text(FileKind kind);
// The kind of a file mode that is not a regular file's.
FileKind file_kind_of(mode_t mode);

// Why a file was not read.
class FileReadError {
public:
    // The operating system refused the look, the open or the read (ENOENT:
    // the file is missing).
    struct Os {
        IoError error;
    };
    // Something other than a regular file stands at the path.
    struct NotRegularFile {
        FileKind kind = FileKind::Other;
    };
    // The file holds more than the cap.
    struct TooLarge {
        std::uint64_t found = 0;
        std::uint64_t maximum = 0;
    };
    // The path leads through a link that another user could have put there
    // (`open_regular_file_guarded`), which is not followed.
    struct ForeignLink {
        std::string link;
        friend bool operator==(const ForeignLink&, const ForeignLink&) = default;
    };
    using Variant = std::variant<Os, NotRegularFile, TooLarge, ForeignLink>;

    FileReadError(Os os) : value_(std::move(os)) {}               // NOLINT(google-explicit-constructor)
    FileReadError(NotRegularFile other) : value_(other) {}        // NOLINT(google-explicit-constructor)
    FileReadError(TooLarge large) : value_(large) {}              // NOLINT(google-explicit-constructor)
    FileReadError(ForeignLink link) : value_(std::move(link)) {}  // NOLINT(google-explicit-constructor)
    static FileReadError os(int error_number) { return Os{IoError::from_errno(error_number)}; }

    const Variant& value() const { return value_; }
    template <typename Case>
    const Case* get_if() const {
        return std::get_if<Case>(&value_);
    }
    bool is_not_found() const;
    // The kind of what stands at the path, when it is not a regular file.
    std::optional<FileKind> not_regular_kind() const;
    // The size found, when the file is over its cap.
    std::optional<std::uint64_t> too_large_size() const;

    // "No such file or directory (os error 2)", "is a named pipe, not a
    // regular file", "is 5000 bytes, more than the limit of 4096", "leads
    // through /home/u/team/dh, a link that another user could have placed".
    std::string message() const;
    // The same failure as an I/O error, for a library whose error carries
    // one: a folder is EISDIR, a file over its cap EFBIG with the message's
    // text, anything else not regular EINVAL with the message's text, a
    // foreign link EACCES with the message's text.
    IoError io_error() const;
    // The same, naming the path where something other than a regular file
    // or a file over its cap stands ("<path> is a named pipe, not a regular
    // file"); an operating-system error is as `io_error` gives it.
    IoError io_error_naming(const std::filesystem::path& path) const;

    friend bool operator==(const FileReadError&, const FileReadError&) = default;

private:
    Variant value_;
};

// Whether a symbolic link at the path itself is followed or refused.
enum class Links : std::uint8_t { Follow, Refuse };

// A regular file open for reading, and what fstat said of it once open.
struct OpenFile {
    UniqueFd fd;
    struct stat status {};
};

// Opens a regular file for reading without waiting on the way: the path is
// looked at first (a socket does not open, a device is not opened at all),
// opened with O_NONBLOCK and O_NOCTTY, and looked at again through the open
// descriptor, which must be a regular file too.
std::expected<OpenFile, FileReadError> open_regular_file(const std::filesystem::path& path,
                                                         Links links = Links::Follow);

// Reads a whole regular file of at most `limit` bytes. One larger by its size
// is refused before a byte is read; one that grows meanwhile is caught at
// limit + 1 bytes, so no more is ever read (a file in /proc or /sys shows
// size 0 and is read up to the cap).
std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::uint64_t limit,
                                                            Links links = Links::Follow);

// The same, for a file that may be missing: none then, instead of an error.
std::expected<std::optional<std::string>, FileReadError> read_regular_file_if_present(const std::filesystem::path& path,
                                                                                      std::uint64_t limit,
                                                                                      Links links = Links::Follow);

// The same read for bytes that must not linger in memory (a private key, a
// credentials file): the bytes are handed to `take` in pieces, and the one
// buffer they passed through is wiped before the call returns.
std::expected<void, FileReadError> read_regular_file_pieces(const std::filesystem::path& path, std::uint64_t limit,
                                                            const std::function<void(std::string_view)>& take,
                                                            Links links = Links::Follow);

}  // namespace vorlinth_domain
