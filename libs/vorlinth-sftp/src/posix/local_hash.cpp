#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "../integrity/sha256.hpp"
#include "local_pool.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_sftp/integrity.hpp"

namespace vorlinth_sftp {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using LocalFile = std::unique_ptr<std::FILE, FileCloser>;

SftpError last_io_error() {
    return SftpError::from_io(IoError::from_errno(errno));
}

std::expected<LocalFile, SftpError> open_blocking(const std::filesystem::path& path) {
    auto opened = vorlinth_domain::open_regular_file(path);
    if (!opened) return std::unexpected(SftpError::from_io(opened.error().io_error()));
    LocalFile file(::fdopen(opened->fd.get(), "rb"));
    if (!file) return std::unexpected(last_io_error());
    // The stream closes the descriptor from here on.
    (void)opened->fd.release();
    return file;
}

// One chunk into the buffer; 0 at the end of the file.
std::expected<std::size_t, SftpError> read_blocking(std::FILE* file, std::vector<std::uint8_t>& buffer) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    if (got == 0 && std::ferror(file)) return std::unexpected(last_io_error());
    return got;
}

}  // namespace

// Only the reads run on the blocking pool; the digest is computed here, so
// the pool's threads keep no hashing state of their own.
asio::awaitable<std::expected<Sha256Digest, SftpError>> hash_local_file(std::filesystem::path path,
                                                                        VerificationCounter& counter,
                                                                        CancelFlag cancel) {
    auto open_job = [path] { return open_blocking(path); };
    auto file = co_await detail::run_local_blocking(std::move(open_job));
    if (!file) co_return std::unexpected(file.error());
    detail::Sha256 hash;
    std::vector<std::uint8_t> buffer(HASH_CHUNK_SIZE);
    for (;;) {
        if (auto go = check_cancelled(cancel); !go) co_return std::unexpected(go.error());
        auto read_job = [handle = file->get(), &buffer] { return read_blocking(handle, buffer); };
        auto got = co_await detail::run_local_blocking(std::move(read_job));
        if (!got) co_return std::unexpected(got.error());
        if (*got == 0) co_return hash.finish();
        hash.update(std::span(buffer.data(), *got));
        if (auto counted = add_byte_count(counter, *got); !counted) co_return std::unexpected(counted.error());
    }
}

}  // namespace vorlinth_sftp
