// The program's entry on the SDL2 window host: open the window, then run the editor,
// which ends the process through host::exit.
#include <cstdio>
#include <string>

#include "host.h"
#include "sdl_host.h"

int pictarn_main();

int main(int, char**) {
    std::string error;
    if (!sdl_host::start(error)) {
        std::fprintf(stderr, "pictarn: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    host::exit(pictarn_main());
}
