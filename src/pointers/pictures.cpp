// Pictures in memory: palette colours, RGBA pixels, the terminal view, and reading RGBA
// pixels back into a record.

#include <cstdio>

#include "pointers/pointer_files.h"

namespace pictarn_icon {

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

std::vector<uint8_t> picture_rgba_sized(const icon_record& record, int size) {
    const PointerImage image = pointer_image(record, size, 0, 0, true);
    std::vector<uint8_t> out(image.argb.size() * 4);
    for (size_t i = 0; i < image.argb.size(); ++i) {
        const uint32_t v = image.argb[i];  // opaque or 0: premultiplied is the colour itself
        out[i * 4] = static_cast<uint8_t>(v >> 16);
        out[i * 4 + 1] = static_cast<uint8_t>(v >> 8);
        out[i * 4 + 2] = static_cast<uint8_t>(v);
        out[i * 4 + 3] = static_cast<uint8_t>(v >> 24);
    }
    return out;
}

namespace {

int exact_colour(const uint8_t* p) {
    for (int c = 0; c < 16; ++c)
        if (p[0] == kPalette[c][0] && p[1] == kPalette[c][1] && p[2] == kPalette[c][2]) return c;
    return -1;
}

}  // namespace

int nearest_palette_colour(const uint8_t* rgb, int first) {
    int best = first;
    long best_d = -1;
    for (int c = first; c < 16; ++c) {
        long d = 0;
        for (int k = 0; k < 3; ++k) {
            const long diff = static_cast<long>(rgb[k]) - kPalette[c][k];
            d += diff * diff;
        }
        if (best_d < 0 || d < best_d) {  // strictly nearer: a tie keeps the lower index
            best = c;
            best_d = d;
        }
    }
    return best;
}

bool record_from_rgba(const uint8_t* rgba, bool nearest, icon_record& record, std::string& error) {
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const uint8_t* p = rgba + (y * kCells + x) * 4;
            int c;
            if (nearest) {
                c = p[3] < 128 ? 0 : nearest_palette_colour(p, 0);
            } else if (p[3] == 0) {
                c = 0;
            } else {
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

}  // namespace pictarn_icon
