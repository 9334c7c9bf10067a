/*
 * Checks the functions that decide where the list of releases is read from: the address built from
 * a site and a tag prefix, the variable that overrides it, the language parameter, the products
 * page and the split between local files and web addresses. Most tests walk a table of inputs and
 * expected results, and name the row in a SCOPED_TRACE so that a failure shows its input. Tests
 * whose result depends on an environment variable set or clear it through ScopedEnv before the
 * call, because the functions read it anew each time.
 */
#include "kestrune_update/release_source.hpp"

#include <gtest/gtest.h>

#include "test_support/scoped_env.hpp"

namespace ku = kestrune_update;

namespace {

constexpr std::string_view kSourceSite = "https://kestrune.com/";

}  // namespace

TEST(ReleaseListUrl, BuildsTheServicesAddressFromTheTagPrefix) {
    test_support::ScopedEnv unset("KESTRUNE_UPDATE_URL", std::nullopt);
    // A usable prefix is a name of lower-case letters or digits followed by "-v": "ssh-v" loses
    // its last two characters and gives ssh. An empty address says that the prefix names no
    // service, as with capitals, an underscore or a capital V.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"ssh-v", "https://kestrune.com/api/updates/ssh"},
        {"x1-v", "https://kestrune.com/api/updates/x1"},
        {"a-v", "https://kestrune.com/api/updates/a"},
        {"-v", ""},
        {"v", ""},
        {"", ""},
        {"SSH-v", ""},
        {"ssh_x-v", ""},
        {"ssh-V", ""},
        {"ssh-", ""},
        {"ssh v", ""},
    };
    for (const auto& [prefix, address] : rows) {
        SCOPED_TRACE(prefix);
        EXPECT_EQ(ku::release_list_url(kSourceSite, prefix), address);
        // A second site with a port shows that the host comes from the argument. The subtraction
        // is reached just for accepted prefixes, which end in "-v", so size() - 2 cannot wrap
        // below zero.
        EXPECT_EQ(ku::release_list_url("https://127.0.0.1:4443/", prefix),
                  address.empty() ? "" : "https://127.0.0.1:4443/api/updates/" + prefix.substr(0, prefix.size() - 2));
    }
}

TEST(ReleaseListUrl, TheEnvironmentOverridesItTrimmed) {
    // Trimming covers Unicode spaces such as U+3000 and U+00A0, not just ASCII ones. A value that
    // is blank after trimming or is not valid Unicode counts as unset, so the built-in address
    // comes back instead of an error.
    const std::vector<std::pair<std::optional<std::string>, std::string>> rows = {
        {"  /srv/releases.json\n", "/srv/releases.json"},
        {"\u3000https://mirror.example/list\u00a0", "https://mirror.example/list"},
        {"file:///C:/rel/list.json", "file:///C:/rel/list.json"},
        {"", "https://kestrune.com/api/updates/ssh"},
        {" \t\n", "https://kestrune.com/api/updates/ssh"},
        {"\xff/list.json", "https://kestrune.com/api/updates/ssh"},  // not valid Unicode
        {std::nullopt, "https://kestrune.com/api/updates/ssh"},
    };
    for (const auto& [value, address] : rows) {
        SCOPED_TRACE(value.value_or("(unset)"));
        test_support::ScopedEnv env("KESTRUNE_UPDATE_URL", value);
        EXPECT_EQ(ku::release_list_url(kSourceSite, "ssh-v"), address);
    }
    // The override wins even where the prefix has no service: "--" does not end in "-v", yet the
    // path is returned.
    test_support::ScopedEnv env("KESTRUNE_UPDATE_URL", " /srv/list.json ");
    EXPECT_EQ(ku::release_list_url(kSourceSite, "--"), "/srv/list.json");
}

TEST(ReleaseListUrlWithLang, AddsTheLanguageToTheBuiltInAddressOnly) {
    struct Row {
        std::string address;
        std::string locale;
        std::string result;
    };
    // Only an address of the built-in form, under the given site and without a query, gets the
    // parameter. A lang that is already there stays, so "fr" does not replace "de", and a locale
    // without a code, such as "ko", leaves the address as it was.
    const std::vector<Row> rows = {
        {"https://kestrune.com/api/updates/ssh", "en_US", "https://kestrune.com/api/updates/ssh?lang=en"},
        {"https://kestrune.com/api/updates/ssh", "zh_TW", "https://kestrune.com/api/updates/ssh?lang=zh-hant"},
        {"https://kestrune.com/api/updates/ssh", "ko", "https://kestrune.com/api/updates/ssh"},
        {"https://kestrune.com/api/updates/ssh?lang=de", "fr", "https://kestrune.com/api/updates/ssh?lang=de"},
        {"https://mirror.example/api/updates/ssh", "en", "https://mirror.example/api/updates/ssh"},
        {"/srv/list.json", "en", "/srv/list.json"},
        {"https://kestrune.com/api/other", "en", "https://kestrune.com/api/other"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address + " " + row.locale);
        EXPECT_EQ(ku::release_list_url_with_lang(kSourceSite, row.address, row.locale), row.result);
    }
}

TEST(ReleaseNotesLanguage, MapsLocalesToTheServicesCodes) {
    // Case and outer spaces are ignored and "_" counts as "-", so " DE-at " becomes de. The part
    // before the separator must match as a whole: "eng" is not en. Chinese also looks at what
    // follows: TW, HK, MO or Hant give zh-hant, but zh-Hant-MO is expected to give zh, so a rule
    // taking every zh-Hant locale alike would fail here.
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"en_US", "en"},           {"en", "en"},
        {" DE-at ", "de"},         {"es", "es"},
        {"fr_CA", "fr"},           {"it", "it"},
        {"pt_BR", "pt"},           {"ja_JP", "ja"},
        {"zh_TW", "zh-hant"},      {"zh-HK", "zh-hant"},
        {"zh_mo", "zh-hant"},      {"zh-Hant", "zh-hant"},
        {"zh-Hant-TW", "zh-hant"}, {"zh_hant_hk", "zh-hant"},
        {"zh-Hant-MO", "zh"},      {"zh_CN", "zh"},
        {"zh-SG", "zh"},           {"zh-Hans", "zh"},
        {"zh-Hans-CN", "zh"},      {"zh", "zh"},
        {"ko", std::nullopt},      {"ko_KR", std::nullopt},
        {"", std::nullopt},        {"eng", std::nullopt},
        {"-en", std::nullopt},     {"en-", "en"},
    };
    for (const auto& [locale, code] : rows) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(ku::release_notes_language(locale), code);
    }
}

TEST(ProductsPageUrl, NamesTheProductWhenThePrefixDoes) {
    EXPECT_EQ(ku::products_page_url(kSourceSite, "ssh-v"), "https://kestrune.com/products/ssh");
    // A prefix that names no product falls back to the general page, where release_list_url would
    // return an empty address.
    EXPECT_EQ(ku::products_page_url(kSourceSite, "SSH-v"), "https://kestrune.com/products");
    EXPECT_EQ(ku::products_page_url(kSourceSite, "-v"), "https://kestrune.com/products");
    EXPECT_EQ(ku::products_page_url(kSourceSite, ""), "https://kestrune.com/products");
}

TEST(LocalSource, AnythingButHttpAndHttpsIsALocalFile) {
    const std::vector<std::pair<std::string, bool>> rows = {
        {"https://kestrune.com/api/updates/ssh", false},
        {"HTTPS://kestrune.com/x", false},
        {"http://kestrune.com/x", false},
        {"HtTp://x", false},
        {"https:/x", true},
        {" https://x", true},
        {"file:///srv/x.json", true},
        {"/srv/x.json", true},
        {"", true},
        {"ftp://x", true},
    };
    for (const auto& [address, local] : rows) {
        SCOPED_TRACE(address);
        EXPECT_EQ(ku::is_local_source(address), local);
    }
}

TEST(LocalSourcePath, DecodesFileAddressesAndKeepsPathsAsTheyAre) {
    // Slashes after "file:" shrink to one, which is added if there was none and dropped before a
    // single character with a colon, as in "C:". Escapes are then decoded, so %41 gives A; a
    // broken one such as %zz stays as written, and a byte that is not UTF-8 becomes U+FFFD. A NUL,
    // escaped or raw, yields no path; the raw one needs the explicit length 8, or the string would
    // end at it.
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"file:///C:/rel/list.json", "C:/rel/list.json"},
        {"FILE:///srv/my%20list.json", "/srv/my list.json"},
        {"  ./list.json  ", "./list.json"},
        {"/srv/list.json", "/srv/list.json"},
        {"file:srv/list.json", "/srv/list.json"},
        {"file://///srv//list.json", "/srv//list.json"},
        {"file:///srv/%e2%82%ac%2F.json", "/srv/\u20ac/.json"},
        {"file:///srv/100%", "/srv/100%"},
        {"file:///srv/%4", "/srv/%4"},
        {"file:///srv/%zz", "/srv/%zz"},
        {"file:///srv/%41%", "/srv/A%"},
        {"file:///srv/%ff.json", "/srv/\ufffd.json"},
        {"file:///%00etc", std::nullopt},
        {std::string("/srv/a\0b", 8), std::nullopt},
        {"file:", "/"},
        {"file", "file"},
        {"fil", "fil"},
        {"", ""},
        {"file:///\u00e9:/x", "\u00e9:/x"},
        {"https://kestrune.com/x", std::nullopt},
    };
    for (const auto& [address, path] : rows) {
        SCOPED_TRACE(address);
        const auto got = ku::local_source_path(address);
        // Stops the test on a mismatch, since *path below may be read only when both hold a value.
        ASSERT_EQ(got.has_value(), path.has_value());
        if (got) {
            EXPECT_EQ(got->string(), *path);
        }
    }
}

TEST(UpdateCaptureMode, IsOnForOneTrimmed) {
    // Nothing but a trimmed "1" turns the mode on; "true", "11" and invalid Unicode leave it off
    // without an error.
    const std::vector<std::pair<std::optional<std::string>, bool>> rows = {
        {"1", true},   {" 1 ", true}, {"\t1\n", true}, {"0", false},          {"true", false},
        {"11", false}, {"", false},   {"\xff", false}, {std::nullopt, false},
    };
    for (const auto& [value, on] : rows) {
        SCOPED_TRACE(value.value_or("(unset)"));
        test_support::ScopedEnv env("KESTRUNE_CAPTURE", value);
        EXPECT_EQ(ku::update_capture_mode(), on);
    }
}
