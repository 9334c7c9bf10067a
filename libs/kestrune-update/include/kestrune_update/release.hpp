#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrune_update/update_error.hpp"
#include "vorlinth_domain/json/cursor.hpp"

namespace kestrune_update {

struct ReleaseVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;

    // "0.3.15"
    std::string to_string() const;
    friend auto operator<=>(const ReleaseVersion&, const ReleaseVersion&) = default;
};

// One downloadable file of a release.
struct ReleaseAsset {
    std::string name;
    std::string browser_download_url;
    std::uint64_t size = 0;
    // The hexadecimal SHA-256 after "sha256:", lower-cased; empty when the
    // list gave none in that form.
    std::string digest;

    friend bool operator==(const ReleaseAsset&, const ReleaseAsset&) = default;
};

bool release_assets_equal(const std::vector<ReleaseAsset>& a, const std::vector<ReleaseAsset>& b);

// The release a check reports.
struct ReleaseInfo {
    std::string tag;  // "tag_name" whole: the tag prefix and the version
    ReleaseVersion version;
    std::vector<ReleaseAsset> assets;  // the usable ones, in list order
    std::string page_url;
    std::string notes;      // "body"
    std::string published;  // the date: "published_at"'s first 10 characters

    friend bool operator==(const ReleaseInfo&, const ReleaseInfo&) = default;
};

// "1.2.3", "v1.2" (patch 0), "1.2.3+build" with blanks around: a version.
// Pre-releases ("1.2.0-beta"), one or four parts, a capital "V": none.
std::optional<ReleaseVersion> parse_release_version(std::string_view text);

// One element of a release's "assets": an asset when "name" and
// "browser_download_url" are strings and "size" a non-negative integer
// written without fraction or exponent; nothing (the value consumed) else.
vorlinth_domain::json::Result<std::optional<ReleaseAsset>> read_release_asset(vorlinth_domain::json::Cursor& cursor);

// The newest release of the list whose tag is `tag_prefix` and a version,
// which is neither a draft nor a prerelease; of equal versions the first
// listed. None when no release qualifies; InvalidReleaseList when the bytes
// are not a JSON array. A release page outside `site_root` is replaced by
// the products page.
UpdateResult<std::optional<ReleaseInfo>> choose_latest_release(std::string_view bytes, std::string_view tag_prefix,
                                                               std::string_view site_root);

// True when `name` may name a file in the updates folder: not empty, not
// beginning with ".", without "/", ":", "\" and control characters.
bool is_safe_asset_name(std::string_view name);

}  // namespace kestrune_update
