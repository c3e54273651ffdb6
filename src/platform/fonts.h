// The two fonts of the graphics layer, as tables generated at build time from the
// readable glyph files data/font8x8.txt and data/smallfont.txt.
#pragma once

#include <cstdint>

namespace fonts {

// The 8 x 8 bitmap font, every code 0..255: eight row bytes per glyph, top row first,
// bit 7 the leftmost pixel.
extern const uint8_t bitmap8x8[256][8];

// The small stroked font. A glyph is a list of line segments in its own cell, x to the
// right and y down from the glyph's top-left corner, in pixels at size 4; `advance` is how
// far the next glyph starts to the right.
struct Segment {
    int8_t x0, y0, x1, y1;
};
struct StrokeGlyph {
    uint8_t advance;    // 0 for codes the font does not define
    uint16_t first;     // index of the first segment in small_segments
    uint16_t count;     // number of segments
};
extern const StrokeGlyph small_glyphs[128];
extern const Segment small_segments[];
extern const int small_height;  // cell height at size 4, in pixels

}  // namespace fonts
