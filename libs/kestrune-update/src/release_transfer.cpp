#include "kestrune_update/release_transfer.hpp"

#include <unistd.h>

#include "kestrune_update/release_source.hpp"
#include "kestrune_update/updates_folder.hpp"
#include "kestrune_update/verify_download.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace {

// One path segment as a release tag: not empty, not "." or "..", and
// nothing a URL parser would read as a separator, an escape or a query.
bool is_plain_tag_segment(std::string_view tag) {
    if (tag.empty() || tag == "." || tag == "..") return false;
    for (const char c : tag) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == '%' || c == '?' || c == '#') return false;
    }
    return true;
}

// A "." or ".." segment, which an HTTP client resolves before it sends the
// request, so "<tag>/../<other tag>/file" would reach another release.
bool is_dot_segment(std::string_view segment) {
    std::string lower = vorlinth_domain::ascii_lower(segment);
    std::string decoded;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        if (lower.compare(i, 3, "%2e") == 0) {
            decoded.push_back('.');
            i += 2;
        } else {
            decoded.push_back(lower[i]);
        }
    }
    return decoded == "." || decoded == "..";
}

bool is_plain_release_path(std::string_view rest) {
    for (const char c : rest) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '\\') return false;
    }
    const std::string_view path = rest.substr(0, rest.find_first_of("?#"));
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('/', start);
        if (is_dot_segment(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
            return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

void remove_quietly(const std::filesystem::path& path) {
    (void)::unlink(path.c_str());
}

UpdateResult<void> transfer_release_file(const AssetDownload& download, WebClient& web,
                                         const std::filesystem::path& partial, const DownloadProgress& progress) {
    const std::string& address = download.asset.browser_download_url;
    if (is_local_source(address)) return copy_local_source(address, partial, progress);
    if (update_capture_mode()) return std::unexpected(UpdateError::network("capture mode: local only"));
    return web.download(address, partial, download.asset.size, progress);
}

}  // namespace

bool is_trusted_release_address(std::string_view address, std::string_view tag, const ReleaseFileSource& source) {
    if (is_local_source(address)) return source.local_sources;
    if (!is_plain_tag_segment(tag)) return false;
    const std::string prefix = source.download_base + std::string(tag) + "/";
    if (!address.starts_with(prefix)) return false;
    return is_plain_release_path(address.substr(prefix.size()));
}

UpdateResult<std::filesystem::path> download_release_asset(const AssetDownload& download, WebClient& web,
                                                           const DownloadProgress& progress) {
    const ReleaseAsset& asset = download.asset;
    if (!is_usable_asset_size(asset.size) || !is_sha256_hex(asset.digest) || !is_safe_asset_name(asset.name))
        return std::unexpected(UpdateError::no_usable_asset());
    if (!is_trusted_release_address(asset.browser_download_url, download.tag, download.source))
        return std::unexpected(UpdateError::untrusted_address(asset.browser_download_url));
    if (auto ready = prepare_updates_folder(download.updates_folder, download.folder_owner); !ready)
        return std::unexpected(std::move(ready).error());

    const std::filesystem::path destination = download.updates_folder / asset.name;
    std::error_code ignored;
    if (std::filesystem::exists(std::filesystem::symlink_status(destination, ignored)) &&
        verify_download(destination, asset)) {
        if (progress) progress(asset.size);
        return destination;
    }
    std::filesystem::path partial = destination;
    partial += ".partial";
    remove_quietly(partial);

    auto done = transfer_release_file(download, web, partial, progress);
    if (done) done = verify_download(partial, asset);
    if (done) done = replace_into_place(partial, destination);
    if (!done) {
        remove_quietly(partial);
        return std::unexpected(std::move(done).error());
    }
    return destination;
}

}  // namespace kestrune_update
