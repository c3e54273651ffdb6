// The replay host's command line: pictarn-replay SCRIPT, besides --help and --version.
#pragma once

#include <cstdio>
#include <string>

#ifndef PICTARN_VERSION
// Stands in when the build does not define the version.
#define PICTARN_VERSION "unknown"
#endif

namespace replay_options {

// Follows the message of each usage error on standard error, where the full help would bury it.
inline constexpr char kShortUsage[] = "Usage: pictarn-replay [--help] [--version] SCRIPT\n";

// A raw string: line breaks and blanks are printed as they stand here.
inline constexpr char kHelp[] = R"(Usage: pictarn-replay SCRIPT

Runs the Pictarn editor on a scripted host with a virtual clock, in the current
directory (its cur.dat and icon files), and logs what it does on standard output.

Script, one command a line (blank lines and lines starting with # are ignored):
  mouse X Y B      the physical mouse at (X, Y) with buttons B (bit 0 left, bit 1
                   right, bit 2 middle) from now on
  wait MS          script time moves on by MS milliseconds
  key C [C ...]    key codes 0 to 255 join the keyboard queue
  type TEXT        the bytes of TEXT join the keyboard queue
  shot FILE        the screen as a user sees it, PNG for FILE.png, else PPM
  indices FILE     the screen's 640 x 480 colour indices, one byte each
  end              the run ends here

Log lines, the virtual time in ms first:
  T sound F   T nosound   T cursor HX HY W0 ... W31   T exit S   T end

Exit status: the editor's own when it ends the process (0 after a confirmed exit);
0 when the script is used up; 2 for a script that cannot be read, a wrong script or
command line, or a shot that cannot be written.

Options:
  --help     prints this text and ends
  --version  prints the program's name and version and ends
)";

// -1 with `script` set to go on; otherwise the status to end with at once, having
// answered --help or --version on standard output or printed a usage error.
inline int answer(int argc, char** argv, std::string& script) {
    // Counted to the end instead of stopping at the second, so "a b --help" still prints the help
    // and returns 0.
    int operands = 0;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" or an empty argument is taken as a script name. After "--" everything is, so
        // "-- -x.txt" names the script -x.txt.
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            script = arg;
            ++operands;
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            // The first option that ends the run decides: "--help --bad" returns 0, "--bad --help"
            // returns 2.
            return 0;
        } else if (arg == "--version") {
            std::printf("pictarn-replay %s\n", PICTARN_VERSION);
            return 0;
        } else {
            std::fprintf(stderr, "pictarn-replay: unknown option '%s'\n%s", arg.c_str(), kShortUsage);
            return 2;
        }
    }
    // With several operands script holds the last one, but the status 2 keeps main from using it.
    if (operands != 1) {
        std::fprintf(stderr, "pictarn-replay: %s\n%s", operands ? "one SCRIPT only" : "no SCRIPT given",
                     kShortUsage);
        return 2;
    }
    // Negative, so that main can tell it from the statuses 0 and 2.
    return -1;
}

}  // namespace replay_options
