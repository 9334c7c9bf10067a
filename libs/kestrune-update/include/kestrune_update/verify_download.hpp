#pragma once

#include <filesystem>
#include <string_view>

#include "kestrune_update/release.hpp"
#include "kestrune_update/update_error.hpp"
#include "vorlinth_domain/io_error.hpp"

namespace kestrune_update {

// True for an asset size a download may have: 1 to 2^63 - 1 bytes.
bool is_usable_asset_size(std::uint64_t size);
// True for exactly 64 hexadecimal digits, either case.
bool is_sha256_hex(std::string_view digest);

// The file matches the asset: its size first (from the metadata, so a short
// or long file is never read), then its SHA-256. NoUsableAsset when the
// asset has no usable size or digest. Nothing is deleted.
UpdateResult<void> verify_download(const std::filesystem::path& file, const ReleaseAsset& asset);

// Equal when ASCII letters are compared without regard to case.
bool digest_eq_ignore_case(std::string_view a, std::string_view b);

// Deletes the target (any failure ignored) and renames the source onto it;
// a failed rename is Io with its text.
UpdateResult<void> replace_into_place(const std::filesystem::path& source, const std::filesystem::path& target);

UpdateError io_error_to_network(const vorlinth_domain::IoError& error);

}  // namespace kestrune_update
