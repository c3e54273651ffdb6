// The Open command and its file browser: up to 25 icon files of the current directory in
// a scrolling list of seven rows, each clicked file previewed at actual size.
#pragma once

#include "platform/services.h"

// Room for a file name of the dialogs, "12345678.icn", and its terminating 0: every name
// the directory search lets through fits.
constexpr int NAMESIZE = 13;
static_assert(NAMESIZE == MAXNAME + 1);

// The chosen name, or "NO" when the user cancels; the caller copies it at once.
const char* browse();
// Browse, then read the chosen file into the drawing and repaint the grid.
void open_file();
// What open_file does with the chosen name: read the file into the drawing, with the same
// tones when it cannot be opened or is short, and repaint the grid.
void open_named(const char* name);
