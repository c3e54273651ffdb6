// A host for unit tests of the platform layer: no window, no script; the mouse stands
// where the test puts it and time is only counted.
#include "unit_host.h"

namespace unit_host {
host::MouseState mouse_state;
std::deque<int> keys;
long long clock_ms = 0;
std::vector<int> tones;
const host::Display* display = nullptr;
}  // namespace unit_host

namespace host {
void attach(const Display* d) { unit_host::display = d; }
MouseState mouse() {
    ++unit_host::clock_ms;
    return unit_host::mouse_state;
}
bool key_waiting() { return !unit_host::keys.empty(); }
int read_key() {
    if (unit_host::keys.empty()) return 13;
    const int k = unit_host::keys.front();
    unit_host::keys.pop_front();
    return k;
}
void tone(int freq) { unit_host::tones.push_back(freq); }
void tone_off() { unit_host::tones.push_back(0); }
void delay(int ms) { unit_host::clock_ms += ms; }
bool close_requested() { return false; }
void pointer_shape(int, int, const uint16_t*) {}
void exit(int status) { std::exit(status); }
}  // namespace host
