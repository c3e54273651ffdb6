// The SDL2 window host's own pieces, shared between its files: opening the window at
// start-up, and the tone generator on the audio device.
#pragma once

#include <string>

namespace sdl_host {

// Opens the window and, when there is one, the audio device. False with the reason in
// `error` when no window can be had; the program runs silently without audio.
bool start(std::string& error);

// The tone generator. open: false when no audio device could be opened (then set does
// nothing). set: from now on sound a square wave of freq Hz, or silence for 0.
bool audio_open();
void audio_close();
void audio_set(int freq);

}  // namespace sdl_host
