#include "no_follow_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "vorlinth_domain/io_error.hpp"
#include "vorlinth_domain/unique_fd.hpp"
#include "vorlinth_exchange/previews.hpp"

namespace vorlinth_exchange {
namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

ExchangeResult<File> open_no_follow(const std::filesystem::path& path) {
    vorlinth_domain::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::unexpected(vorlinth_domain::IoError::last_os_error());
    File file(::fdopen(fd.get(), "rb"), &std::fclose);
    if (!file) return std::unexpected(vorlinth_domain::IoError::last_os_error());
    // The stream closes the descriptor from here on.
    (void)fd.release();
    // No stdio buffer, so no copy of the bytes is left behind unwiped.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    return file;
}

}  // namespace

ExchangeResult<vorlinth_secrets::SecretBuffer> read_file_no_follow(const std::filesystem::path& path) {
    const File file = VL_TRY(open_no_follow(path));
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) != 0) {
        return std::unexpected(vorlinth_domain::IoError::last_os_error());
    }
    if (!S_ISREG(info.st_mode)) {
        return std::unexpected(vorlinth_domain::IoError::custom(std::errc::invalid_argument, "not a regular file"));
    }
    if (static_cast<std::uint64_t>(info.st_size) > kExchangeFileLimit) {
        return std::unexpected(ExchangeError::Kind::TooLarge);
    }
    vorlinth_secrets::SecretBuffer bytes;
    std::array<char, 64 * 1024> chunk{};
    std::size_t count = 0;
    while ((count = std::fread(chunk.data(), 1, chunk.size(), file.get())) > 0) {
        bytes.append({chunk.data(), count});
        if (bytes.size() > kExchangeFileLimit) break;
    }
    const bool failed = std::ferror(file.get()) != 0;
    const int error = errno;
    vorlinth_secrets::wipe(chunk.data(), chunk.size());
    if (failed) return std::unexpected(vorlinth_domain::IoError::from_errno(error));
    if (bytes.size() > kExchangeFileLimit) return std::unexpected(ExchangeError::Kind::TooLarge);
    return bytes;
}

}  // namespace vorlinth_exchange
