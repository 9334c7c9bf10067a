/*
 * Pins down the size rule for crash text, the repair of text read back from disk, and the
 * recognition of marker bytes. Inputs are runs of "a" with a few chosen bytes placed around the
 * cut, and expected results are built from a kept prefix plus the truncation note. The cut falls
 * at 65,488 bytes, 48 below the 65,536 limit, which leaves room for the note.
 */
#include "kestrune_crash_report/crash_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune_crash_report::testing {
namespace {

// `size` bytes of "a" with `character` written at `at`.
std::string text_with(std::size_t size, std::size_t at = 0, std::string_view character = {}) {
    // The inserted bytes replace as many "a"s, so the size stays as asked provided at +
    // character.size() does not exceed it.
    std::string text(size, 'a');
    text.replace(at, character.size(), character);
    return text;
}

std::string note(std::size_t dropped) {
    return "\n[truncated: " + std::to_string(dropped) + " bytes]\n";
}

struct TruncationCase {
    const char* name;
    std::string text;
    std::size_t kept;  // the length of the kept prefix; the whole text when it is not cut
};

TEST(CrashText, TruncationRule) {
    const std::string euro = "\xE2\x82\xAC";      // 3 bytes
    const std::string grin = "\xF0\x9F\x98\x80";  // 4 bytes
    const std::string e_acute = "\xC3\xA9";       // 2 bytes
    // The cut moves back when it would split a character: a 3-byte one at 65,487 would lose two
    // bytes, so 65,487 bytes are kept. Continuation bytes with no lead byte form no character, so
    // they don't move it. Text of exactly 65,536 bytes stays whole, while one byte more drops 49.
    const TruncationCase cases[] = {
        {"70,000 bytes, a character starts at the cut", text_with(70'000, 65'488, euro), 65'488},
        {"a 3-byte character one byte before the cut", text_with(70'000, 65'487, euro), 65'487},
        {"a 3-byte character two bytes before the cut", text_with(70'000, 65'486, euro), 65'486},
        {"a 4-byte character split after its third byte", text_with(70'000, 65'485, grin), 65'485},
        {"a 2-byte character ending at the cut", text_with(70'000, 65'486, e_acute), 65'488},
        {"stray continuation bytes before the cut stay", text_with(70'000, 65'485, "\x80\x80\x80\x80"), 65'488},
        {"exactly 65,536 bytes", text_with(65'536, 65'534, e_acute), 65'536},
        {"65,537 bytes", text_with(65'537), 65'488},
        {"empty", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = truncate_crash_text(c.text);
        if (c.kept == c.text.size()) {
            EXPECT_EQ(once, c.text);
        } else {
            EXPECT_EQ(once, c.text.substr(0, c.kept) + note(c.text.size() - c.kept));
        }
        EXPECT_LE(once.size(), kCrashTextLimit);
        EXPECT_EQ(truncate_crash_text(once), once) << "applying the rule twice changes nothing";
    }
    EXPECT_EQ(truncate_crash_text(text_with(70'000)), text_with(65'488) + "\n[truncated: 4512 bytes]\n");
}

TEST(CrashText, BytesNeverReadCountAsDropped) {
    // Text under the limit still gets a note when the caller reports unread bytes. In the next
    // check 65,540 - 65,488 = 52 cut bytes are added to the 1,000 unread ones.
    EXPECT_EQ(truncate_crash_text("short", 10), "short" + note(10));
    EXPECT_EQ(truncate_crash_text(text_with(65'540), 1'000), text_with(65'488) + note(52 + 1'000));
}

TEST(CrashText, ReadBackRepairsUtf8AndCountsACharacterCutByTheRead) {
    // The literals are split because a hex escape would otherwise swallow the following "b". The
    // incomplete pair at the end becomes one replacement character, not two.
    EXPECT_EQ(read_back_crash_text("a\xFF"
                                   "b\xE2\x82"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // A read that ended inside a character: that character is unread, not
    // damaged.
    const std::string read = text_with(65'540, 65'538, "\xE2\x82");
    // The 52 bytes past the cut include the two of the split character, and the one unread byte
    // makes 53.
    EXPECT_EQ(read_back_crash_text(read, 1), text_with(65'488) + note(65'540 - 65'488 + 1));
    // The same bytes as a whole file: the split character is invalid and
    // replaced, which makes the text one byte longer.
    EXPECT_EQ(read_back_crash_text(read), text_with(65'488) + note(65'541 - 65'488));
}

struct MarkerCase {
    std::string bytes;
    bool marker;
};

TEST(CrashText, MarkerBytes) {
    const std::string marker(kCrashMarker);
    ASSERT_EQ(marker.size(), 43u);
    std::string changed = marker;
    changed[10] = 'X';
    // The 128-byte bound applies to the raw bytes before trimming: 43 + 85 passes, 43 + 86 does
    // not, although both trim to the same marker.
    const MarkerCase cases[] = {
        {marker, true},
        {marker + "\n", true},
        {"  " + marker + " ", true},
        {"\t\r\n\f" + marker + "\r\n", true},
        {marker + std::string(85, ' '), true},   // 128 bytes
        {marker + std::string(86, ' '), false},  // 129 bytes
        {changed, false},
        {"", false},
        {"   ", false},
        {marker + marker, false},
        {"\v" + marker, false},  // not one of the trimmed spaces
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_crash_marker(c.bytes), c.marker) << "[" << c.bytes << "]";
}

}  // namespace
}  // namespace kestrune_crash_report::testing
