// On POSIX systems standard error is the terminal's, or the desktop session's journal,
// where the user finds it already.
#include "host/sdl/error_log.h"

namespace error_log {

void start() {}

}  // namespace error_log
