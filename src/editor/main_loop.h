// Start-up, the main loop with its hit map, and the restart.
#pragma once

// The editor: start-up, then the main loop for ever. Ends only through a confirmed exit.
int pictarn_main();

// Bring the editor back to its start-up state: abandons whatever menu or dialog is
// running, initialises the graphics again and starts a fresh main loop. Never returns.
[[noreturn]] void restart();
