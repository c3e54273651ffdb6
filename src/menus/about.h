// The About screen: credit lines fading in and out through a ramp of reds until a key.
#pragma once

// Runs until a key is waiting, then restarts the editor; never returns.
[[noreturn]] void about_screen();
// Set the colour ramp r*i, g*i, b*i and fade string in and out at (x, y).
void fade_line(int r, int g, int b, int x, int y, const char* string);
