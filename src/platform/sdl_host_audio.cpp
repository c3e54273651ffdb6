// The speaker on SDL audio: a square wave at a fifth of full scale on one device that runs
// for the whole session.
//
// The device asks for a buffer at a time, so a tone change cannot take effect the moment
// it is made. Each change is stamped with the time it was made instead, and the callback
// places it in the buffer it fills in proportion to where that time falls between the
// previous callback and this one. The sound thus follows the program's timing one buffer
// late, and a beep lasts as many samples as its real duration, not a whole number of
// buffers. The device is never paused, so this clock of callbacks keeps running.
#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "sdl_host.h"

namespace {

constexpr int kAmplitude = 6553;  // 20 % of full scale
constexpr int kWanted = 44100;    // samples per second asked for
// 20 ms buffers: short enough for a tight beep, and a whole number of milliseconds, which
// is what SDL's file-writing driver sleeps between two buffers.
constexpr int kBufferMs = 20;

struct Change {
    uint64_t at;  // performance counter when the program made it
    int freq;     // 0: silence
};
constexpr int kChanges = 256;

SDL_AudioDeviceID device = 0;
int rate = kWanted;
int channels = 1;
uint64_t counter_rate = 1;  // performance counter ticks per second

// Changes not yet sounded, oldest first; shared with the callback under the device lock.
Change changes[kChanges];
int first_change = 0;
int change_count = 0;

// The generator; the callback's own.
uint64_t previous_call = 0;
int sounding = 0;   // Hz, 0 when silent
double phase = 0;   // in periods, 0 <= phase < 1

void take(int freq) {
    if (freq == 0) {
        sounding = 0;
    } else {
        if (sounding == 0) phase = 0;  // a beep starts on a rising edge; a moved tone keeps its phase
        sounding = freq;
    }
}

void fill(void*, Uint8* stream, int len) {
    const uint64_t now = SDL_GetPerformanceCounter();
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int frames = len / static_cast<int>(sizeof(int16_t)) / channels;
    if (frames <= 0) return;
    // The stretch of real time this buffer stands for: since the previous callback, or
    // one buffer's worth when there was none or the device stalled.
    const uint64_t nominal = static_cast<uint64_t>(frames) * counter_rate / static_cast<uint64_t>(rate);
    uint64_t from = previous_call;
    if (from == 0 || now - from > 4 * nominal || now <= from) from = now - nominal;
    const double span = static_cast<double>(now - from);
    previous_call = now;

    for (int i = 0; i < frames; ++i) {
        while (change_count > 0) {
            const Change& c = changes[first_change];
            const double at = c.at <= from ? 0.0 : static_cast<double>(c.at - from) / span * frames;
            if (at > i) break;
            take(c.freq);
            first_change = (first_change + 1) % kChanges;
            --change_count;
        }
        int16_t v = 0;
        if (sounding != 0) {
            v = phase < 0.5 ? kAmplitude : -kAmplitude;
            phase += static_cast<double>(sounding) / rate;
            if (phase >= 1.0) phase -= static_cast<int>(phase);
        }
        for (int c = 0; c < channels; ++c) *out++ = v;
    }
}

}  // namespace

namespace sdl_host {

bool audio_open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kWanted;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(kWanted * kBufferMs / 1000);
    want.callback = fill;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE |
                                     SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate = have.freq > 0 ? have.freq : kWanted;
    channels = have.channels > 0 ? have.channels : 1;
    counter_rate = SDL_GetPerformanceFrequency();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void audio_close() {
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void audio_set(int freq) {
    if (device == 0) return;
    // Above half the sample rate a square wave is only noise.
    freq = freq <= 0 ? 0 : std::min(freq, rate / 2);
    SDL_LockAudioDevice(device);
    const uint64_t now = SDL_GetPerformanceCounter();
    if (change_count == kChanges) {
        // Hundreds of changes within one buffer: only the latest can still be heard.
        Change& last = changes[(first_change + change_count - 1) % kChanges];
        last = {now, freq};
    } else {
        changes[(first_change + change_count) % kChanges] = {now, freq};
        ++change_count;
    }
    SDL_UnlockAudioDevice(device);
}

}  // namespace sdl_host
