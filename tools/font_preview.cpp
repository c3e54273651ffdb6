// font_preview: draws both fonts of the graphics layer into a PNG to look at while
// editing the glyph files.
//
//   font_preview OUT.png [SCALE [X Y W H]]
//
// The picture is 640 pixels wide like the screen, enlarged SCALE times (default 3), or
// only the part W x H at X,Y of it when a rectangle is given. It shows the
// 256 bitmap glyphs in a 16 x 16 table, sample lines in the bitmap font at the 8- and
// 9-pixel pitches, sample lines in the stroked font, and two caption bars as the panels
// show them.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fonts.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 440;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{170, 170, 255};
constexpr Rgb kGrey{170, 170, 170};
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kCyan{0, 170, 170};
constexpr Rgb kRed{170, 0, 0};

struct Canvas {
    std::vector<Rgb> px = std::vector<Rgb>(kWidth * kHeight, kWhite);

    void set(int x, int y, Rgb c) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) px[y * kWidth + x] = c;
    }
    void fill(int x, int y, int w, int h, Rgb c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) set(i, j, c);
    }
    void line(int x0, int y0, int x1, int y1, Rgb c) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            set(x0, y0, c);
            if (x0 == x1 && y0 == y1) break;
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x0 += sx; }
            if (e2 <= dx) { err += dx; y0 += sy; }
        }
    }
};

void glyph8(Canvas& cv, int x, int y, uint8_t code, Rgb c) {
    for (int r = 0; r < 8; ++r)
        for (int b = 0; b < 8; ++b)
            if (fonts::bitmap8x8[code][r] & (0x80 >> b)) cv.set(x + b, y + r, c);
}

void text8(Canvas& cv, int x, int y, const std::string& s, int pitch, Rgb c) {
    for (unsigned char ch : s) {
        glyph8(cv, x, y, ch, c);
        x += pitch;
    }
}

// Stroked text at size 4; returns the width drawn.
int stroked(Canvas& cv, int x, int y, const std::string& s, Rgb c) {
    const int x_start = x;
    for (unsigned char ch : s) {
        if (ch >= 128) continue;
        const fonts::StrokeGlyph& g = fonts::small_glyphs[ch];
        for (int i = 0; i < g.count; ++i) {
            const fonts::Segment& sg = fonts::small_segments[g.first + i];
            cv.line(x + sg.x0, y + sg.y0, x + sg.x1, y + sg.y1, c);
        }
        x += g.advance;
    }
    return x - x_start;
}

int stroked_width(const std::string& s) {
    int w = 0;
    for (unsigned char ch : s)
        if (ch < 128) w += fonts::small_glyphs[ch].advance;
    return w;
}

// A panel caption bar, 15 pixels high, its title centred and 2 pixels below the top.
void caption(Canvas& cv, int x, int y, int w, const std::string& title, Rgb bar, Rgb ink) {
    cv.fill(x, y, w, 15, bar);
    stroked(cv, x + (w - stroked_width(title)) / 2, y + 2, title, ink);
}

struct Rect {
    int x = 0, y = 0, w = kWidth, h = kHeight;
};

bool write_png(const char* path, const Canvas& cv, int scale, Rect part) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, part.w * scale, part.h * scale, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(part.w) * scale * 3);
    for (int y = part.y; y < part.y + part.h; ++y) {
        for (int x = part.x; x < part.x + part.w; ++x)
            for (int k = 0; k < scale; ++k) {
                const Rgb c = cv.px[y * kWidth + x];
                uint8_t* p = &row[(static_cast<size_t>(x - part.x) * scale + k) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        for (int k = 0; k < scale; ++k) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: font_preview OUT.png [SCALE [X Y W H]]\n");
        return 2;
    }
    const int scale = argc >= 3 ? std::atoi(argv[2]) : 3;
    if (scale < 1 || scale > 8) {
        std::fprintf(stderr, "font_preview: SCALE must be 1..8\n");
        return 2;
    }
    Rect part;
    if (argc == 7) {
        part = {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
        if (part.x < 0 || part.y < 0 || part.w < 1 || part.h < 1 || part.x + part.w > kWidth ||
            part.y + part.h > kHeight) {
            std::fprintf(stderr, "font_preview: the rectangle must lie within %d x %d\n", kWidth,
                         kHeight);
            return 2;
        }
    }
    static Canvas cv;  // large: keep it off the stack

    // The 16 x 16 table, cells of 11 pixels, hex digits along the edges.
    const char* hexd = "0123456789ABCDEF";
    const int tx = 12, ty = 12;
    for (int i = 0; i < 16; ++i) {
        glyph8(cv, tx + i * 11 + 2, 2, static_cast<uint8_t>(hexd[i]), kRed);
        glyph8(cv, 2, ty + i * 11 + 2, static_cast<uint8_t>(hexd[i]), kRed);
    }
    for (int i = 0; i <= 16; ++i) {
        cv.line(tx + i * 11, ty, tx + i * 11, ty + 176, kGrid);
        cv.line(tx, ty + i * 11, tx + 176, ty + i * 11, kGrid);
    }
    for (int c = 0; c < 256; ++c)
        glyph8(cv, tx + (c % 16) * 11 + 2, ty + (c / 16) * 11 + 2, static_cast<uint8_t>(c), kBlack);

    // The same table without the grid, as characters sit side by side on the screen.
    for (int c = 0; c < 256; ++c)
        glyph8(cv, 200 + (c % 16) * 8, ty + (c / 16) * 8, static_cast<uint8_t>(c), kBlack);
    cv.fill(340, ty, 16 * 9, 16 * 8, kBlue);
    for (int c = 0; c < 256; ++c)
        glyph8(cv, 340 + (c % 16) * 9, ty + (c / 16) * 8, static_cast<uint8_t>(c), kWhite);

    // Sample lines in the bitmap font.
    std::string ascii;
    for (int c = 32; c < 127; ++c) ascii += static_cast<char>(c);
    int y = 196;
    const std::vector<std::string> lines8 = {
        ascii.substr(0, 48), ascii.substr(48),
        "Orrinvale Pictarn v.2.02   Press Any Key to Continue",
        "The quick brown fox jumps over the lazy dog. 0123456789",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! (#$%&*+-=)",
        "gjpqy Mmnwv il1| O0o Ilj {[()]} \"'`,.;:? <>/\\^_~ @",
    };
    for (const std::string& s : lines8) {
        text8(cv, 4, y, s, 8, kBlack);
        y += 9;
    }
    // Box drawing, rows 8 pixels apart as on a text screen so that the lines must join
    // up, and the other graphic characters beside it.
    const int boxes[5][4][5] = {
        {{201, 205, 203, 205, 187}, {218, 196, 194, 196, 191}, {213, 205, 209, 205, 184}, {214, 196, 210, 196, 183}},
        {{186, 32, 186, 32, 186}, {179, 32, 179, 32, 179}, {179, 32, 179, 32, 179}, {186, 32, 186, 32, 186}},
        {{204, 205, 206, 205, 185}, {195, 196, 197, 196, 180}, {198, 205, 216, 205, 181}, {199, 196, 215, 196, 182}},
        {{186, 32, 186, 32, 186}, {179, 32, 179, 32, 179}, {179, 32, 179, 32, 179}, {186, 32, 186, 32, 186}},
        {{200, 205, 202, 205, 188}, {192, 196, 193, 196, 217}, {212, 205, 207, 205, 190}, {211, 196, 208, 196, 189}},
    };
    auto codes = [](int from, int to) {
        std::string s;
        for (int c = from; c <= to; ++c) s += static_cast<char>(c);
        return s;
    };
    const std::string others[5] = {
        codes(176, 178) + codes(219, 223) + codes(254, 254) + " " + codes(1, 15),
        codes(16, 31) + codes(127, 127),
        codes(128, 159),
        codes(160, 175),
        codes(224, 253),
    };
    for (int r = 0; r < 5; ++r) {
        for (int b = 0; b < 4; ++b)
            for (int i = 0; i < 5; ++i)
                glyph8(cv, 4 + b * 48 + i * 8, y, static_cast<uint8_t>(boxes[r][b][i]), kBlack);
        text8(cv, 200, y, others[r], 8, kBlack);
        y += 8;
    }
    y += 3;
    cv.fill(0, y - 2, kWidth, 9 * 4 + 2, kBlue);
    for (int i = 2; i < 6; ++i) {
        text8(cv, 4, y, lines8[i], 9, kWhite);
        y += 9;
    }

    // Sample lines in the stroked font.
    y += 6;
    const std::vector<std::string> lines4 = {
        "Orrinvale Pictarn v.2.02", "Press Any Key to Continue",
        ascii.substr(0, 32), ascii.substr(32, 32), ascii.substr(64),
        "The quick brown fox jumps over the lazy dog.",
    };
    for (const std::string& s : lines4) {
        stroked(cv, 4, y, s, kBlack);
        y += fonts::small_height + 2;
    }

    // Caption bars as the panels show them.
    y += 4;
    caption(cv, 4, y, 120, "Preview", kBlue, kWhite);
    caption(cv, 130, y, 120, "Tools", kBlue, kWhite);
    caption(cv, 256, y, 120, "Preview", kGrey, kBlack);
    caption(cv, 382, y, 120, "Tools", kCyan, kBlack);

    if (!write_png(argv[1], cv, scale, part)) {
        std::fprintf(stderr, "font_preview: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
