// The SDL2 window host's own pieces, shared between its files: opening the window at
// start-up, and the tone generator on the audio device.
#pragma once

#include <string>

namespace sdl_host {

// Opens the window. False with the reason in `error` when no window can be had.
bool start(std::string& error);

// The tone generator. open: false when no audio device could be opened; the program then
// runs silently. The window host opens it once its first frame is shown, since finding a
// device can take long; the tones set before are sounded from the device's first sample
// on. set: from now on sound a square wave of freq Hz, or silence for 0. After close, or
// an open that failed, set does nothing.
bool audio_open();
void audio_close();
void audio_set(int freq);

}  // namespace sdl_host
