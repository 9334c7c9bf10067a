#include "local_source_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "vorlinth_domain/io_error.hpp"

namespace kestrune_update::detail {

namespace {

UpdateError local_source_os_error() {
    return UpdateError::network(vorlinth_domain::IoError::last_os_error().message());
}

}  // namespace

UpdateResult<LocalSourceFile> open_local_source(const std::filesystem::path& path) {
    LocalSourceFile source{vorlinth_domain::UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))};
    if (!source.fd) return std::unexpected(local_source_os_error());
    struct stat info {};
    if (::fstat(source.fd.get(), &info) != 0) return std::unexpected(local_source_os_error());
    if (S_ISDIR(info.st_mode))
        return std::unexpected(UpdateError::network(vorlinth_domain::IoError::from_errno(EISDIR).message()));
    if (!S_ISREG(info.st_mode)) return std::unexpected(UpdateError::network("not a regular file"));
    source.size = static_cast<std::uint64_t>(info.st_size);
    return source;
}

UpdateResult<std::optional<std::string>> read_local_source(const std::filesystem::path& path, std::size_t limit) {
    auto source = open_local_source(path);
    if (!source) return std::unexpected(std::move(source).error());
    std::string bytes;
    std::vector<char> chunk(65'536);
    for (;;) {
        const ssize_t got = ::read(source->fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(local_source_os_error());
        }
        if (got == 0) return std::optional<std::string>(std::move(bytes));
        if (bytes.size() + static_cast<std::size_t>(got) > limit) return std::optional<std::string>();
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

}  // namespace kestrune_update::detail
