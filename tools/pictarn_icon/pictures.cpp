// Pictures in memory: palette colours, RGBA pixels, the terminal view, and the Windows and
// X11 cursor images built from a record.

#include <cstdio>

#include "icon_tool.h"

namespace pictarn_icon {

// Converts between a record's 16 x 16 values and pixels: RGBA both ways, and one way to terminal
// text, the bytes of a .cur file and premultiplied ARGB. The functions that read a record take
// each value through colour_of, so only its low four bits count and the result always lies within
// this table. A colour's place in the table is its index, so the order matters: the single-colour
// cursors take entry 15 as white, and the terminal codes in render_picture follow the same order.
// The functions share nothing but this constant.
const std::array<std::array<uint8_t, 3>, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// Integer division repeats each cell: at scale 2, pixels 0 and 1 read cell 0, and pixels 30 and 31
// read cell 15.
std::vector<uint8_t> picture_rgba(const icon_record& record, int scale) {
    const int side = kCells * scale;
    std::vector<uint8_t> out(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int c = colour_of(record[y / scale][x / scale]);
            if (c == 0) continue;  // stays (0, 0, 0, 0)
            uint8_t* p = &out[(static_cast<size_t>(y) * side + x) * 4];
            p[0] = kPalette[c][0];
            p[1] = kPalette[c][1];
            p[2] = kPalette[c][2];
            p[3] = 255;
        }
    return out;
}

namespace {

// Looks at red, green and blue only; the caller has already checked alpha. The result is -1 when
// no entry matches.
int exact_colour(const uint8_t* p) {
    for (int c = 0; c < 16; ++c)
        if (p[0] == kPalette[c][0] && p[1] == kPalette[c][1] && p[2] == kPalette[c][2]) return c;
    return -1;
}

// Example: (200, 0, 0) is 900 from colour 4 and 17475 from colour 12, so it becomes 4. (85, 0, 0)
// is 7225 from both 0 and 4, and the tie gives 0.
int nearest_colour(const uint8_t* p) {
    int best = 0;
    // Negative means nothing has been compared yet, so colour 0 is always taken first.
    long best_d = -1;
    for (int c = 0; c < 16; ++c) {
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            const long diff = static_cast<long>(p[k]) - kPalette[c][k];
            d += diff * diff;
        }
        if (best_d < 0 || d < best_d) {  // strictly nearer: a tie keeps the lower index
            best = c;
            best_d = d;
        }
    }
    return best;
}

}  // namespace

// Cells are stored as they are read, so after a false return the record holds new values before
// the offending pixel and its old ones from there on.
bool record_from_rgba(const uint8_t* rgba, bool nearest, icon_record& record, std::string& error) {
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const uint8_t* p = rgba + (y * kCells + x) * 4;
            int c;
            if (nearest) {
                // An opaque pixel nearest to black also gives 0, and so becomes transparent.
                c = p[3] < 128 ? 0 : nearest_colour(p);
            } else if (p[3] == 0) {
                c = 0;
            } else {
                // Partial alpha fails whatever the colour: a palette colour with alpha 254 is
                // refused.
                c = p[3] == 255 ? exact_colour(p) : -1;
                if (c < 0) {
                    char text[160];
                    std::snprintf(text, sizeof text,
                                  "pixel (%d, %d) is #%02X%02X%02X with alpha %d, neither one of "
                                  "the 16 colours nor transparent (--nearest maps it)",
                                  x, y, p[0], p[1], p[2], p[3]);
                    error = text;
                    return false;
                }
            }
            record[y][x] = static_cast<int16_t>(c);
        }
    return true;
}

std::string render_picture(const icon_record& record, bool ansi) {
    // The terminal's 16 background colours in the order of ours: the terminal numbers
    // red 1 and blue 4, ours the other way round.
    static const int kBackground[16] = {40,  44,  42,  46,  41,  45,  43,  47,
                                        100, 104, 102, 106, 101, 105, 103, 107};
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (int y = 0; y < kCells; ++y) {
        for (int x = 0; x < kCells; ++x) {
            const int c = colour_of(record[y][x]);
            if (c == 0) {
                out += "..";
            } else if (ansi) {
                // Colour 4 (170, 0, 0) gives code 41. The reset after each cell keeps the
                // background from running into a following ".." or the line's end.
                out += "\x1b[" + std::to_string(kBackground[c]) + "m  \x1b[0m";
            } else {
                out += kHex[c];
                out += kHex[c];
            }
        }
        out += '\n';
    }
    return out;
}

namespace {

// Low byte first, as the cursor format requires: 296 (0x0128) is stored as 28 01.
void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

// The sizes are worked out first because the headers that state them precede the data, so they
// must agree with the bytes appended below. With 1 bit, rows take 4 + 4 bytes, the bitmaps 128 and
// the image 40 + 8 + 128 = 176; with 4 bits, rows take 8 + 4, the bitmaps 192 and the image 40 +
// 64 + 192 = 296. The 22 bytes before the image make 198 and 318.
std::vector<uint8_t> build_cur(const icon_record& record, int hot_x, int hot_y, bool colour) {
    const int bits = colour ? 4 : 1;
    const int colours = colour ? 16 : 2;
    const int xor_row = ((kCells * bits + 31) / 32) * 4;  // rows padded to 4 bytes
    const int and_row = ((kCells + 31) / 32) * 4;
    const uint32_t bitmaps = static_cast<uint32_t>((xor_row + and_row) * kCells);
    const uint32_t image_bytes = 40 + 4 * colours + bitmaps;
    constexpr uint32_t kImageOffset = 6 + 16;

    std::vector<uint8_t> out;
    out.reserve(kImageOffset + image_bytes);
    // File header: reserved, type 2 (a cursor), one image.
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    // Its directory entry.
    out.push_back(kCells);
    out.push_back(kCells);
    out.push_back(static_cast<uint8_t>(colours));
    out.push_back(0);
    // In a cursor's entry these two fields hold the hot spot; in an icon's they hold planes and
    // bit count.
    put16(out, static_cast<unsigned>(hot_x));
    put16(out, static_cast<unsigned>(hot_y));
    put32(out, image_bytes);
    put32(out, kImageOffset);
    // BITMAPINFOHEADER: the height counts the colour bitmap and the mask together.
    put32(out, 40);
    put32(out, kCells);
    put32(out, kCells * 2);
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);  // no compression
    put32(out, bitmaps);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);  // all colours of the bit count are used
    put32(out, 0);
    // Palette as blue, green, red, 0.
    for (int c = 0; c < colours; ++c) {
        const int p = colour ? c : (c == 0 ? 0 : 15);  // 1 bit: black, white
        out.push_back(kPalette[p][2]);
        out.push_back(kPalette[p][1]);
        out.push_back(kPalette[p][0]);
        out.push_back(0);
    }
    // XOR bitmap, then AND mask, both bottom row first, the leftmost pixel in the high bits.
    for (int y = kCells - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(xor_row), 0);
        for (int x = 0; x < kCells; ++x) {
            const int c = colour_of(record[y][x]);
            // With 4 bits two cells share a byte: colours 4 and 10 in columns 0 and 1 give 0x4A.
            // With 1 bit, column 9 sets 0x40 in byte 1, and bytes 2 and 3 stay 0 as padding.
            if (colour)
                row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? c << 4 : c);
            else if (c != 0)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = kCells - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(and_row), 0);
        for (int x = 0; x < kCells; ++x)
            if (colour_of(record[y][x]) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The size must be a positive multiple of 16: 24 would give scale 1 and row indexes up to 23,
// beyond the record's 16. save_xcursor copies the whole result into a size x size image, so the
// count must stay size * size.
std::vector<uint32_t> xcursor_pixels(const icon_record& record, int size, bool colour) {
    const int scale = size / kCells;
    std::vector<uint32_t> out(static_cast<size_t>(size) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int c = colour_of(record[y / scale][x / scale]);
            if (c == 0) continue;  // fully transparent: premultiplied, all zero
            const int p = colour ? c : 15;
            // At full alpha, premultiplied and plain colours are the same, so the palette bytes go
            // in unchanged: colour 6 becomes 0xFFAA5500.
            out[static_cast<size_t>(y) * size + x] =
                0xFF000000u | static_cast<uint32_t>(kPalette[p][0]) << 16 |
                static_cast<uint32_t>(kPalette[p][1]) << 8 | kPalette[p][2];
        }
    return out;
}

}  // namespace pictarn_icon
