/*
 * Reads regular files under a size limit, whole or in pieces, and describes why a file was
 * refused. Opening checks the file type before and after the open; reading then checks the
 * reported size first and the bytes that really arrive second, so a file that grows meanwhile is
 * still caught. Refusals become texts in a fixed wording, which file_refusal_of_text() can turn
 * back into data, so the writing and parsing sides have to change together.
 */
#include "vorlinth_domain/file_read.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <limits>

#include "vorlinth_domain/file_refusal.hpp"
#include "whole_read.hpp"

namespace vorlinth_domain {
namespace {

// Serves as the smallest growth step of the whole-file buffer and as the buffer size when reading
// in pieces.
constexpr std::size_t kPiece = 64 * 1024;

// At most limit + 1 bytes: one past the cap tells a file that grew.
std::uint64_t read_cap(std::uint64_t limit) {
    // At the largest value, adding 1 would wrap to 0 and nothing would be read.
    return limit == std::numeric_limits<std::uint64_t>::max() ? limit : limit + 1;
}

// One read(), again when a signal cut it short; 0 at the end.
std::expected<std::size_t, FileReadError> read_some(int fd, char* into, std::size_t room) {
    for (;;) {
        const ssize_t got = ::read(fd, into, room);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return std::unexpected(FileReadError::os(errno));
    }
}

std::expected<void, FileReadError> within(std::uint64_t found, std::uint64_t limit) {
    // The limit is inclusive: 10 bytes under a limit of 10 pass, 11 do not.
    if (found > limit) return std::unexpected(FileReadError::TooLarge{found, limit});
    return {};
}

}  // namespace

// These words end up in messages that file_refusal_of_text() parses. It takes the first kind whose
// text ends the message, so no text here may be the ending of another.
std::string_view file_kind_text(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "a folder";
        case FileKind::NamedPipe:
            return "a named pipe";
        case FileKind::CharacterDevice:
            return "a character device";
        case FileKind::BlockDevice:
            return "a block device";
        case FileKind::Socket:
            return "a socket";
        case FileKind::SymbolicLink:
            return "a symbolic link";
        case FileKind::Other:
            break;
    }
    return "a special file";
}

FileKind file_kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::NamedPipe;
    if (S_ISCHR(mode)) return FileKind::CharacterDevice;
    if (S_ISBLK(mode)) return FileKind::BlockDevice;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    // Only a mode from lstat() can be a link, since stat() and fstat() report on the file behind
    // it.
    if (S_ISLNK(mode)) return FileKind::SymbolicLink;
    return FileKind::Other;
}

// Only a system error can mean that the file is missing; for the other refusals something was
// found at the path.
bool FileReadError::is_not_found() const {
    const auto* os = get_if<Os>();
    return os != nullptr && os->error.is_not_found();
}

std::optional<FileKind> FileReadError::not_regular_kind() const {
    if (const auto* other = get_if<NotRegularFile>()) return other->kind;
    return std::nullopt;
}

std::optional<std::uint64_t> FileReadError::too_large_size() const {
    if (const auto* large = get_if<TooLarge>()) return large->found;
    return std::nullopt;
}

std::string FileReadError::message() const {
    if (const auto* os = get_if<Os>()) return os->error.message();
    if (const auto* other = get_if<NotRegularFile>())
        return fmt::format("is {}, not a regular file", file_kind_text(other->kind));
    if (const auto* link = get_if<ForeignLink>())
        return fmt::format("leads through {}, a link that another user could have placed", link->link);
    // This relies on TooLarge being the one alternative left. A new alternative without its own
    // branch above would make std::get throw.
    const auto& large = std::get<TooLarge>(value_);
    return fmt::format("is {} bytes, more than the limit of {}", large.found, large.maximum);
}

IoError FileReadError::io_error() const {
    if (const auto* os = get_if<Os>()) return os->error;
    // A folder becomes the plain system error, so its text comes from the system and not from
    // message().
    if (not_regular_kind() == FileKind::Folder) return IoError::from_errno(EISDIR);
    if (get_if<TooLarge>() != nullptr) return IoError::custom(std::errc::file_too_large, message());
    if (get_if<ForeignLink>() != nullptr) return IoError::custom(std::errc::permission_denied, message());
    return IoError::custom(std::errc::invalid_argument, message());
}

// Puts the path in front of a refusal, giving "/tmp/p is a named pipe, not a regular file". System
// errors are passed on unchanged, without the path. A folder keeps this wording here, unlike in
// io_error().
IoError FileReadError::io_error_naming(const std::filesystem::path& path) const {
    if (const auto* os = get_if<Os>()) return os->error;
    const auto kind = not_regular_kind() == FileKind::Folder ? std::errc::is_a_directory
                      : get_if<TooLarge>() != nullptr        ? std::errc::file_too_large
                      : get_if<ForeignLink>() != nullptr     ? std::errc::permission_denied
                                                             : std::errc::invalid_argument;
    return IoError::custom(kind, path.string() + " " + message());
}

namespace {

// linked_refusal_error() and the parser share these pieces. FileReadError::message() spells out
// the same ending itself, so a change here has to be made there too.
constexpr std::string_view kNotRegularTail = ", not a regular file";
constexpr std::string_view kLinkHead = "is a link to ";
constexpr std::string_view kLinkJoin = ", which is ";

// The parser recognises only the kinds listed here, so a new kind has to be added to this list.
constexpr FileKind kFileKinds[] = {FileKind::Folder,      FileKind::NamedPipe, FileKind::CharacterDevice,
                                   FileKind::BlockDevice, FileKind::Socket,    FileKind::SymbolicLink,
                                   FileKind::Other};

// Whether `head` is "" or a path and a space, before "is ...".
bool refusal_head(std::string_view head) {
    return head.empty() || head.ends_with(' ');
}

// Decimal digits only, within 64 bits.
std::optional<std::uint64_t> refusal_number(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be digits: an empty text, a leftover such as "12 " or a number too
    // large for 64 bits gives no value.
    if (text.empty() || failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

// Reads a refusal text back into its parts, with or without a path in front. A text that does not
// fit one of the known wordings gives an empty result, so other error texts can be passed in as
// well.
std::optional<FileRefusal> file_refusal_of_text(std::string_view text) {
    if (text.ends_with(kNotRegularTail)) {
        const std::string_view before = text.substr(0, text.size() - kNotRegularTail.size());
        for (const FileKind kind : kFileKinds) {
            const std::string_view kind_text = file_kind_text(kind);
            if (!before.ends_with(kind_text)) continue;
            const std::string_view rest = before.substr(0, before.size() - kind_text.size());
            // The link wording has to be tried first, because ", which is " also ends with "is "
            // and would otherwise be taken for the plain form.
            if (rest.ends_with(kLinkJoin)) {
                const std::string_view linked = rest.substr(0, rest.size() - kLinkJoin.size());
                // The first match counts, so a link target that itself contains "is a link to "
                // stays whole.
                const std::size_t head = linked.find(kLinkHead);
                if (head == std::string_view::npos || !refusal_head(linked.substr(0, head))) return std::nullopt;
                return FileRefusal{.kind = kind, .link_target = std::string(linked.substr(head + kLinkHead.size()))};
            }
            // The word before the kind must stand alone: in "this a folder, not a regular file"
            // the part before "is " is "th", which has no space at its end, so the text is
            // refused.
            if (!rest.ends_with("is ") || !refusal_head(rest.substr(0, rest.size() - 3))) return std::nullopt;
            return FileRefusal{.kind = kind};
        }
        return std::nullopt;
    }
    constexpr std::string_view bytes = " bytes, more than the limit of ";
    // Searched from the end, since the sizes come last and a path in front may contain the same
    // words.
    const std::size_t middle = text.rfind(bytes);
    if (middle == std::string_view::npos) return std::nullopt;
    const std::string_view before = text.substr(0, middle);
    const std::size_t is = before.rfind("is ");
    if (is == std::string_view::npos || !refusal_head(before.substr(0, is))) return std::nullopt;
    const auto found = refusal_number(before.substr(is + 3));
    const auto maximum = refusal_number(text.substr(middle + bytes.size()));
    if (!found || !maximum) return std::nullopt;
    // For "/a/b is 12 bytes, more than the limit of 10", found is 12 and maximum is 10.
    return FileRefusal{.reason = FileRefusal::Reason::TooLarge, .found = *found, .maximum = *maximum};
}

// The text has to keep the shape that file_refusal_of_text() takes apart. Its code is
// invalid_argument for each kind, folders included.
IoError linked_refusal_error(const std::filesystem::path& target, FileKind kind) {
    return IoError::custom(std::errc::invalid_argument, fmt::format("{}{}{}{}{}", kLinkHead, target.string(), kLinkJoin,
                                                                    file_kind_text(kind), kNotRegularTail));
}

std::expected<OpenFile, FileReadError> open_regular_file(const std::filesystem::path& path, Links links) {
    const bool refuse_links = links == Links::Refuse;
    OpenFile file;
    // Looked at before the open: opening a device can act on it (a tape
    // rewinds, a modem hangs up), and a socket does not open at all.
    const int looked = refuse_links ? ::lstat(path.c_str(), &file.status) : ::stat(path.c_str(), &file.status);
    if (looked != 0) return std::unexpected(FileReadError::os(errno));
    if (!S_ISREG(file.status.st_mode))
        return std::unexpected(FileReadError::NotRegularFile{file_kind_of(file.status.st_mode)});
    // Something else may stand there by the time of the open: it must not
    // wait (a named pipe) nor become the controlling terminal, and is looked
    // at again once open.
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (refuse_links ? O_NOFOLLOW : 0);
    file.fd.reset(::open(path.c_str(), flags));
    if (!file.fd) return std::unexpected(FileReadError::os(errno));
    // This overwrites the earlier status, so the type test and the size used later belong to the
    // file that is really open.
    if (::fstat(file.fd.get(), &file.status) != 0) return std::unexpected(FileReadError::os(errno));
    if (!S_ISREG(file.status.st_mode))
        return std::unexpected(FileReadError::NotRegularFile{file_kind_of(file.status.st_mode)});
    return file;
}

namespace {

// The file open, refused when its size is over the cap before a byte is read.
std::expected<OpenFile, FileReadError> open_within(const std::filesystem::path& path, std::uint64_t limit,
                                                   Links links) {
    auto file = open_regular_file(path, links);
    if (!file) return std::unexpected(std::move(file.error()));
    // A negative size is raised to 0, because the cast would turn it into a huge number.
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(file->status.st_size, 0));
    if (auto fits = within(size, limit); !fits) return std::unexpected(std::move(fits.error()));
    return file;
}

}  // namespace

// Reads from the descriptor's current position and leaves it open, so closing it is up to the
// caller. The status should come from the same descriptor, since its size sets the first buffer.
std::expected<std::string, FileReadError> read_open_regular_file(int fd, const struct stat& status,
                                                                 std::uint64_t limit) {
    const auto size = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
    if (auto fits = within(size, limit); !fits) return std::unexpected(std::move(fits.error()));
    const std::uint64_t cap = read_cap(limit);
    std::string bytes;
    // The size is known and within the cap: one byte more shows the end.
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size + 1, cap)));
    std::size_t filled = 0;
    // With 10 bytes in the file and a limit of 100, the buffer holds 11 and the cap is 101. The
    // first read can bring all 10, and the next one, with room for 1, returns 0 and ends the loop
    // without growing the buffer.
    while (filled < cap) {
        // A full buffer means that the file holds more than its status said. The buffer then
        // doubles, or grows by one piece if that is more, but not past the cap.
        if (filled == bytes.size())
            bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(filled + std::max(filled, kPiece), cap)));
        auto got = read_some(fd, bytes.data() + filled, bytes.size() - filled);
        if (!got) return std::unexpected(std::move(got.error()));
        if (*got == 0) break;
        filled += *got;
    }
    // A file that grew past the limit stops at the cap, so the size reported is limit + 1 and not
    // the file's real size.
    if (auto fits = within(filled, limit); !fits) return std::unexpected(std::move(fits.error()));
    // Cuts off the part of the buffer that no read filled.
    bytes.resize(filled);
    return bytes;
}

std::expected<std::string, FileReadError> read_regular_file(const std::filesystem::path& path, std::uint64_t limit,
                                                            Links links) {
    auto file = open_within(path, limit, links);
    if (!file) return std::unexpected(std::move(file.error()));
    return read_open_regular_file(file->fd.get(), file->status, limit);
}

std::expected<std::optional<std::string>, FileReadError> read_regular_file_if_present(const std::filesystem::path& path,
                                                                                      std::uint64_t limit,
                                                                                      Links links) {
    auto bytes = read_regular_file(path, limit, links);
    if (bytes) return std::optional<std::string>(std::move(*bytes));
    // Only a missing file gives an empty optional. An empty file gives an empty string, and other
    // failures remain errors.
    if (bytes.error().is_not_found()) return std::optional<std::string>();
    return std::unexpected(std::move(bytes.error()));
}

// Hands the file on piece by piece without holding all of it. Pieces are passed on before the
// outcome is known, so a caller must be ready to discard them if an error comes back. Each view is
// good only during the call to take, because the buffer is reused and finally wiped.
std::expected<void, FileReadError> read_regular_file_pieces(const std::filesystem::path& path, std::uint64_t limit,
                                                            const std::function<void(std::string_view)>& take,
                                                            Links links) {
    auto file = open_within(path, limit, links);
    if (!file) return std::unexpected(std::move(file.error()));
    const std::uint64_t cap = read_cap(limit);
    std::array<char, kPiece> piece{};
    std::uint64_t total = 0;
    std::expected<void, FileReadError> outcome;
    while (total < cap) {
        // Near the cap the room shrinks, so at most limit + 1 bytes are read in all.
        const auto room = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), cap - total));
        auto got = read_some(file->fd.get(), piece.data(), room);
        if (!got) {
            // The error is kept and the loop left, instead of returning here, so that the buffer
            // is still wiped below.
            outcome = std::unexpected(std::move(got.error()));
            break;
        }
        if (*got == 0) break;
        total += *got;
        // A piece past the cap is never handed on.
        if (total > limit) break;
        take(std::string_view(piece.data(), *got));
    }
    ::explicit_bzero(piece.data(), piece.size());
    if (!outcome) return outcome;
    // If the file grew past the limit during the read, total is above it and the call fails, even
    // though earlier pieces were already handed on.
    return within(total, limit);
}

}  // namespace vorlinth_domain
