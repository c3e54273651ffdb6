// What every host's program runs once the host is set up: the editor, defined above the
// host (editor/main_loop.cpp) and linked into each program with it. The hosts' entries call
// it through this header, so that the host layer names nothing above it.
#pragma once

// The editor: start-up, then the main loop for ever. Ends only through a confirmed exit.
int pictarn_main();
// The same, with the icon file `name` (when not null) opened into the drawing right after
// the first start-up, exactly as the Open command opens a file.
int pictarn_main_opening(const char* name);
