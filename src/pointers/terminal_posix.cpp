/*
 * Takes standard output as a colour terminal when isatty says so.
 */
#include <unistd.h>

#include "pointers/terminal.h"

bool pictarn_icon::colour_terminal() { return isatty(STDOUT_FILENO) == 1; }
