/*
 * Finds the answer by switching escape codes on, so asking changes the console.
 */
#include "host/win32_api.h"
#include "pointers/terminal.h"

bool pictarn_icon::colour_terminal() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(out, &mode) && SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
