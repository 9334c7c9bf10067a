/*
 * Computes the interface sounds as sample buffers, from sine partials and repeatable noise, with
 * no audio files involved. synthesize_ui_sound picks a recipe by number; most recipes go through
 * tones, which sums partials into a silent buffer, while rising_noise and click also mix in
 * sound_noise. The same number gives the same samples on each call.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "kestrune_ui_kit/system/sounds.hpp"

namespace kestrune_ui_kit {
namespace {

constexpr double kRate = kSoundRate;

struct Partial {
    double frequency;
    double amplitude;
    double decay;
    std::size_t start = 0;
    std::size_t end = 0;  // exclusive; 0 for the buffer's end
};

// A 4 ms linear fade-in, then exponential decay, on the partial's own clock.
void add_partial(std::vector<double>& buffer, const Partial& partial) {
    const std::size_t end = partial.end == 0 ? buffer.size() : std::min(partial.end, buffer.size());
    for (std::size_t k = partial.start; k < end; ++k) {
        const auto j = static_cast<double>(k - partial.start);
        const double u = j / kRate;
        // 88.2 counts samples, 4 ms at 22,050 per second. It is not derived from kRate, so a
        // change of rate would change the length of the fade.
        buffer[k] += partial.amplitude * std::sin(2 * std::numbers::pi * partial.frequency * u) *
                     std::min(j / 88.2, 1.0) * std::exp(-partial.decay * u);
    }
}

// The same value for the same sample on every run: SplitMix64's first mix.
double sound_noise(std::size_t k) {
    const std::uint64_t x = static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ull;
    const std::uint64_t z = (x ^ (x >> 29)) * 0xBF58476D1CE4E5B9ull;
    // Sixteen bits remain, 0 to 65,535, which the next line maps to -1 up to just below 1. Sample
    // 0 gives exactly -1.
    const std::uint64_t m = ((z >> 32) ^ z) & 0xFFFF;
    return static_cast<double>(m) / 32'768.0 - 1.0;
}

std::vector<double> tones(std::size_t samples, std::initializer_list<Partial> partials) {
    std::vector<double> buffer(samples, 0.0);
    for (const auto& partial : partials)
        add_partial(buffer, partial);
    return buffer;
}

// Noise that brightens as its low-pass opens, under a tone gliding 220 → 880 Hz.
std::vector<double> rising_noise() {
    constexpr std::size_t count = 12'127;
    std::vector<double> buffer(count);
    double low = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double p = static_cast<double>(k) / count;
        const double t = static_cast<double>(k) / kRate;
        // The window is 0 at the start and falls back to almost 0 at the end, so the sound begins
        // and stops without a click.
        const double window = std::sin(std::numbers::pi * p);
        // A one-pole low-pass whose coefficient grows from 0.04 towards 0.54, letting more of the
        // noise through as p rises.
        low += (0.5 * p + 0.04) * (sound_noise(k) - low);
        buffer[k] = std::sin(2 * std::numbers::pi * (220 + 660 * p) * t) * 0.08 * window + low * 0.5 * window;
    }
    return buffer;
}

std::vector<double> click() {
    auto buffer = tones(661, {{1'900, 0.18, 220}});
    for (std::size_t k = 0; k < buffer.size(); ++k)
        buffer[k] += sound_noise(k) * 0.25 * std::exp(-260 * static_cast<double>(k) / kRate);
    return buffer;
}

std::vector<double> recipe(std::uint8_t kind) {
    switch (kind) {
        case 1:
            // The second partial enters at sample 4,851, 0.22 s in at 22,050 Hz, and restarts its
            // own fade and decay there.
            return tones(19'845, {{1'180, 0.42, 6}, {1'180, 0.14, 7, 4'851}});
        case 2:
            return tones(15'435, {{880, 0.3, 5}, {1'320, 0.3, 5, 2'425}, {2'640, 0.06, 9, 2'425}});
        case 3:
            return tones(771, {{2'400, 0.22, 140}});
        case 4:
            return tones(7'056, {{78, 0.5, 11}, {156, 0.2, 14}});
        case 5:
            return rising_noise();
        case 6:
            // Three equal pulses of 2,866 samples, one every 4,410. The last ends at 11,686, so
            // the remaining 1,985 samples are silent.
            return tones(13'671, {{1'040, 0.38, 9, 0, 2'866},
                                  {1'040, 0.38, 9, 4'410, 4'410 + 2'866},
                                  {1'040, 0.38, 9, 8'820, 8'820 + 2'866}});
        default:
            return click();
    }
}

}  // namespace

std::vector<float> synthesize_ui_sound(std::uint8_t kind) {
    const auto buffer = recipe(kind);
    return {buffer.begin(), buffer.end()};
}

}  // namespace kestrune_ui_kit
