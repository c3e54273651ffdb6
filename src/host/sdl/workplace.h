// Where the window program works. Before the editor starts, the program's entry reads its
// command line and settles the working directory (the folder whose icon files Open lists
// and Save writes), where the program's own data lie, and which picture opens first:
//
//   pictarn              the current directory when it holds "cur.dat", as always; else
//                        (an installed program started from a menu or any other folder)
//                        the user's own folder, made on first use and given the sample
//                        pointers then
//   pictarn FOLDER       FOLDER
//   pictarn FILE.icn     the file's folder, the picture opened as Open opens it
//
// An installed program's data are its share/pictarn, found from the program's own place
// (bin/../share/pictarn), never from a path fixed when it was built. A working directory
// holding no "cur.dat" uses the installed one; nothing is ever written into that folder:
// a working directory there or below is replaced by the user's folder.
#pragma once

#include <string>

namespace workplace {

struct Start {
    int status = -1;   // 0 or more: the program ends at once with this status
    std::string open;  // the picture to open after start-up; empty for none
};

// Reads the command line: --help and --version (printed on standard output, status 0), a
// wrong command line (a "Usage:" line on standard error, status 2), a folder that cannot
// be entered (status 1). Otherwise enters the working directory, names the data folder
// to the file layer and returns status -1.
Start prepare(int argc, char** argv);

// The folder in which the editor keeps the user's pointers when it is not told where to
// work: "Pictarn" in the pictures folder that the XDG user directories name
// (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, else in the environment), or in
// the home folder when none is named. Empty when there is no home folder.
std::string user_folder();

}  // namespace workplace
