#include "kestrune_update/release_list.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kestrune_update/release_source.hpp"
#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

namespace {

// A local list is held to the service's limit too: a path may name anything
// (a device, a pipe that never ends, a huge file), and the list is parsed in
// memory. Opening does not wait for a pipe's writer.
UpdateResult<std::string> read_local_release_list(const std::filesystem::path& path) {
    vorlinth_domain::UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return std::unexpected(UpdateError::network(vorlinth_domain::IoError::last_os_error().message()));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return std::unexpected(UpdateError::network(vorlinth_domain::IoError::last_os_error().message()));
    if (S_ISDIR(info.st_mode))
        return std::unexpected(UpdateError::network(vorlinth_domain::IoError::from_errno(EISDIR).message()));
    if (!S_ISREG(info.st_mode)) return std::unexpected(UpdateError::network("not a regular file"));
    std::string bytes;
    char chunk[65'536];
    for (;;) {
        const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(UpdateError::network(vorlinth_domain::IoError::last_os_error().message()));
        }
        if (got == 0) return bytes;
        if (bytes.size() + static_cast<std::size_t>(got) > kMaxReleaseListBytes)
            return std::unexpected(UpdateError::invalid_release_list());
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

}  // namespace

UpdateResult<std::string> fetch_release_list(std::string_view address, WebClient& web, bool local_only) {
    if (is_local_source(address)) {
        const auto path = local_source_path(address);
        if (!path) return std::unexpected(UpdateError::network("not a usable file address"));
        return read_local_release_list(*path);
    }
    if (local_only || update_capture_mode()) return std::unexpected(UpdateError::network("local only"));
    if (!address.starts_with("https://")) return std::unexpected(UpdateError::network("no update address"));
    auto body = web.fetch(address);
    if (!body) return std::unexpected(UpdateError::network(std::move(body).error()));
    if (body->size() > kMaxReleaseListBytes) return std::unexpected(UpdateError::invalid_release_list());
    return std::move(*body);
}

}  // namespace kestrune_update
