// The small kit services against their rules: initials, the sound file,
// tree indentation, the notices filter and the install channel.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kestrune_ui_kit/lists/table_view.hpp"
#include "kestrune_ui_kit/menus/command_palette.hpp"
#include "kestrune_ui_kit/notices/notice_ids.hpp"
#include "kestrune_ui_kit/system/install_channel.hpp"
#include "kestrune_ui_kit/system/sounds.hpp"

namespace kestrune_ui_kit {
namespace {

// Unicode lays the precomposed syllables out from U+AC00 to U+D7A3 in blocks of 588 per initial
// consonant. 한 is U+D55C, offset 10588, and 10588 / 588 = 18, the nineteenth initial, ㅎ. 가 and 힣
// are the two ends of that range; bare consonants, spaces, digits and Latin letters pass through
// unchanged.
TEST(KitServices, InitialConsonantsKeepEveryOtherCharacter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"한글 ABC", "ㅎㄱ ABC"},
        {"가", "ㄱ"},
        {"힣", "ㅎ"},
        {"\xED\x9E\xA4", "\xED\x9E\xA4"},  // U+D7A4, just past the syllables
        {"ㄱㅎ 9z", "ㄱㅎ 9z"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(palette::initial_consonants(c.in), c.out) << c.in;
}

TEST(KitServices, SoundFileSizesAndSamples) {
    const auto empty = wave_image({});
    ASSERT_EQ(empty.size(), 44u);
    // Byte 4 starts the RIFF size, which leaves out the first 8 bytes: 44 - 8 = 36. Byte 40 starts
    // the length of the sample data, zero here.
    EXPECT_EQ(empty[4], 36);
    EXPECT_EQ(empty[40], 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Samples are clamped to -1..1, scaled by 32767 and cut toward zero: 0.25 * 32767 = 8191.75
    // gives 8191. The lowest value is therefore -32767, not -32768, and NaN becomes silence.
    const struct {
        float sample;
        std::int16_t value;
    } cases[] = {{0.25f, 8191}, {2.0f, 32767}, {-3.0f, -32767}, {nan, 0}, {-1.0f, -32767}};
    for (const auto& c : cases) {
        const float one[] = {c.sample};
        const auto image = wave_image(one);
        ASSERT_EQ(image.size(), 46u);
        // The sample is little-endian after the 44-byte header. The cast restores the sign: bytes
        // 01 80 make 0x8001, which is -32767.
        EXPECT_EQ(static_cast<std::int16_t>(image[44] | image[45] << 8), c.value) << c.sample;
    }
}

TEST(KitServices, TreeIndentClamps) {
    const float inf = std::numeric_limits<float>::infinity();
    // Finite values are held to 8..32. NaN and both infinities fall back to 14 and are not clamped
    // to an end.
    const struct {
        float in;
        float out;
    } cases[] = {{std::nanf(""), 14}, {inf, 14}, {-inf, 14}, {5, 8}, {-0.0f, 8}, {40, 32}, {20, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(tree_indent(c.in), c.out) << c.in;
}

TEST(KitServices, NoticeIdsAcrossAWrappedRing) {
    EXPECT_TRUE(notice_id_is_new({}, {}, "n-1"));
    // A ring that has wrapped: the oldest ids were dropped from the front.
    std::deque<std::string> ring;
    // After 40 pushes with room for 16 the ring holds n-24 to n-39, so n-24 is the oldest id kept
    // and n-23 the newest one dropped.
    for (int i = 0; i < 40; ++i) {
        ring.push_back("n-" + std::to_string(i));
        if (ring.size() > 16) ring.pop_front();
    }
    EXPECT_FALSE(notice_id_is_new(ring, {}, "n-39"));
    EXPECT_FALSE(notice_id_is_new(ring, {}, "n-24"));
    EXPECT_TRUE(notice_id_is_new(ring, {}, "n-23")) << "dropped from the ring";
    // A match in either list makes an id old: n-23 has left the ring but is still in the second
    // list.
    EXPECT_FALSE(notice_id_is_new(ring, {"n-23"}, "n-23"));
    EXPECT_TRUE(notice_id_is_new(ring, {"Notice"}, "notice")) << "letter case counts";
    EXPECT_TRUE(notice_id_is_new({"N-39"}, {}, "n-39"));
    EXPECT_TRUE(notice_id_is_new({"n-3"}, {}, "n-39")) << "a prefix is another id";
}

TEST(KitServices, StoreChannel) {
    EXPECT_FALSE(read_install_channel("VORLINTH"));
    EXPECT_FALSE(installed_from_store());
    // White space around the value is ignored, while inner spaces, letter case and extra
    // characters make it a different channel. An absent value counts as not the store.
    const struct {
        std::optional<std::string> channel;
        bool store;
    } cases[] = {{std::nullopt, false}, {"msstore", true},   {" msstore ", true}, {"MSSTORE", false},
                 {"", false},           {"ms store", false}, {"msstore2", false}, {"MSStore", false},
                 {"store", false},      {"\tmsstore\n", true}};
    for (const auto& c : cases)
        EXPECT_EQ(is_store_install_channel(c.channel), c.store) << c.channel.value_or("(none)");
}

}  // namespace
}  // namespace kestrune_ui_kit
