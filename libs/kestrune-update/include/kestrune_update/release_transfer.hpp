#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "kestrune_update/release.hpp"
#include "kestrune_update/update_error.hpp"
#include "kestrune_update/web_client.hpp"

// Bringing a release's file into the updates folder, and its release
// signature to the check.
namespace kestrune_update {

// A local source is copied up to this size.
inline constexpr std::uint64_t kMaxLocalSourceBytes = 2'147'483'648;
// A signature asset declares and delivers at most this much.
inline constexpr std::uint64_t kMaxSignatureBytes = 65'536;

// Checks a downloaded package against its armoured release signature: the
// file's path and the signature text; an error text when it is refused.
using SignatureVerifier =
    std::function<std::expected<void, std::string>(const std::filesystem::path& file, std::string_view signature)>;

// Where release files may come from: addresses under `download_base` (an
// "https://" address ending in "/"), the release's tag and "/"; local files
// only when the release list itself was local (`local_sources`).
struct ReleaseFileSource {
    std::string download_base;
    bool local_sources = false;
};

// Whether an asset's address is trusted for the release `tag`. A remote one
// must begin, byte for byte, with the base, the tag and "/", and the rest
// may not climb out of it ("." or ".." segments, also written "%2e"), nor
// hold a backslash, a blank or a control character; a tag that is not one
// path segment trusts nothing. A local one needs `local_sources`.
bool is_trusted_release_address(std::string_view address, std::string_view tag, const ReleaseFileSource& source);

// One asset to bring into the updates folder.
struct AssetDownload {
    ReleaseAsset asset;
    std::string tag;
    std::filesystem::path updates_folder;
    ReleaseFileSource source;
    // The user the updates folder must belong to.
    uid_t folder_owner = 0;
};

// The path of the verified file in the updates folder. An asset without a
// usable size or digest, with an unsafe name or an untrusted address is
// NoUsableAsset, with nothing touched. A file already there that verifies is
// taken with one progress report of its size and no transfer; otherwise the
// file arrives as "<name>.partial" (a stale one is deleted first), is checked
// for size and SHA-256, and is renamed into place. A failed transfer or
// check deletes the partial file. Remote files are not fetched in capture
// mode ("capture mode: local only").
UpdateResult<std::filesystem::path> download_release_asset(const AssetDownload& download, WebClient& web,
                                                           const DownloadProgress& progress);

// Copies the local file an address names to `destination` in 64 KiB chunks,
// reporting the running total. Only a regular file is read; one over
// kMaxLocalSourceBytes is SizeMismatch (its size, the limit) before anything
// is written. Open and read failures are Network, write failures Io.
UpdateResult<void> copy_local_source(std::string_view address, const std::filesystem::path& destination,
                                     const DownloadProgress& progress);

// Checks the downloaded installer against the release's "<name>.sig" asset:
// SignatureRejected "<name>.sig missing" without one, "… not trusted" when
// its name, declared size (over kMaxSignatureBytes) or address is not
// acceptable, "… too large" when more than kMaxSignatureBytes arrive, and
// the verifier's text when it refuses. The caller deletes the installer when
// this fails.
UpdateResult<void> fetch_release_signature(const ReleaseInfo& release, const ReleaseAsset& installer,
                                           const std::filesystem::path& installer_path, const ReleaseFileSource& source,
                                           WebClient& web, const SignatureVerifier& verifier);

}  // namespace kestrune_update
