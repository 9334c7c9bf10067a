#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"

// The shared file reader's refusals as they travel on: most libraries keep
// only the refusal's text (in an I/O error or an error text of their own),
// and a program that tells it in another language finds the refusal again
// from that text.
namespace vorlinth_domain {

// What stands at a path that was not read: not a regular file (reached
// through a link when `link_target` is set), or a file over its cap.
struct FileRefusal {
    enum class Reason : std::uint8_t { NotRegular, TooLarge };
    Reason reason = Reason::NotRegular;
    FileKind kind = FileKind::Other;           // NotRegular
    std::optional<std::string> link_target{};  // NotRegular, through a link
    std::uint64_t found = 0;                   // TooLarge
    std::uint64_t maximum = 0;                 // TooLarge
    friend bool operator==(const FileRefusal&, const FileRefusal&) = default;
};

// The refusal a text of `FileReadError::message`, `io_error_naming` or
// `linked_refusal_error` states (the path it may begin with left out); none
// for any other text.
std::optional<FileRefusal> file_refusal_of_text(std::string_view text);

// A link that leads to something other than a regular file: "is a link to
// /dev/zero, which is a character device, not a regular file", as an I/O
// error of invalid input.
IoError linked_refusal_error(const std::filesystem::path& target, FileKind kind);

}  // namespace vorlinth_domain
