/*
 * Builds each sound's wave image on first use, keeps it, and routes play requests. play_sound
 * gives the number to the installed listener if there is one, otherwise to a shared table that
 * plays through the system player.
 */
#include <array>
#include <mutex>
#include <utility>

#include "kestrune_ui_kit/system/sounds.hpp"

namespace kestrune_ui_kit {

struct SoundTable::Slots {
    std::array<std::once_flag, 8> once;
    std::array<std::shared_ptr<const std::vector<std::uint8_t>>, 8> images;
};

SoundTable::SoundTable(SoundPlayer& player) : player_(player), slots_(std::make_unique<Slots>()) {}
SoundTable::~SoundTable() = default;

std::shared_ptr<const std::vector<std::uint8_t>> SoundTable::image(std::uint8_t number) {
    // Numbers from 8 up share slot 0, so 9 plays the same sound as 0.
    const std::size_t slot = number < 8 ? number : 0;
    // Concurrent first calls wait for one build, and if it throws, the next call tries again.
    std::call_once(slots_->once[slot], [&] {
        const auto samples = synthesize_ui_sound(static_cast<std::uint8_t>(slot));
        slots_->images[slot] = std::make_shared<const std::vector<std::uint8_t>>(wave_image(samples));
    });
    return slots_->images[slot];
}

void SoundTable::play(std::uint8_t number) {
    player_.play(image(number));
}

namespace {

std::mutex& sound_listener_lock() {
    static std::mutex lock;
    return lock;
}

std::function<void(std::uint8_t)>& sound_listener() {
    static std::function<void(std::uint8_t)> listener;
    return listener;
}

}  // namespace

void play_sound(std::uint8_t number) {
    {
        const std::lock_guard guard(sound_listener_lock());
        if (const auto& heard = sound_listener()) {
            // The listener runs with the lock held, so it must not call play_sound or create or
            // destroy a ScopedSoundListener.
            heard(number);
            return;
        }
    }
    static SoundTable table(system_sound_player());
    table.play(number);
}

ScopedSoundListener::ScopedSoundListener(std::function<void(std::uint8_t)> heard) {
    const std::lock_guard guard(sound_listener_lock());
    previous_ = std::exchange(sound_listener(), std::move(heard));
}

ScopedSoundListener::~ScopedSoundListener() {
    const std::lock_guard guard(sound_listener_lock());
    // Restores what was there before, so nested listeners must end in reverse order of creation.
    sound_listener() = std::move(previous_);
}

}  // namespace kestrune_ui_kit
