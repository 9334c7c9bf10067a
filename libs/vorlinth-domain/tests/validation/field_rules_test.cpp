/*
 * Pins what the field rules accept, what normalized text they return and which error they give,
 * mostly at the edges of each limit. The text rules return either a value or a ValidationError,
 * and the tests compare whole errors, so the kind and, where there is one, the field label matter.
 * The serial rule only answers yes or no. Long inputs are built with a small repeat helper, so the
 * count in a test is the limit being tried.
 */
#include "vorlinth_domain/field_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlinth_domain {
namespace {

using Kind = ValidationError::Kind;

std::string repeat(std::string_view unit, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += unit;
    return out;
}

constexpr std::string_view kIdeographicSpace = "\u3000";
constexpr std::string_view kNoBreakSpace = "\u00A0";
// One character but three bytes, so a limit counted in bytes would trip at a third of the length.
constexpr std::string_view kHangul = "\uD55C";  // three UTF-8 bytes

TEST(RequireNonEmptyTest, TrimsUnicodeWhiteSpaceAndRefusesBlankOrBrokenText) {
    // White space of one and of several bytes surrounds the name; the space inside "web 01" has to
    // survive.
    const std::string wrapped = std::string(kIdeographicSpace) + " web 01\t" + std::string(kNoBreakSpace);
    EXPECT_EQ(require_non_empty(wrapped, labels::kHostName), "web 01");
    EXPECT_EQ(require_non_empty(std::string(kIdeographicSpace) + "\n ", labels::kHostAddress).error(),
              ValidationError::empty("host address"));
    EXPECT_EQ(require_non_empty("", labels::kUsername).error(), ValidationError::empty("username"));
    // 0xC3 opens a two-byte character that never comes, and this is reported as broken encoding
    // rather than trimmed or replaced.
    EXPECT_EQ(require_non_empty("web\xC3", labels::kHostName).error(), ValidationError::invalid_utf8("host name"));
}

TEST(ValidateTagNameTest, CountsCharactersNotBytes) {
    // Forty characters are 120 bytes, and the two outer spaces are trimmed before the count.
    EXPECT_EQ(validate_tag_name(" " + repeat(kHangul, 40) + " "), repeat(kHangul, 40));
    EXPECT_EQ(validate_tag_name(repeat(kHangul, 41)).error(), ValidationError(Kind::InvalidTagName));
}

// Unlike require_non_empty, a blank tag name gives the same error as a malformed one.
TEST(ValidateTagNameTest, BlankControlOrBrokenNamesAreInvalidNotEmpty) {
    for (const std::string name : {"   ", "", "we\tb", "web\x7F", "we\u0085b", "web\xFF"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(validate_tag_name(name).error(), ValidationError(Kind::InvalidTagName));
    }
}

TEST(NormalizeTagNamesTest, DropsCaseInsensitiveRepeatsKeepingFirstSpelling) {
    // "WEB" and "Web" repeat "web", and " db " is trimmed; the order of first appearance is kept.
    EXPECT_EQ(normalize_tag_names({"web", "WEB", " db ", "Web"}), (std::vector<std::string>{"web", "db"}));
    // Only ASCII letters fold: a differently cased non-ASCII letter is another tag.
    EXPECT_EQ(normalize_tag_names({"\u00C9t\u00E9", "\u00E9t\u00E9"}),
              (std::vector<std::string>{"\u00C9t\u00E9", "\u00E9t\u00E9"}));
}

TEST(NormalizeTagNamesTest, CountsEntriesBeforeLookingAtThem) {
    // The 33 entries would shrink to a single tag, yet the list is refused: the limit is on
    // entries given, not on distinct names.
    EXPECT_EQ(normalize_tag_names(std::vector<std::string>(33, "web")).error(), ValidationError(Kind::TooManyTags));
    EXPECT_TRUE(normalize_tag_names(std::vector<std::string>(32, "web")).has_value());
    // The bad second entry is reported although the third merely repeats the first.
    EXPECT_EQ(normalize_tag_names({"web", "d\x01", "web"}).error(), ValidationError(Kind::InvalidTagName));
}

TEST(IdentityFieldTest, LimitsLengthAndControls) {
    // 82 characters go in, but the limit of 80 applies after trimming.
    EXPECT_EQ(validate_identity_field(" " + repeat("a", 80) + " ", labels::kIdentityName), repeat("a", 80));
    EXPECT_EQ(validate_identity_field(repeat("a", 81), labels::kIdentityName).error(),
              ValidationError(Kind::InvalidIdentityProfile));
    EXPECT_EQ(validate_identity_field("de\tploy", labels::kIdentityName).error(),
              ValidationError(Kind::InvalidIdentityProfile));
    // Blank text has its own error naming the field, while length and control characters share the
    // general one.
    EXPECT_EQ(validate_identity_field("  ", labels::kIdentityName).error(), ValidationError::empty("identity name"));
}

TEST(IdentityFieldTest, GivenBlankUserNameIsEmptyNotAbsent) {
    // No user name at all is valid and stays absent; only one that was given must have content.
    EXPECT_EQ(validate_identity_username(std::nullopt).value(), std::nullopt);
    EXPECT_EQ(validate_identity_username(" root ").value(), "root");
    EXPECT_EQ(validate_identity_username("   ").error(), ValidationError::empty("identity username"));
}

TEST(NormalizeAgentFingerprintTest, AcceptsOnlyTheUnpaddedSha256Form) {
    // Eight times five characters plus three make 43, the unpadded Base64 length of a 32-byte
    // digest: 256 bits at six per character, rounded up. The sample mixes both cases, digits, '+'
    // and '/'.
    const std::string digest = repeat("Ab9+/", 8) + "xyz";  // 43 Base64 characters
    ASSERT_EQ(digest.size(), 43U);
    EXPECT_EQ(normalize_agent_fingerprint(std::nullopt).value(), std::nullopt);
    // Blank text counts as absent here, in contrast to the user name above, where it is an error.
    EXPECT_EQ(normalize_agent_fingerprint(" \t ").value(), std::nullopt);
    EXPECT_EQ(normalize_agent_fingerprint("  SHA256:" + digest + "\n").value(), "SHA256:" + digest);

    // The padding and URL-safe entries drop one character and add another, so their length is
    // right and only the character can cause the refusal.
    const std::vector<std::string> refused = {
        "SHA256:" + digest + "A",            // 44 characters
        "SHA256:" + digest.substr(1),        // 42 characters
        "SHA256:" + digest.substr(1) + "=",  // padding
        "SHA256:" + digest.substr(1) + "-",  // URL-safe alphabet
        "sha256:" + digest,                  // prefix case
        "MD5:ab:cd",
    };
    for (const auto& text : refused) {
        SCOPED_TRACE(text);
        EXPECT_EQ(normalize_agent_fingerprint(text).error(), ValidationError(Kind::InvalidAgentFingerprint));
    }
}

TEST(LineEndingsTest, CrLfAndLoneCrBecomeLf) {
    EXPECT_EQ(normalize_line_endings("a\r\nb\rc"), "a\nb\nc");
    // Read from the left this is a lone CR, a CR LF pair, an LF and a lone CR: four line ends.
    // Turning each CR into LF without pairing would give five.
    EXPECT_EQ(normalize_line_endings("\r\r\n\n\r"), "\n\n\n\n");
    EXPECT_EQ(normalize_line_endings("plain\ttext\n"), "plain\ttext\n");
}

TEST(HasNonAlphanumericCharTest, LooksForAnythingButAsciiLettersAndDigits) {
    EXPECT_FALSE(has_non_alphanumeric_char(""));
    EXPECT_FALSE(has_non_alphanumeric_char("30m1h"));
    EXPECT_TRUE(has_non_alphanumeric_char("30 m"));
    // A letter outside ASCII counts as non-alphanumeric.
    EXPECT_TRUE(has_non_alphanumeric_char("\u00E9"));
}

TEST(SerialSettingsTest, Bounds) {
    // One set of settings and the expected verdict. Most rows sit on or just past a limit:
    // 12,000,000 baud, a timeout from 100 to 60,000, a port name of 260 characters. A refused row
    // breaks one rule only, so the verdict can be traced to it.
    struct Case {
        std::string port;
        std::uint32_t baud;
        std::uint64_t timeout;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"/dev/ttyUSB0", 115200, 1000, true},
        {"/dev/ttyUSB0", 12'000'000, 100, true},
        {"/dev/ttyUSB0", 12'000'001, 1000, false},
        {"/dev/ttyUSB0", 0, 1000, false},
        {"/dev/ttyUSB0", 9600, 99, false},
        {"/dev/ttyUSB0", 9600, 60'000, true},
        {"/dev/ttyUSB0", 9600, 60'001, false},
        {"   ", 9600, 1000, false},
        {repeat("a", 260), 9600, 1000, true},
        {repeat("a", 261), 9600, 1000, false},
        {"COM3\n", 9600, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port + " " + std::to_string(c.baud) + " " + std::to_string(c.timeout));
        EXPECT_EQ(validate_serial_settings(c.port, c.baud, c.timeout), c.valid);
    }
}

}  // namespace
}  // namespace vorlinth_domain
