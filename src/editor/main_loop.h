// Start-up, the main loop with its hit map, and the restart.
#pragma once

// The editor: start-up, then the main loop for ever. Ends only through a confirmed exit.
int pictarn_main();
// The same, with the icon file `name` (when not null) opened into the drawing right after
// the first start-up, exactly as the Open command opens a file.
int pictarn_main_opening(const char* name);

// Bring the editor back to its start-up state: abandons whatever menu or dialog is
// running, initialises the graphics again and starts a fresh main loop. Never returns.
[[noreturn]] void restart();
