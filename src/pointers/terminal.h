// pictarn-icon's standard output as each operating system tells it (terminal_posix.cpp,
// terminal_windows.cpp, picked by the build).
#pragma once

namespace pictarn_icon {

// Whether standard output is a terminal that shows colours given as escape codes; on
// Windows, a console once it is asked to read them (Windows 10 and later can).
bool colour_terminal();

}  // namespace pictarn_icon
