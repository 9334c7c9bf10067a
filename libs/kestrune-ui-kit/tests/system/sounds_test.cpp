/*
 * Checks the interface sounds from raw samples to playback: the synthesis for each sound number,
 * the conversion to a WAVE image, the table that caches those images, and the listener that can
 * take the place of the system player. Synthesis and conversion are compared with exact numbers.
 * The table is given a recording player, so no test depends on hearing anything or on a sound
 * device.
 */
#include "kestrune_ui_kit/system/sounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace kestrune_ui_kit {
namespace {

TEST(UiSoundSynthesis, LengthsFirstSamplesAndRange) {
    // At 22,050 samples a second, 19,845 samples last 0.9 s. Fractions are cut: the click's 0.03 s
    // would be 661.5 and gives 661. Numbers outside 1 to 6 produce the click.
    const std::pair<std::uint8_t, std::size_t> lengths[] = {{1, 19'845}, {2, 15'435}, {3, 771}, {4, 7'056}, {5, 12'127},
                                                            {6, 13'671}, {0, 661},    {7, 661}, {200, 661}, {255, 661}};
    for (auto [kind, length] : lengths) {
        const auto samples = synthesize_ui_sound(kind);
        ASSERT_EQ(samples.size(), length) << int(kind);
        // The length 661 marks the click, which starts at once at -0.25. The other sounds start
        // from zero.
        EXPECT_FLOAT_EQ(samples[0], length == 661 ? -0.25f : 0.0f) << int(kind);
        for (float sample : samples)
            ASSERT_LE(std::fabs(sample), 1.0f) << int(kind);
    }
    EXPECT_EQ(synthesize_ui_sound(0), synthesize_ui_sound(7));
    EXPECT_EQ(synthesize_ui_sound(0), synthesize_ui_sound(200));
    EXPECT_EQ(synthesize_ui_sound(5), synthesize_ui_sound(5));
    // Six different sounds and the click.
    for (std::uint8_t a = 0; a <= 6; ++a)
        for (std::uint8_t b = a + 1; b <= 6; ++b)
            EXPECT_NE(synthesize_ui_sound(a), synthesize_ui_sound(b));
}

TEST(UiSoundSynthesis, BeepsAreSeparatedBySilence) {
    const auto beeps = synthesize_ui_sound(6);
    // Half-open ranges. Beeps start every 4,410 samples (0.2 s) and sound for 2,866, so the last
    // one ends at 8,820 + 2,866 = 11,686 and silence fills the rest.
    const std::pair<std::size_t, std::size_t> silent[] = {{2'866, 4'410}, {7'276, 8'820}, {11'686, 13'671}};
    for (auto [from, to] : silent)
        for (std::size_t k = from; k < to; ++k)
            ASSERT_EQ(beeps[k], 0.0f) << k;
    // Each beep restarts its own fade-in and is sounding shortly after.
    for (std::size_t start : {0u, 4'410u, 8'820u}) {
        // A start at exactly zero, then more than 0.2 within 200 samples (about 9 ms), shows a
        // short fade-in for each beep and not one fade across all three.
        EXPECT_EQ(beeps[start], 0.0f);
        float loudest = 0;
        for (std::size_t k = start; k < start + 200; ++k)
            loudest = std::max(loudest, std::fabs(beeps[k]));
        EXPECT_GT(loudest, 0.2f) << start;
    }
}

// Reads a little-endian number by starting at its last byte: 22 56 00 00 in hex gives 0x5622,
// which is 22,050. The index is signed because the loop ends below zero.
std::uint32_t wave_field(const std::vector<std::uint8_t>& image, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | image[at + static_cast<std::size_t>(i)];
    return value;
}

TEST(UiSoundWave, HeaderAndSampleConversion) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Samples are clamped to -1..1, multiplied by 32,767 and cut toward zero: 0.5 gives 16,383.5
    // and so 16,383, and -0.00001 gives 0. NaN becomes silence.
    const std::vector<float> samples{0.0f, 1.5f, -2.0f, 0.5f, -0.5f, -0.00001f, nan, 1.0f, -1.0f};
    const auto image = wave_image(samples);
    ASSERT_EQ(image.size(), 44 + samples.size() * 2);
    EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8 leading bytes: nine samples make 44 + 18 = 62 bytes, so
    // the field holds 54.
    EXPECT_EQ(wave_field(image, 4, 4), image.size() - 8);
    EXPECT_EQ(std::memcmp(image.data() + 8, "WAVEfmt ", 8), 0);
    struct WaveField {
        std::size_t at;
        int bytes;
        std::uint32_t value;
    };
    // Offset, width and value: a 16-byte format block, PCM, one channel, the sample rate, 22,050 *
    // 2 bytes a second, 2 bytes a frame and 16 bits a sample.
    const WaveField fields[] = {{16, 4, 16},     {20, 2, 1}, {22, 2, 1}, {24, 4, 22'050},
                                {28, 4, 44'100}, {32, 2, 2}, {34, 2, 16}};
    for (auto [at, bytes, value] : fields)
        EXPECT_EQ(wave_field(image, at, bytes), value) << at;
    EXPECT_EQ(std::memcmp(image.data() + 36, "data", 4), 0);
    EXPECT_EQ(wave_field(image, 40, 4), samples.size() * 2);
    const std::int16_t expected[] = {0, 32'767, -32'767, 16'383, -16'383, 0, 0, 32'767, -32'767};
    // The cast to 16 bits brings back the sign that the unsigned read lost.
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ(static_cast<std::int16_t>(wave_field(image, 44 + 2 * i, 2)), expected[i]) << i;
    EXPECT_EQ(wave_image({}).size(), 44u);
}

// Keeps the shared pointers themselves, so a test can tell a reused image from an equal copy.
class RecordingSoundPlayer final : public SoundPlayer {
public:
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> played;
    void play(std::shared_ptr<const std::vector<std::uint8_t>> image) override { played.push_back(std::move(image)); }
};

TEST(UiSoundTable, EachImageIsBuiltOnceAndReused) {
    RecordingSoundPlayer player;
    SoundTable table(player);
    table.play(2);
    table.play(2);
    table.play(9);  // past the table: the click
    ASSERT_EQ(player.played.size(), 3u);
    // Compares pointers, so this proves reuse. The next line compares contents.
    EXPECT_EQ(player.played[0], player.played[1]);
    EXPECT_EQ(*player.played[0], wave_image(synthesize_ui_sound(2)));
    EXPECT_EQ(player.played[2], table.image(0));
    EXPECT_EQ(*table.image(7), *table.image(0));

    // Each thread writes only its own element and all are joined before the reading, so the vector
    // needs no lock. Equal pointers then show that simultaneous first requests share one image.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> seen(6);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = table.image(5); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& image : seen)
        EXPECT_EQ(image, seen[0]);
}

TEST(UiSoundTable, SystemPlayerReturnsWithoutADevice) {
    // Whether or not this machine has a sound card, the call must not block or fail.
    play_sound(3);
    play_sound(3);
}

}  // namespace
}  // namespace kestrune_ui_kit

namespace kestrune_ui_kit {
namespace {

TEST(UiSoundListener, HearsWhileItLivesAndNestsBack) {
    std::vector<int> outer_heard;
    std::vector<int> inner_heard;
    {
        // The inner listener replaces this one while it lives, so sound 2 does not reach the outer
        // list. Numbers arrive unchanged: 7 is heard as 7 although it plays as the click.
        ScopedSoundListener outer([&](std::uint8_t n) { outer_heard.push_back(n); });
        play_sound(5);
        {
            ScopedSoundListener inner([&](std::uint8_t n) { inner_heard.push_back(n); });
            play_sound(2);
        }
        play_sound(7);
    }
    EXPECT_EQ(outer_heard, (std::vector<int>{5, 7}));
    EXPECT_EQ(inner_heard, (std::vector<int>{2}));
    // Gone: the system player again, which returns without a device.
    play_sound(1);
    EXPECT_EQ(outer_heard.size(), 2u);
}

}  // namespace
}  // namespace kestrune_ui_kit
