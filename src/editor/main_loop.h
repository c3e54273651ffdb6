// Start-up, the main loop with its hit map, and the restart.
#pragma once

// The editor's entry, pictarn_main, is declared where the hosts' programs call it.
#include "host/editor_entry.h"

// Bring the editor back to its start-up state: abandons whatever menu or dialog is
// running, initialises the graphics again and starts a fresh main loop. Never returns.
[[noreturn]] void restart();
