// Text on the graphics screen one 9-pixel cell at a time, at the current position: a
// blinking caret, a typed line with Enter and Backspace, and plain output.
#pragma once

// Blink the caret at the current position until a key is waiting; reads no key.
void blink_caret();
// Read keys until Enter, echoing them; at most limit characters are stored in text, which
// must have room for limit + 1. Further keys at the limit, other than Enter and Backspace,
// are ignored.
void read_typed_line(char* text, int limit);
// Write text from the current position, one cell per character.
void write_in_cells(const char* text);
