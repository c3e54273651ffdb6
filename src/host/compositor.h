// Turning the display into what a user sees: the pointer composited over the colour
// indices, then the palette applied. Shared by every host.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace compositor {

// An 8-bit channel value from a 6-bit palette level: L << 2 | L >> 4.
inline uint8_t channel(uint8_t level) { return static_cast<uint8_t>(level << 2 | level >> 4); }

// Colour indices with the pointer composited where it is shown: screen-mask bit 0 clears
// the index, cursor-mask bit 1 inverts all four bits of it.
// The pointer stands at the physical mouse position (mouse_x, mouse_y) limited to the
// driver's range; the overloads without a position use the position of the last query.
void composite(const host::Display& display, uint8_t out[host::kHeight][host::kWidth]);
void composite(const host::Display& display, int mouse_x, int mouse_y,
               uint8_t out[host::kHeight][host::kWidth]);

// The picture as 0xRRGGBB words, row by row, pointer included when with_pointer is set.
void to_rgb(const host::Display& display, bool with_pointer, uint32_t* out);
void to_rgb(const host::Display& display, int mouse_x, int mouse_y, uint32_t* out);

// Where the driver shows the pointer for a physical mouse position.
void limit(const host::Pointer& pointer, int& x, int& y);

}  // namespace compositor
