/*
 * Plays a finished wave image on the default ALSA device. Each play call starts its own detached
 * thread, which opens the device, writes the samples and drains, so the caller does not wait for
 * the sound. Failures end in silence rather than an error.
 */
#include <alsa/asoundlib.h>
#include <pthread.h>

#include <cstdarg>
#include <system_error>
#include <thread>

#include "kestrune_ui_kit/system/sounds.hpp"

namespace kestrune_ui_kit {
namespace {

constexpr std::size_t kWaveHeaderBytes = 44;

// ALSA prints to stderr when there is no card; a missing device is normal here.
void quiet_alsa_errors(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

void play_now(const std::vector<std::uint8_t>& image) {
    if (image.size() < kWaveHeaderBytes) return;
    snd_pcm_t* raw = nullptr;
    if (snd_pcm_open(&raw, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    Pcm pcm(raw);
    // The format is fixed to what wave_image writes, one channel of 16-bit little-endian samples,
    // because the header is skipped unread. ALSA may resample, and the latency asked for is
    // 100,000 µs.
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSoundRate, 1, 100'000) <
        0)
        return;
    const auto* frames = image.data() + kWaveHeaderBytes;
    auto left = static_cast<snd_pcm_uframes_t>((image.size() - kWaveHeaderBytes) / 2);
    while (left > 0) {
        auto written = snd_pcm_writei(pcm.get(), frames, left);
        // A successful recovery returns 0, so nothing advances and the loop writes the same frames
        // again; a negative result gives up.
        if (written < 0) written = snd_pcm_recover(pcm.get(), static_cast<int>(written), 1);
        if (written < 0) return;
        frames += static_cast<std::size_t>(written) * 2;
        left -= static_cast<snd_pcm_uframes_t>(written);
    }
    snd_pcm_drain(pcm.get());
}

class AlsaPlayer final : public SoundPlayer {
public:
    AlsaPlayer() { snd_lib_error_set_handler(quiet_alsa_errors); }
    void play(std::shared_ptr<const std::vector<std::uint8_t>> image) override {
        try {
            // The thread holds its own shared_ptr, so the samples outlive the caller's.
            std::thread([image = std::move(image)] {
                pthread_setname_np(pthread_self(), "kestrune-sound");
                play_now(*image);
            }).detach();
        } catch (const std::system_error&) {
            // No thread, no sound: the frame must not wait for one.
        }
    }
};

}  // namespace

SoundPlayer& system_sound_player() {
    static AlsaPlayer player;
    return player;
}

}  // namespace kestrune_ui_kit
