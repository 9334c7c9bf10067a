/*
 * Packs float samples into a complete WAV file in memory: a 44-byte header, then one channel of
 * 16-bit little-endian samples.
 */
#include <cmath>
#include <string_view>

#include "kestrune_ui_kit/system/sounds.hpp"

namespace kestrune_ui_kit {
namespace {

void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

}  // namespace

std::vector<std::uint8_t> wave_image(std::span<const float> samples) {
    const auto data_size = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_size);
    put_tag(out, "RIFF");
    // This size leaves out the first 8 bytes of the file. For 661 samples data_size is 1,322, this
    // field 1,358 and the whole image 1,366 bytes.
    put_le(out, 36 + data_size, 4);
    put_tag(out, "WAVEfmt ");
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // one channel
    put_le(out, kSoundRate, 4);
    put_le(out, kSoundRate * 2, 4);
    put_le(out, 2, 2);
    put_le(out, 16, 2);
    put_tag(out, "data");
    put_le(out, data_size, 4);
    for (float sample : samples) {
        // NaN would make the conversion undefined: it plays as silence.
        const float clamped = std::isnan(sample) ? 0.0f : std::fmax(-1.0f, std::fmin(1.0f, sample));
        // Scaling by 32,767 keeps both ends in range: 1 gives 32,767, -1 gives -32,767, and 0.5
        // gives 16,383 after truncation.
        const auto value = static_cast<std::int16_t>(std::trunc(clamped * 32'767.0f));
        put_le(out, static_cast<std::uint16_t>(value), 2);
    }
    return out;
}

}  // namespace kestrune_ui_kit
