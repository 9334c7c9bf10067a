/*
 * Turns the JSON release list into the one release to offer: the highest version whose tag has the
 * wanted prefix and which is neither draft nor prerelease. The bytes are read in one forward pass
 * through a cursor, and only the best release so far is kept. Members of an unexpected type are
 * skipped or count as absent, so one odd entry does not spoil the list, whereas broken JSON
 * refuses all of it. Asset reading, asset comparison and the file name check are also offered to
 * other code.
 */
#include <algorithm>

#include "kestrune_update/release.hpp"
#include "kestrune_update/release_source.hpp"
#include "tag_prefix.hpp"
#include "vorlinth_domain/json/text_cursor.hpp"
#include "vorlinth_domain/text.hpp"

namespace kestrune_update {

namespace json = vorlinth_domain::json;

namespace {

// A string member's text; a later member of the same key replaces an earlier
// one, and one that is not a string leaves none.
json::Result<void> read_release_text(json::Cursor& c, std::optional<std::string>& out) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::String) {
        out.reset();
        // The value must be consumed even when unwanted, or the cursor would still stand on it
        // when the next key is read.
        return c.skip_value();
    }
    // Starts from an empty string, so nothing of an earlier duplicate remains.
    out.emplace();
    return c.read_string(*out);
}

// True only for the boolean true.
json::Result<bool> read_release_flag(json::Cursor& c) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Boolean) {
        VL_JSON_CHECK(c.skip_value());
        return false;
    }
    return c.read_bool();
}

// The members of one release object that the choice looks at.
struct ReleaseFields {
    std::optional<std::string> tag;
    bool draft = false;
    bool prerelease = false;
    std::vector<ReleaseAsset> assets;
    std::optional<std::string> html_url;
    std::optional<std::string> body;
    std::optional<std::string> published_at;
};

json::Result<ReleaseFields> read_release_fields(json::Cursor& c) {
    ReleaseFields r;
    VL_JSON_CHECK(c.begin_object());
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        if (key == "tag_name") {
            VL_JSON_CHECK(read_release_text(c, r.tag));
        } else if (key == "draft") {
            r.draft = VL_JSON_TRY(read_release_flag(c));
        } else if (key == "prerelease") {
            r.prerelease = VL_JSON_TRY(read_release_flag(c));
        } else if (key == "assets") {
            // Cleared before the type check: a repeated "assets" replaces the earlier list, and
            // one that is no array leaves it empty.
            r.assets.clear();
            if (VL_JSON_TRY(c.peek()) != json::ValueKind::Array) {
                VL_JSON_CHECK(c.skip_value());
                continue;
            }
            VL_JSON_CHECK(c.begin_array());
            while (VL_JSON_TRY(c.next_element()))
                if (auto asset = VL_JSON_TRY(read_release_asset(c))) r.assets.push_back(std::move(*asset));
        } else if (key == "html_url") {
            VL_JSON_CHECK(read_release_text(c, r.html_url));
        } else if (key == "body") {
            VL_JSON_CHECK(read_release_text(c, r.body));
        } else if (key == "published_at") {
            VL_JSON_CHECK(read_release_text(c, r.published_at));
        } else {
            VL_JSON_CHECK(c.skip_value());
        }
    }
    return r;
}

// The release page when it lies on the maker's site and holds nothing that
// could break out of an address; otherwise the products page.
std::string release_page_of(const std::optional<std::string>& html_url, std::string_view site_root,
                            std::string_view tag_prefix) {
    // Only the part after the site root is searched for whitespace and backslashes. A missing
    // address takes the fallback too.
    if (html_url && html_url->starts_with(site_root) &&
        std::string_view(*html_url).substr(site_root.size()).find_first_of("\t\r\n \\") == std::string_view::npos)
        return *html_url;
    return products_page_url(site_root, tag_prefix);
}

// The first `count` characters (scalar values, not bytes) of the text.
std::string first_characters(std::string_view text, std::size_t count) {
    // Advances by whole characters, so the cut never splits one: three characters of "abéd" are 1
    // + 1 + 2 = 4 bytes. A shorter text is returned whole.
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && pos < text.size(); ++n)
        pos += vorlinth_domain::next_utf8(text, pos).length;
    return std::string(text.substr(0, pos));
}

// Walks the list once and replaces `best` only with a strictly higher version, so the list need
// not be sorted. An empty optional means that no entry qualified, which is not an error.
json::Result<std::optional<ReleaseInfo>> choose_from_list(json::TextCursor& c, std::string_view tag_prefix,
                                                          std::string_view site_root) {
    std::optional<ReleaseInfo> best;
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Array) return std::unexpected(c.error("not an array"));
    VL_JSON_CHECK(c.begin_array());
    while (VL_JSON_TRY(c.next_element())) {
        if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) {
            VL_JSON_CHECK(c.skip_value());
            continue;
        }
        ReleaseFields r = VL_JSON_TRY(read_release_fields(c));
        if (!r.tag || !r.tag->starts_with(tag_prefix)) continue;
        // With prefix "app-v", the tag "app-v1.4.0" leaves "1.4.0" to parse. A tag whose rest is
        // no version is passed over.
        const auto version = parse_release_version(std::string_view(*r.tag).substr(tag_prefix.size()));
        if (!version || r.draft || r.prerelease) continue;
        // On equal versions the entry that came first stays.
        if (best && *version <= best->version) continue;
        best = ReleaseInfo{
            .tag = std::move(*r.tag),
            .version = *version,
            .assets = std::move(r.assets),
            .page_url = release_page_of(r.html_url, site_root, tag_prefix),
            .notes = r.body ? std::move(*r.body) : std::string(),
            .published = r.published_at ? first_characters(*r.published_at, 10) : std::string(),
        };
    }
    // Runs after the loop, so text behind the closing bracket refuses the list even when a release
    // was already chosen.
    VL_JSON_CHECK(c.finish());
    return best;
}

}  // namespace

// Reads one asset and leaves the cursor behind it in either case. None means that the entry is
// unusable, not that the JSON is broken; the caller then simply leaves it out.
json::Result<std::optional<ReleaseAsset>> read_release_asset(json::Cursor& c) {
    if (VL_JSON_TRY(c.peek()) != json::ValueKind::Object) {
        VL_JSON_CHECK(c.skip_value());
        return std::nullopt;
    }
    std::optional<std::string> name;
    std::optional<std::string> url;
    std::optional<std::uint64_t> size;
    std::optional<std::string> digest;
    VL_JSON_CHECK(c.begin_object());
    std::string_view key;
    while (VL_JSON_TRY(c.next_key(key))) {
        if (key == "name") {
            VL_JSON_CHECK(read_release_text(c, name));
        } else if (key == "browser_download_url") {
            VL_JSON_CHECK(read_release_text(c, url));
        } else if (key == "digest") {
            VL_JSON_CHECK(read_release_text(c, digest));
        } else if (key == "size") {
            // A later "size" that is not a number also discards an earlier one.
            size.reset();
            if (VL_JSON_TRY(c.peek()) != json::ValueKind::Number) {
                VL_JSON_CHECK(c.skip_value());
                continue;
            }
            const json::Number n = VL_JSON_TRY(c.read_number());
            // A negative or fractional number leaves the size unset, and the asset is dropped
            // below.
            if (n.kind == json::Number::Kind::Unsigned) size = n.unsigned_value;
        } else {
            VL_JSON_CHECK(c.skip_value());
        }
    }
    // Name, address and size are required; the digest is optional.
    if (!name || !url || !size) return std::nullopt;
    ReleaseAsset asset{std::move(*name), std::move(*url), *size, {}};
    // Skips the 7 bytes of "sha256:" and lowers the rest, so "sha256:AB12" is kept as "ab12". Any
    // other algorithm leaves the digest empty, as if none had been given.
    if (digest && digest->starts_with("sha256:")) asset.digest = vorlinth_domain::ascii_lower(digest->substr(7));
    return asset;
}

// Has three outcomes: an error for a list that cannot be read, an empty optional when no release
// fits, or the release. The parser's own message is replaced by the general list error.
UpdateResult<std::optional<ReleaseInfo>> choose_latest_release(std::string_view bytes, std::string_view tag_prefix,
                                                               std::string_view site_root) {
    json::TextCursor cursor(bytes);
    auto chosen = choose_from_list(cursor, tag_prefix, site_root);
    if (!chosen) return std::unexpected(UpdateError::invalid_release_list());
    return std::move(*chosen);
}

// Order counts: the same assets listed differently compare unequal. Passing both ends makes lists
// of different length unequal too.
bool release_assets_equal(const std::vector<ReleaseAsset>& a, const std::vector<ReleaseAsset>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Accepts a name only as a single path component. The leading-dot rule covers "." and ".." as well
// as hidden files, while dots further in, as in "app-1.2.zip", are fine.
bool is_safe_asset_name(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (char c : name) {
        // Where char is signed, the bytes of a non-ASCII letter are negative and would count as
        // below 0x20; the cast keeps such names allowed.
        const auto byte = static_cast<unsigned char>(c);
        // Control characters would reach the file system as they are (a NUL
        // even ends the name early); no release names its files so.
        if (c == '/' || c == ':' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace kestrune_update
