/*
 * Checks a downloaded file against the size and SHA-256 digest of its release asset, and moves a
 * file into its final place. The check runs from cheap to costly: first the asset's own fields,
 * then the file's length, then a hash of the whole content, ending at the first failure. Failures
 * come back as UpdateError values, and success carries nothing.
 */
#include "kestrune_update/verify_download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include "kestrune_update/sha256.hpp"
#include "vorlinth_domain/file_read.hpp"
#include "vorlinth_domain/text.hpp"
#include "vorlinth_domain/unique_fd.hpp"

namespace kestrune_update {

// The upper bound is the largest signed 64-bit value, so an accepted size also fits a signed file
// length.
bool is_usable_asset_size(std::uint64_t size) {
    return size >= 1 && size <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
}

bool is_sha256_hex(std::string_view digest) {
    if (digest.size() != 64) return false;
    for (char c : digest)
        if (!vorlinth_domain::is_ascii_digit(c) && !((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

bool digest_eq_ignore_case(std::string_view a, std::string_view b) {
    return vorlinth_domain::ascii_iequal(a, b);
}

UpdateError io_error_to_network(const vorlinth_domain::IoError& error) {
    return UpdateError::network(error.message());
}

UpdateResult<void> verify_download(const std::filesystem::path& file, const ReleaseAsset& asset) {
    // An asset of size 0 or with a 63-character digest ends here, before the disk is touched.
    if (!is_usable_asset_size(asset.size) || !is_sha256_hex(asset.digest))
        return std::unexpected(UpdateError::no_usable_asset());
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0)
        return std::unexpected(UpdateError::io(vorlinth_domain::IoError::last_os_error().message()));
    const auto length = static_cast<std::uint64_t>(info.st_size);
    // A 999-byte file for a 1000-byte asset gives size_mismatch(999, 1000) without being hashed.
    if (length != asset.size) return std::unexpected(UpdateError::size_mismatch(length, asset.size));
    auto opened = vorlinth_domain::open_regular_file(file);
    if (!opened) return std::unexpected(UpdateError::io(opened.error().io_error().message()));
    auto digest = sha256::digest_reader(std::move(opened->fd));
    if (!digest) return std::unexpected(UpdateError::io(digest.error().message()));
    // is_sha256_hex lets upper-case digits through, so the comparison has to ignore case.
    if (digest->hex.size() != 64 || !digest_eq_ignore_case(digest->hex, asset.digest))
        return std::unexpected(UpdateError::digest_mismatch());
    return {};
}

UpdateResult<void> replace_into_place(const std::filesystem::path& source, const std::filesystem::path& target) {
    (void)::unlink(target.c_str());
    // rename does not cross file systems, so both paths must lie on the same one.
    if (::rename(source.c_str(), target.c_str()) != 0)
        return std::unexpected(UpdateError::io(vorlinth_domain::IoError::last_os_error().message()));
    return {};
}

}  // namespace kestrune_update
