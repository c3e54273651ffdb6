// pictarn-icon's theme command: a theme from a theme file or from a command line, built,
// written into OUTDIR, and with --install and --use put where the desktop takes it.
#pragma once

#include <string>
#include <vector>

#include "pointers/theme.h"

namespace pictarn_icon {

// A failure of the command: its exit status (1: a file could not be read or written or
// was refused; 2: a wrong command line) and the one line saying why.
struct CommandFailure {
    int status;
    std::string message;
};

struct ThemeOptions {
    std::vector<std::string> operands;  // FILE.theme OUTDIR, or NAME OUTDIR ROLE=...
    std::vector<int> sizes;             // --size/--sizes for every file; empty: the defaults
    std::string inherits;               // --inherits; empty: the file's or the default
    std::string write_theme;            // --write-theme FILE; empty: none
    bool mono = false;
    bool zip = false;
    bool install = false;
    bool use = false;
};

// The theme the theme file `path` describes, every drawing read (relative to the file's
// folder). Throws CommandFailure, its message naming the file and line.
ThemeRequest load_theme_file(const std::string& path);

// Runs the theme command. Throws CommandFailure; what --install and --use changed is
// said on standard output.
void run_theme_command(const ThemeOptions& options);

}  // namespace pictarn_icon
