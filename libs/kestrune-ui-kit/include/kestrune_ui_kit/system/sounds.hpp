#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

// The kit's short interface sounds, computed on first use and played without
// blocking the frame.
namespace kestrune_ui_kit {

constexpr std::uint32_t kSoundRate = 22'050;

// Mono samples in about -1..1 at 22,050 per second. Kinds 1..6 have their
// own recipes; 0 and every kind above 6 give the click.
std::vector<float> synthesize_ui_sound(std::uint8_t kind);

// A complete WAVE image: RIFF, PCM, one channel, 16 bit, 22,050 Hz.
std::vector<std::uint8_t> wave_image(std::span<const float> samples);

// Plays a WAVE image from memory; returns at once and drops what the system
// cannot play.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play(std::shared_ptr<const std::vector<std::uint8_t>> image) = 0;
};

// ALSA's default device on a detached thread; no device, no sound.
SoundPlayer& system_sound_player();

// Eight slots, each filled once with its sound's WAVE image.
class SoundTable {
public:
    explicit SoundTable(SoundPlayer& player);
    ~SoundTable();
    SoundTable(const SoundTable&) = delete;
    SoundTable& operator=(const SoundTable&) = delete;

    // Numbers above 7 play the click.
    void play(std::uint8_t number);
    std::shared_ptr<const std::vector<std::uint8_t>> image(std::uint8_t number);

private:
    struct Slots;
    SoundPlayer& player_;
    std::unique_ptr<Slots> slots_;
};

// The process's table over the system player.
void play_sound(std::uint8_t number);

// While one lives, play_sound hands its numbers to `heard` instead of the
// system player (a test's ear); the one before comes back when it ends.
class ScopedSoundListener {
public:
    explicit ScopedSoundListener(std::function<void(std::uint8_t)> heard);
    ~ScopedSoundListener();
    ScopedSoundListener(const ScopedSoundListener&) = delete;
    ScopedSoundListener& operator=(const ScopedSoundListener&) = delete;

private:
    std::function<void(std::uint8_t)> previous_;
};

}  // namespace kestrune_ui_kit
