#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "kestrune_update/release_source.hpp"
#include "kestrune_update/release_transfer.hpp"
#include "local_source_file.hpp"
#include "vorlinth_domain/fd_write.hpp"
#include "vorlinth_domain/io_error.hpp"

namespace kestrune_update {

namespace {

UpdateError local_copy_write_error() {
    return UpdateError::io(vorlinth_domain::IoError::last_os_error().message());
}

}  // namespace

UpdateResult<void> copy_local_source(std::string_view address, const std::filesystem::path& destination,
                                     const DownloadProgress& progress) {
    const auto path = local_source_path(address);
    if (!path) return std::unexpected(UpdateError::no_usable_asset());
    auto source = detail::open_local_source(*path);
    if (!source) return std::unexpected(std::move(source).error());
    // A file that is already too large is refused before a byte is copied;
    // the count below still holds for one that grows while it is read.
    if (source->size > kMaxLocalSourceBytes)
        return std::unexpected(UpdateError::size_mismatch(source->size, kMaxLocalSourceBytes));
    vorlinth_domain::UniqueFd out(
        ::open(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!out) return std::unexpected(local_copy_write_error());

    std::vector<char> chunk(65'536);
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(source->fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(UpdateError::network(vorlinth_domain::IoError::last_os_error().message()));
        }
        if (got == 0) break;
        total += static_cast<std::uint64_t>(got);
        if (total > kMaxLocalSourceBytes)
            return std::unexpected(UpdateError::size_mismatch(total, kMaxLocalSourceBytes));
        if (auto put = vorlinth_domain::write_all_to_fd(out.get(), {chunk.data(), static_cast<std::size_t>(got)}); !put)
            return std::unexpected(UpdateError::io(put.error().message()));
        if (progress) progress(total);
    }
    if (::fsync(out.get()) != 0 || out.close() != 0) return std::unexpected(local_copy_write_error());
    return {};
}

}  // namespace kestrune_update
