// The program's entry on the SDL2 window host: keep what goes to standard error where the
// user finds it (error_log.h), read the command line and settle where the editor works
// (workplace.h), open the window, then run the editor, which ends the process through
// host::exit.
#include <cstdio>
#include <string>

#include "host/editor_entry.h"
#include "host/host.h"
#include "host/sdl/error_log.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/workplace.h"

// For builds with the leak checker: SDL's start-up asks the D-Bus library for a bus, and
// that library keeps memory of a connection that failed (no bus on the machine) for good.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
    error_log::start();
    const workplace::Start start = workplace::prepare(argc, argv);
    if (start.status >= 0) return start.status;
    std::string error;
    if (!sdl_host::start(error)) {
        std::fprintf(stderr, "pictarn: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    host::exit(pictarn_main_opening(start.open.empty() ? nullptr : start.open.c_str()));
}
