// The SDL2 window host's own pieces, shared between its files: opening the window at
// start-up, and the tone generator on the audio device.
#pragma once

#include <string>

namespace sdl_host {

// Opens the window. False with the reason in `error` when no window can be had.
bool start(std::string& error);

// The tone generator. A silent program keeps no audio device open, since a device's
// thread wakes for every buffer it plays, sounding or not: the first tone opens one, and
// once the speaker has been silent for a second it is closed again (see audio_rest).
//   open: opens the device now, if not yet open. False when no device could be opened;
//     the program then runs silently, and never tries again.
//   set: from now on sound a square wave of freq Hz, or silence for 0; a tone opens the
//     device when it is not open.
//   rest: closes the device when the speaker has been silent for long enough; the time in
//     ms until it will be, or -1 when no device is open or a tone sounds. A host that
//     waits for events wakes by then.
//   is_open: whether a device is open.
//   close: closes the device for good, at the end of the program; set does nothing after.
bool audio_open();
void audio_set(int freq);
int audio_rest();
bool audio_is_open();
void audio_close();

}  // namespace sdl_host
