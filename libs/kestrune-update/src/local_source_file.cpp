#include "local_source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/io_error.hpp"

namespace kestrune_update::detail {

namespace {

// A folder as EISDIR's text, anything else but a regular file as "not a
// regular file".
UpdateError local_source_refusal(const vorlinth_domain::FileReadError& error) {
    if (error.not_regular_kind() && error.not_regular_kind() != vorlinth_domain::FileKind::Folder)
        return UpdateError::network("not a regular file");
    return UpdateError::network(error.io_error().message());
}

}  // namespace

UpdateResult<LocalSourceFile> open_local_source(const std::filesystem::path& path) {
    auto opened = vorlinth_domain::open_regular_file(path);
    if (!opened) return std::unexpected(local_source_refusal(opened.error()));
    return LocalSourceFile{std::move(opened->fd), static_cast<std::uint64_t>(opened->status.st_size)};
}

UpdateResult<std::optional<std::string>> read_local_source(const std::filesystem::path& path, std::size_t limit) {
    auto bytes = vorlinth_domain::read_regular_file(path, limit);
    if (bytes) return std::optional<std::string>(std::move(*bytes));
    if (bytes.error().too_large_size()) return std::optional<std::string>();
    return std::unexpected(local_source_refusal(bytes.error()));
}

}  // namespace kestrune_update::detail
