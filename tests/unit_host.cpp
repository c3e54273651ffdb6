// A host for unit tests of the platform layer: no window and no script. The mouse stands
// still at (0, 0) with no button held, no key is ever waiting (a read gives Enter), tones
// and waits do nothing.
#include <cstdlib>

#include "host/host.h"

namespace host {
void attach(const Display*) {}
MouseState mouse() { return {}; }
bool key_waiting() { return false; }
int read_key() { return 13; }
void tone(int) {}
void tone_off() {}
void delay(int) {}
bool close_requested() { return false; }
void pointer_shape(int, int, const uint16_t*) {}
void exit(int status) { std::exit(status); }
}  // namespace host
