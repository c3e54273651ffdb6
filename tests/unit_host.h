/*
 * Declares host state as plain globals, so what one test leaves in them stays for the next in the
 * same process until reset.
 */
#pragma once

#include <cstdlib>
#include <deque>
#include <vector>

#include "host/host.h"

namespace unit_host {
extern host::MouseState mouse_state;
extern std::deque<int> keys;
extern long long clock_ms;
extern std::vector<int> tones;  // 0 for each tone_off
extern const host::Display* display;
}  // namespace unit_host
