// What the window program writes on standard error, kept where the user can find it.
#pragma once

namespace error_log {

// On Windows, where pictarn.exe has no console: from now on, what the program writes on
// standard error also goes into the log %LOCALAPPDATA%\Pictarn\pictarn.log, which keeps
// the last few hundred lines, each session's lines under a line with its date and time.
// Where standard error went before (a file or pipe it was redirected to) it still goes.
// Elsewhere standard error is the terminal's or the desktop session's, and nothing changes.
void start();

}  // namespace error_log
