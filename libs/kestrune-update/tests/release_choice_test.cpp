/*
 * Feeds JSON release lists to choose_latest_release and checks which release comes out and how its
 * fields are cleaned up. A list that parses but has no usable release is a success holding an
 * empty optional, while a document that is not an array is an error. The other tests cover the
 * pieces such a choice rests on or that handle its assets: version parsing and ordering, asset
 * comparison and the check of asset names.
 */
#include <gtest/gtest.h>

#include "kestrune_update/release.hpp"
#include "kestrune_update/release_source.hpp"

namespace ku = kestrune_update;

namespace {

// The trailing slash matters when page addresses are checked against this prefix: it ends the host
// name, so a longer host that merely begins the same way does not match.
constexpr std::string_view kChoiceSite = "https://kestrune.com/";

// Builds one asset object as JSON text, with a size of 10 in each case. By default it carries a
// digest; passing an empty extra also drops the comma, so the object stays valid JSON without a
// digest key.
std::string choice_asset(std::string_view name, std::string_view extra = R"("digest": "sha256:ab12")") {
    return R"({"name": ")" + std::string(name) + R"(", "browser_download_url": "https://dl.example/)" +
           std::string(name) + R"(", "size": 10)" + (extra.empty() ? "" : ", " + std::string(extra)) + "}";
}

// The result has two layers: the outer one fails when the list cannot be read, the inner optional
// is empty when no release qualifies. Tests must look at both before using the release.
ku::UpdateResult<std::optional<ku::ReleaseInfo>> choose(std::string_view json) {
    return ku::choose_latest_release(json, "ssh-v", kChoiceSite);
}

}  // namespace

// Which release of a list is chosen: the tag form, the version, drafts and
// prereleases, and equal versions.
TEST(ChooseLatestRelease, PicksTheNewestQualifyingReleaseFirstOfEquals) {
    struct Row {
        // Shown through SCOPED_TRACE, so a failure names the row it came from.
        std::string name;
        std::string json;
        std::optional<std::string> tag;    // none: no release
        std::optional<std::string> notes;  // checked when given
    };
    const std::vector<Row> rows = {
        {"first of two equal versions",
         R"([{"tag_name": "ssh-v0.3.16"}, {"tag_name": "ssh-v0.4.0", "body": "first"},
             {"tag_name": "ssh-v0.4.0", "body": "second"}])",
         "ssh-v0.4.0", "first"},
        {"only the two-part version qualifies",
         R"([{"tag_name": "ssh-v0.5.0-beta"}, {"tag_name": "ssh-v0.5"}, {"tag_name": "ssh-v0.5.0.1"},
             {"tag_name": "SSH-V0.6.0"}, {"tag_name": "v0.6.0"}])",
         "ssh-v0.5", std::nullopt},
        {"a newer draft or prerelease is passed over",
         R"([{"tag_name": "ssh-v0.3.16"}, {"tag_name": "ssh-v0.9.0", "draft": true},
             {"tag_name": "ssh-v0.8.0", "prerelease": true}])",
         "ssh-v0.3.16", std::nullopt},
        {"draft given as a string still counts",
         R"([{"tag_name": "ssh-v0.3.16"}, {"tag_name": "ssh-v0.9.0", "draft": "true", "prerelease": 1}])", "ssh-v0.9.0",
         std::nullopt},
        {"draft false and prerelease null", R"([{"tag_name": "ssh-v1.0.0", "draft": false, "prerelease": null}])",
         "ssh-v1.0.0", std::nullopt},
        {"elements that are not releases are passed over",
         R"([1, "ssh-v9.0.0", null, [], {"tag_name": 9}, {"name": "ssh-v9.0.0"}, {"tag_name": "ssh-v0.1.0"}])",
         "ssh-v0.1.0", std::nullopt},
        {"a later key of the same name wins",
         R"([{"tag_name": "ssh-v9.0.0", "tag_name": 1}, {"tag_name": "ssh-v0.2.0", "draft": true, "draft": false}])",
         "ssh-v0.2.0", std::nullopt},
        {"versions compare as numbers", R"([{"tag_name": "ssh-v0.10.0"}, {"tag_name": "ssh-v0.9.99"}])", "ssh-v0.10.0",
         std::nullopt},
        {"an empty list", "[]", std::nullopt, std::nullopt},
        {"nothing qualifies", R"([{"tag_name": "ssh-v1.0.0-rc1"}, {"tag_name": "other-v2.0.0"}])", std::nullopt,
         std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto chosen = choose(row.json);
        // Holds even for the rows that expect no release, since an empty list and a list without a
        // match are not errors.
        ASSERT_TRUE(chosen);
        ASSERT_EQ(chosen->has_value(), row.tag.has_value());
        // With no release expected there is nothing to dereference below.
        if (!row.tag) continue;
        EXPECT_EQ((*chosen)->tag, *row.tag);
        if (row.notes) {
            EXPECT_EQ((*chosen)->notes, *row.notes);
        }
    }
}

// A full release first, then sparse ones, so that both the copied values and the defaults for
// absent keys are covered. The unknown key with nested content must not disturb the reading.
TEST(ChooseLatestRelease, ReadsTheReleasesFields) {
    const auto chosen = choose(R"([{"tag_name": "ssh-v0.4.1", "html_url": "https://kestrune.com/releases/0.4.1",
        "body": "## Notes", "published_at": "2026-05-01T10:00:00Z", "unknown": {"deep": [1, 2]}}])");
    ASSERT_TRUE(chosen && *chosen);
    const ku::ReleaseInfo& r = **chosen;
    EXPECT_EQ(r.version, (ku::ReleaseVersion{0, 4, 1}));
    EXPECT_EQ(r.version.to_string(), "0.4.1");
    EXPECT_EQ(r.page_url, "https://kestrune.com/releases/0.4.1");
    EXPECT_EQ(r.notes, "## Notes");
    // The time is cut off: the first ten characters of "2026-05-01T10:00:00Z" are the date.
    EXPECT_EQ(r.published, "2026-05-01");
    EXPECT_TRUE(r.assets.empty());

    // No body, a short date, and a date counted in characters, not bytes.
    const auto bare = choose(R"([{"tag_name": "ssh-v1.0.0", "published_at": "2026"}])");
    EXPECT_EQ((*bare)->notes, "");
    EXPECT_EQ((*bare)->published, "2026");
    // An absent html_url gives the same page as one that is refused.
    EXPECT_EQ((*bare)->page_url, "https://kestrune.com/products/ssh");
    const auto wide = choose(R"([{"tag_name": "ssh-v1.0.0", "published_at": "２０２６年０５月０１日です"}])");
    // The ten characters kept here take 30 bytes in UTF-8. A cut after ten bytes would end inside
    // the fourth character and leave invalid text.
    EXPECT_EQ((*wide)->published, "２０２６年０５月０１");
}

TEST(ChooseLatestRelease, APageOffTheSiteBecomesTheProductsPage) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {R"("https://kestrune.com/releases/x")", "https://kestrune.com/releases/x"},
        {R"("https://kestrune.com/")", "https://kestrune.com/"},
        {R"("https://evil.example/releases/x")", "https://kestrune.com/products/ssh"},
        {R"("https://kestrune.com.evil.example/x")", "https://kestrune.com/products/ssh"},
        {R"("https://kestrune.com/a b")", "https://kestrune.com/products/ssh"},
        {R"("https://kestrune.com/a\tb")", "https://kestrune.com/products/ssh"},
        {R"("https://kestrune.com/a\nb")", "https://kestrune.com/products/ssh"},
        {R"("https://kestrune.com/a\\b")", "https://kestrune.com/products/ssh"},
        {R"("HTTPS://KESTRUNE.COM/x")", "https://kestrune.com/products/ssh"},
        {"17", "https://kestrune.com/products/ssh"},
    };
    for (const auto& [html_url, page] : rows) {
        SCOPED_TRACE(html_url);
        const auto chosen = choose(R"([{"tag_name": "ssh-v1.0.0", "html_url": )" + html_url + "}]");
        ASSERT_TRUE(chosen && *chosen);
        EXPECT_EQ((*chosen)->page_url, page);
    }
}

// Which assets of a release are kept, and their digests.
TEST(ChooseLatestRelease, KeepsWellFormedAssetsInOrder) {
    // An empty digest and no digest mean different things here: with "" the asset is kept but has
    // no usable digest, with none the asset itself must be missing from the result.
    struct Row {
        std::string asset;
        std::optional<std::string> digest;  // none: the asset is left out
    };
    // The size must be written as a plain whole number from 0 to 18446744073709551615. The forms
    // 10.0, 1e3 and -0 are left out although their values are whole, and one above the maximum is
    // left out rather than wrapped. Where size occurs twice the last one counts, so "ten" replaces
    // the 10 and the asset goes. A bad digest never removes an asset.
    const std::vector<Row> rows = {
        {choice_asset("a.deb", R"("digest": "sha256:ABC")"), "abc"},
        {choice_asset("b.deb", R"("digest": "SHA256:ABC")"), ""},
        {choice_asset("c.deb", R"("digest": "md5:abc")"), ""},
        {choice_asset("d.deb", R"("digest": 12)"), ""},
        {choice_asset("e.deb", ""), ""},
        {choice_asset("f.deb", R"("digest": "sha256:")"), ""},
        {R"({"name": "g.deb", "browser_download_url": "u", "size": 0})", ""},
        {R"({"name": "h.deb", "browser_download_url": "u", "size": 18446744073709551615})", ""},
        {R"({"name": "i.deb", "browser_download_url": "u", "size": -1})", std::nullopt},
        {R"({"name": "j.deb", "browser_download_url": "u", "size": 10.0})", std::nullopt},
        {R"({"name": "k.deb", "browser_download_url": "u", "size": 1e3})", std::nullopt},
        {R"({"name": "l.deb", "browser_download_url": "u", "size": -0})", std::nullopt},
        {R"({"name": "m.deb", "browser_download_url": "u", "size": 18446744073709551616})", std::nullopt},
        {R"({"name": "n.deb", "browser_download_url": "u", "size": "10"})", std::nullopt},
        {R"({"name": "o.deb", "browser_download_url": "u"})", std::nullopt},
        {R"({"name": "p.deb", "size": 10})", std::nullopt},
        {R"({"browser_download_url": "u", "size": 10})", std::nullopt},
        {R"({"name": 5, "browser_download_url": "u", "size": 10})", std::nullopt},
        {R"({"name": "q.deb", "browser_download_url": "u", "size": 10, "size": "ten"})", std::nullopt},
        {R"("r.deb")", std::nullopt},
        {"null", std::nullopt},
    };
    // All rows go into one release, which also shows that a malformed asset takes none of its
    // neighbours with it.
    std::string assets;
    for (const Row& row : rows) {
        if (!assets.empty()) assets += ",";
        assets += row.asset;
    }
    const auto chosen = choose(R"([{"tag_name": "ssh-v1.0.0", "assets": [)" + assets + "]}]");
    ASSERT_TRUE(chosen && *chosen);
    std::vector<std::string> names;
    std::vector<std::string> digests;
    for (const auto& a : (*chosen)->assets) {
        names.push_back(a.name);
        digests.push_back(a.digest);
    }
    // The kept assets come first in the rows, and they must appear in the order of the list.
    EXPECT_EQ(names,
              (std::vector<std::string>{"a.deb", "b.deb", "c.deb", "d.deb", "e.deb", "f.deb", "g.deb", "h.deb"}));
    // "sha256:ABC" loses its prefix and becomes lower case. The prefix itself must be lower case,
    // so "SHA256:ABC" yields an empty digest.
    EXPECT_EQ(digests, (std::vector<std::string>{"abc", "", "", "", "", "", "", ""}));
    const auto& first = (*chosen)->assets.front();
    EXPECT_EQ(first.browser_download_url, "https://dl.example/a.deb");
    EXPECT_EQ(first.size, 10u);
    // The largest 64-bit value must arrive exactly; going through a double would round it up to 2
    // to the power of 64.
    EXPECT_EQ((*chosen)->assets.back().size, 18'446'744'073'709'551'615u);
}

// Assets play no part in the choice: 0.4.1 wins on its version although its assets value is an
// object, which reads as no assets. There is no falling back to an older release that has usable
// ones.
TEST(ChooseLatestRelease, AReleaseWithOnlyMalformedAssetsIsStillChosen) {
    const auto chosen = choose(R"([{"tag_name": "ssh-v0.3.16", "assets": [{"name": "x"}]},
        {"tag_name": "ssh-v0.4.0", "assets": [{"name": 1}, {"size": -1}, "text"]},
        {"tag_name": "ssh-v0.4.1", "assets": {"name": "not an array"}}])");
    ASSERT_TRUE(chosen && *chosen);
    EXPECT_EQ((*chosen)->tag, "ssh-v0.4.1");
    EXPECT_TRUE((*chosen)->assets.empty());
}

TEST(ChooseLatestRelease, ADocumentThatIsNoArrayIsAnInvalidList) {
    // The whole input must be one strict JSON array. Among the refused forms are a second value
    // after the array, a trailing comma, a byte that is not UTF-8 inside a string, and a byte
    // order mark before the bracket.
    for (std::string_view bytes : {"", "{}", "\"ssh-v1.0.0\"", "[", "[{\"tag_name\": \"ssh-v1.0.0\"}", "[] []",
                                   "[{\"tag_name\": \"ssh-v1.0.0\", }]", "[\"\xff\"]", "\xef\xbb\xbf[]"}) {
        SCOPED_TRACE(bytes);
        // Comparing with std::unexpected checks both that there is no value and which error it is.
        EXPECT_EQ(choose(bytes), std::unexpected(ku::UpdateError::invalid_release_list()));
    }
    // Blanks around the array are fine.
    EXPECT_TRUE(choose(" \n[]\n "));
}

// Starts from equal lists and changes one thing at a time: a single digest in the last element,
// then the length. Two empty lists count as equal.
TEST(ReleaseAssets, AreEqualFieldByField) {
    const std::vector<ku::ReleaseAsset> a = {{"n", "u", 1, "d"}, {"m", "v", 2, ""}};
    auto b = a;
    EXPECT_TRUE(ku::release_assets_equal(a, b));
    b[1].digest = "e";
    EXPECT_FALSE(ku::release_assets_equal(a, b));
    // Undoes the digest change, so that the shorter length is the only difference left.
    b = a;
    b.pop_back();
    EXPECT_FALSE(ku::release_assets_equal(a, b));
    EXPECT_TRUE(ku::release_assets_equal({}, {}));
}

TEST(ParseReleaseVersion, ReadsTwoOrThreeNumbers) {
    using V = ku::ReleaseVersion;
    // White space is trimmed at both ends, including U+00A0 and U+3000, then at most one
    // lower-case "v" and everything from the "+" on are dropped. So "  v1.2.3+build.7 \t" leaves
    // "1.2.3". A hyphen is refused before the "+" but harmless after it, as "1.2.0+build-7" shows.
    // Each part may hold digits only, with no sign or blank, and leading zeros are accepted. A
    // number past 64 bits gives no version rather than a wrapped one.
    const std::vector<std::pair<std::string, std::optional<V>>> rows = {
        {"1.2.3", V{1, 2, 3}},
        {"  v1.2.3+build.7 \t", V{1, 2, 3}},
        {"V1.2.3+build.7", std::nullopt},
        {"vv1.2.3", std::nullopt},
        {"0.5", V{0, 5, 0}},
        {"1", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.", std::nullopt},
        {".1.2", std::nullopt},
        {"1.2.0-beta", std::nullopt},
        {"1.2.0+build-7", V{1, 2, 0}},
        {"1.2.x", std::nullopt},
        {"1.+2.3", std::nullopt},
        {"1. 2.3", std::nullopt},
        {"18446744073709551615.0.0", V{18'446'744'073'709'551'615u, 0, 0}},
        {"18446744073709551616.0.0", std::nullopt},
        {"01.002.0003", V{1, 2, 3}},
        {"\u00a01.2.3\u3000", V{1, 2, 3}},
        {"", std::nullopt},
        {"v", std::nullopt},
    };
    for (const auto& [text, version] : rows) {
        SCOPED_TRACE(text);
        // Both sides are optionals, so one comparison covers the refused rows as well as the
        // parsed ones.
        EXPECT_EQ(ku::parse_release_version(text), version);
    }
}

TEST(ReleaseVersion, ComparesMajorThenMinorThenPatch) {
    using V = ku::ReleaseVersion;
    // In each pair the larger lower-order numbers must not outweigh a higher one: 0.3.99 stays
    // below 0.4.0.
    EXPECT_LT((V{0, 3, 15}), (V{0, 3, 16}));
    EXPECT_LT((V{0, 3, 99}), (V{0, 4, 0}));
    EXPECT_LT((V{0, 99, 99}), (V{1, 0, 0}));
    EXPECT_EQ((V{1, 2, 3}), (V{1, 2, 3}));
}

TEST(SafeAssetName, RefusesNamesThatCouldLeaveTheFolder) {
    // Dots are fine inside a name, as in "a..b", but not at its start, which rules out ".", ".."
    // and hidden files together. Both kinds of slash, the colon and control characters are refused
    // wherever they stand. The name with a NUL is built with an explicit length, because a plain
    // literal would end at the NUL and test just "a".
    const std::vector<std::pair<std::string, bool>> rows = {
        {"vorlinth_0.3.16_linux_amd64.deb", true},
        {"vorlinth_0.3.16_linux_amd64.deb.sig", true},
        {"a..b", true},
        {"", false},
        {".", false},
        {"..", false},
        {".hidden", false},
        {"../x", false},
        {"a/b", false},
        {"C:x", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"a\x7f", false},
    };
    for (const auto& [name, safe] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ku::is_safe_asset_name(name), safe);
    }
}
