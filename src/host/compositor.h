// Turning the display into what a user sees: the pointer composited over the colour
// indices, then the palette applied. Shared by every host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

namespace compositor {

// An 8-bit channel value from a 6-bit palette level: L << 2 | L >> 4.
inline uint8_t channel(uint8_t level) { return static_cast<uint8_t>(level << 2 | level >> 4); }

// The picture as 0xRRGGBB words, row by row, the palette applied and the pointer
// composited where it is shown: screen-mask bit 0 clears a pixel's colour index,
// cursor-mask bit 1 inverts all four bits of it. The pointer stands at the physical mouse
// position (mouse_x, mouse_y) limited to the driver's range; the overload without a
// position puts it where the last query left it, or leaves it out.
void to_rgb(const host::Display& display, int mouse_x, int mouse_y, uint32_t* out);
void to_rgb(const host::Display& display, bool with_pointer, uint32_t* out);
// The part of it from (x0, y0), w x h pixels inside the picture, into rows `pitch` words
// apart (a texture's rows, say), out standing for the part's top-left pixel.
void to_rgb(const host::Display& display, int mouse_x, int mouse_y, uint32_t* out, size_t pitch, int x0, int y0,
            int w, int h);

// Where the driver shows the pointer for a physical mouse position.
void limit(const host::Pointer& pointer, int& x, int& y);

}  // namespace compositor
