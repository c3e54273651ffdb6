// The speaker on SDL audio: a square wave at a fifth of full scale on a device that is
// open while the speaker sounds, and for a second of silence after it.
//
// The device asks for a buffer at a time, so a tone change cannot take effect the moment
// it is made. Each change is stamped with the time it was made instead, and the callback
// places it at the sample that stands for that time: samples follow real time at the
// sample rate from an anchor, a buffer behind the callback that set it. So every beep and
// every pause between beeps lasts exactly as many samples as it lasted in real time. A
// device rarely takes its samples at exactly the rate it names (SDL's file-writing driver
// takes a buffer every 20 ms and a little more), so the anchor is set again whenever the
// speaker has been silent for half a second, where a jump cannot be heard, or else when
// the device has drifted far from it. While open the device is never paused, so the
// callbacks keep coming; after a second of silence it is closed with its thread, and the
// next tone opens it again, the tone stamped once the device is there.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "host/sdl/sdl_host.h"

namespace {

constexpr int kAmplitude = 6553;  // 20 % of full scale
constexpr int kWanted = 44100;    // samples per second asked for
// 20 ms buffers: short enough for a tight beep, and a whole number of milliseconds, which
// is what SDL's file-writing driver sleeps between two buffers.
constexpr int kBufferMs = 20;
constexpr int kSilenceMs = 500;  // silence after which the anchor follows the device again
constexpr int kRestMs = 1000;    // silence after which the device is closed

struct Change {
    uint64_t at;  // performance counter when the program made it
    int freq;     // 0: silence
};
constexpr int kChanges = 256;

SDL_AudioDeviceID device = 0;
bool silent_for_good = false;  // no device could be opened, or it has been closed
int rate = kWanted;
int channels = 1;
uint64_t counter_rate = 1;  // performance counter ticks per second

// What the program last asked for, and when (performance counter); the program's own.
int asked = 0;
uint64_t asked_at = 0;

// Changes not yet sounded, oldest first; shared with the callback under the device lock.
Change changes[kChanges];
int first_change = 0;
int change_count = 0;

// The generator; the callback's own.
uint64_t rendered = 0;     // samples (per channel) handed to the device so far
bool anchored = false;
uint64_t anchor_time = 0;  // performance counter ...
double anchor_sample = 0;  // ... and the sample that stands for it
uint64_t silent = 0;       // samples in a row handed out silent with no change waiting
int sounding = 0;          // Hz, 0 when silent
double phase = 0;          // in periods, 0 <= phase < 1

double sample_at(uint64_t t) {
    const auto ticks = static_cast<int64_t>(t - anchor_time);
    return anchor_sample + static_cast<double>(ticks) * rate / static_cast<double>(counter_rate);
}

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
    const double first = static_cast<double>(rendered);
    const double end = first + frames;  // what is asked for now is heard from here on
    silent = sounding == 0 && change_count == 0 ? silent + static_cast<uint64_t>(frames) : 0;
    const double drift = anchored ? sample_at(now) - end : 0;
    if (!anchored || silent * 1000 >= static_cast<uint64_t>(rate) * kSilenceMs || drift > 10.0 * frames ||
        drift < -2.0 * frames) {
        anchor_time = now;
        anchor_sample = end;
        anchored = true;
    }
    for (int i = 0; i < frames; ++i) {
        while (change_count > 0 && sample_at(changes[first_change].at) - first <= i) {
            take(changes[first_change].freq);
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
    rendered += static_cast<uint64_t>(frames);
}

// Sound libraries that find no device say so at length on standard error; when the user
// has not named an audio driver, a machine without sound simply stays silent.
class QuietErrors {
public:
    QuietErrors() {
#if defined(__unix__)
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (driver && *driver) return;
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved_ = dup(STDERR_FILENO);
        if (saved_ >= 0) dup2(null, STDERR_FILENO);
        close(null);
#endif
    }
    ~QuietErrors() {
#if defined(__unix__)
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
#endif
    }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

namespace sdl_host {

bool audio_open() {
    if (device != 0) return true;
    if (silent_for_good) return false;
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        silent_for_good = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kWanted;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(kWanted * kBufferMs / 1000);
    want.callback = fill;
    SDL_AudioSpec have{};
    // The buffer size is not left to the device: with some drivers SDL then hands the
    // callback a length larger than the buffer it writes into.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        silent_for_good = true;
        return false;
    }
    rate = have.freq > 0 ? have.freq : kWanted;
    channels = have.channels > 0 ? have.channels : 1;
    counter_rate = SDL_GetPerformanceFrequency();
    asked_at = SDL_GetPerformanceCounter();
    SDL_PauseAudioDevice(device, 0);
    return true;
}

bool audio_is_open() { return device != 0; }

int audio_rest() {
    if (device == 0 || asked != 0) return -1;
    const uint64_t rest_at = asked_at + counter_rate * kRestMs / 1000;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now < rest_at) return static_cast<int>((rest_at - now) * 1000 / counter_rate) + 1;
    // A second after the last change every change has been sounded: the device's thread
    // ends with it, and the generator starts afresh with the next device.
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    change_count = 0;
    first_change = 0;
    rendered = 0;
    anchored = false;
    silent = 0;
    sounding = 0;
    phase = 0;
    return -1;
}

void audio_close() {
    silent_for_good = true;
    if (device == 0) return;
    SDL_CloseAudioDevice(device);
    device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void audio_set(int freq) {
    if (silent_for_good) return;
    freq = std::max(freq, 0);
    asked = freq;
    if (device == 0) {
        // Silence needs no device; a tone opens one, and is stamped once it is there.
        if (freq == 0 || !audio_open()) return;
    }
    asked_at = SDL_GetPerformanceCounter();
    // Above half the sample rate a square wave is only noise.
    freq = std::min(freq, rate / 2);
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
