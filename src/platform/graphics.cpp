/*
 * Draws lines, shapes, text and saved rectangles into one 16-colour picture, one byte a pixel,
 * held in a host display. Pixel writes end in plot or span, which clip to the screen and move the
 * display's version on only when a pixel really changes. Colours, fill style and text style are
 * shared state: setters store them and later drawing calls read them, so what is already drawn
 * stays as it is. Colour levels go separately from the registers into the display, so a palette
 * change needs no redrawing. initgraph comes first, as it attaches the display and loads the
 * palette.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/fonts.h"

namespace {

constexpr int W = host::kWidth;
constexpr int H = host::kHeight;

host::Display display;
bool attached = false;

// Two palette levels, as the hardware had them: each colour index names a colour
// register, and each of the 64 registers holds 6-bit red, green and blue levels.
signed char entry[16];
uint8_t reg[64][3];

// Index 6 names register 20, binary 010100, which default_palette loads with red 42, green 21 and
// blue 0: brown, not dark yellow. Indexes 8 to 15 name registers 56 to 63, whose three high bits
// add 21 to every level.
constexpr signed char kDefaultEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

int draw_color = 15;
int bk_color = 0;
int fill_pattern = SOLID_FILL;
int fill_color = 15;
int text_font = DEFAULT_FONT;
int text_size = 1;
int cp_x = 0, cp_y = 0;

inline void changed() { ++display.version; }

// Has to follow every write to entry or reg, because the display holds its own copy of the levels.
// The mask keeps the lookup inside the 64 registers.
void refresh_levels() {
    for (int i = 0; i < 16; ++i) std::memcpy(display.level[i], reg[entry[i] & 63], 3);
    changed();
}

void default_palette() {
    for (int r = 0; r < 64; ++r) {
        // A register's six bits: low three the bright (2/3) blue, green, red; high three
        // the dim (1/3) blue, green, red.
        reg[r][0] = static_cast<uint8_t>((r & 4 ? 42 : 0) + (r & 32 ? 21 : 0));
        reg[r][1] = static_cast<uint8_t>((r & 2 ? 42 : 0) + (r & 16 ? 21 : 0));
        reg[r][2] = static_cast<uint8_t>((r & 1 ? 42 : 0) + (r & 8 ? 21 : 0));
    }
    std::memcpy(entry, kDefaultEntry, sizeof entry);
    refresh_levels();
}

inline bool on_screen(int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; }

// Pixels off the screen are dropped, so callers may pass any coordinates. Only the low four bits
// of c are stored, which putimage needs for NOT_PUT.
inline void plot(int x, int y, int c) {
    if (!on_screen(x, y)) return;
    uint8_t& p = display.index[y][x];
    const uint8_t v = static_cast<uint8_t>(c & 15);
    if (p != v) {
        p = v;
        changed();
    }
}

// One horizontal run of pixels in one colour, clipped.
void span(int x0, int x1, int y, int c) {
    if (y < 0 || y >= H) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, W - 1);
    if (x0 > x1) return;
    // A run already in its colour changes nothing, so it does not count as a change of
    // the picture; comparing against a row of that colour is fast.
    static const auto rows = [] {
        std::array<std::array<uint8_t, W>, 16> r{};
        for (int k = 0; k < 16; ++k) r[static_cast<size_t>(k)].fill(static_cast<uint8_t>(k));
        return r;
    }();
    uint8_t* row = &display.index[y][x0];
    const size_t n = static_cast<size_t>(x1 - x0 + 1);
    const int v = c & 15;
    if (std::memcmp(row, rows[static_cast<size_t>(v)].data(), n) != 0) {
        std::memset(row, v, n);
        changed();
    }
}

// The colour the fill style gives to pixel (x, y).
inline int pattern_color(int x, int y) {
    (void)x;
    switch (fill_pattern) {
        case EMPTY_FILL: return bk_color;
        // The stripes follow screen rows, not the shape: of every four rows the first two take the
        // fill colour, so the stripes of neighbouring shapes line up.
        case LINE_FILL: return (y & 3) < 2 ? fill_color : bk_color;
        default: return fill_color;
    }
}

void fill_span(int x0, int x1, int y) {
    if (fill_pattern == SOLID_FILL) {
        span(x0, x1, y, fill_color);
    } else {
        // The pattern depends on the row alone, so the colour at x0 holds for the whole run. A
        // pattern that varied with x would have to be plotted pixel by pixel here.
        span(x0, x1, y, pattern_color(x0, y));
    }
}

}  // namespace

host::Display& screen_display() { return display; }

void initgraph(int* driver, int* mode, const char* path) {
    (void)path;
    if (driver) *driver = VGA;
    if (mode) *mode = VGAHI;
    // The mode may be entered repeatedly, but the display is attached only the first time.
    if (!attached) {
        host::attach(&display);
        attached = true;
    }
    default_palette();
    bk_color = 0;
    draw_color = 15;
    fill_pattern = SOLID_FILL;
    fill_color = 15;
    text_font = DEFAULT_FONT;
    text_size = 1;
    cp_x = cp_y = 0;
    // Has to come after bk_color is reset, since the clearing paints in that colour.
    cleardevice();
}

void cleardevice() {
    for (int y = 0; y < H; ++y) span(0, W - 1, y, bk_color);
    cp_x = cp_y = 0;
}

// Repaints nothing; the next cleardevice and later empty or line fills use the new colour.
void setbkcolor(int color) { bk_color = color & 15; }
int getbkcolor() { return bk_color; }
void setcolor(int color) { draw_color = color & 15; }
int getcolor() { return draw_color; }

void setfillstyle(int pattern, int color) {
    // Any other pattern turns into a solid fill, and getfillsettings then reports SOLID_FILL
    // rather than the value passed in.
    fill_pattern = (pattern == EMPTY_FILL || pattern == LINE_FILL) ? pattern : SOLID_FILL;
    fill_color = color & 15;
}

void getfillsettings(fillsettingstype* settings) {
    settings->pattern = fill_pattern;
    settings->color = fill_color;
}

void line(int x1, int y1, int x2, int y2) {
    if (y1 == y2) {
        span(std::min(x1, x2), std::max(x1, x2), y1, draw_color);
        return;
    }
    if (x1 == x2) {
        for (int yy = std::min(y1, y2); yy <= std::max(y1, y2); ++yy) plot(x1, yy, draw_color);
        return;
    }
    // Bresenham's line for all directions, with dy kept negative so that one error term serves
    // both axes. From (0,0) to (3,1), err starts at 2 and the pixels are (0,0), (1,0), (2,1) and
    // (3,1). Both steps may happen in one round, which gives a diagonal move.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, draw_color);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void rectangle(int left, int top, int right, int bottom) {
    line(left, top, right, top);
    line(left, bottom, right, bottom);
    line(left, top, left, bottom);
    line(right, top, right, bottom);
}

void fillpoly(int numpoints, const int* p) {
    if (numpoints < 2) return;
    int ymin = p[1], ymax = p[1];
    for (int i = 1; i < numpoints; ++i) {
        ymin = std::min(ymin, p[2 * i + 1]);
        ymax = std::max(ymax, p[2 * i + 1]);
    }
    // Only the rows are clamped here; span cuts the columns.
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, H - 1);
    // The inside: on each row, the pixel centres between pairs of edge crossings (each
    // edge counted on the half-open range of its rows, the polygon closed implicitly).
    static std::vector<int> xs;
    for (int y = ymin; y <= ymax; ++y) {
        xs.clear();
        for (int i = 0; i < numpoints; ++i) {
            const int j = (i + 1) % numpoints;
            int xa = p[2 * i], ya = p[2 * i + 1], xb = p[2 * j], yb = p[2 * j + 1];
            if (ya == yb) continue;
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            // Leaving out the lower end counts a corner between two edges once when the outline
            // passes through it, so crossings come in pairs. It also leaves the polygon's lowest
            // row without crossings; the outline drawn afterwards covers that row.
            if (y < ya || y >= yb) continue;
            // x of the crossing, rounded to the nearest pixel.
            const long num = static_cast<long>(xb - xa) * (y - ya);
            const long den = yb - ya;
            // Computes floor(x + 1/2) in whole numbers. For an edge from (0,0) to (3,2) at y = 1,
            // num is 3 and den is 2, so twice is 8 and q is 8 / 4 = 2, the rounded 1.5. Division
            // truncates towards zero, so a negative remainder needs one more step down.
            const long twice = 2 * (static_cast<long>(xa) * den + num) + den;
            long q = twice / (2 * den);
            if (twice % (2 * den) < 0) --q;
            xs.push_back(static_cast<int>(q));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) fill_span(xs[k], xs[k + 1], y);
    }
    // The outline goes last so that it lies over the ends of the filled runs.
    for (int i = 0; i < numpoints; ++i) {
        const int j = (i + 1) % numpoints;
        line(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]);
    }
}

void bar(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    for (int y = std::max(top, 0); y <= std::min(bottom, H - 1); ++y) fill_span(left, right, y);
}

void pieslice(int x, int y, int stangle, int endangle, int radius) {
    (void)stangle;
    (void)endangle;  // the editor only draws whole discs
    if (radius < 0) return;
    // Midpoint circle: for every row the outermost outline pixel on each side.
    std::vector<int> reach(static_cast<size_t>(2 * radius + 1), -1);
    std::vector<std::pair<int, int>> outline;
    // Walks one eighth of the circle, from (radius, 0) until px meets py, and mirrors each point
    // into the other seven. A negative err means the midpoint is still inside the circle, so px
    // stays.
    int px = radius, py = 0, err = 1 - radius;
    while (px >= py) {
        for (auto [ox, oy] : {std::pair{px, py}, {py, px}}) {
            for (int sy : {-1, 1})
                for (int sx : {-1, 1}) outline.emplace_back(x + sx * ox, y + sy * oy);
            for (int sy : {-1, 1}) {
                // Several outline points can share a row, so the widest one wins. The index runs
                // from 0 for the top row to 2 * radius for the bottom one.
                int& r = reach[static_cast<size_t>(sy * oy + radius)];
                r = std::max(r, ox);
            }
        }
        ++py;
        if (err < 0) {
            err += 2 * py + 1;
        } else {
            --px;
            err += 2 * (py - px) + 1;
        }
    }
    for (int dy = -radius; dy <= radius; ++dy) {
        const int r = reach[static_cast<size_t>(dy + radius)];
        if (r > 0) {
            // The fill stops one pixel short of the outermost outline pixel on each side. Where
            // the outline runs flat it also covers pixels inside that range, so it has to be drawn
            // after the fill.
            for (int xx = x - r + 1; xx <= x + r - 1; ++xx) plot(xx, y + dy, pattern_color(xx, y + dy));
        }
    }
    for (auto [ox, oy] : outline) plot(ox, oy, draw_color);
}

void putpixel(int x, int y, int color) { plot(x, y, color); }

unsigned getpixel(int x, int y) { return on_screen(x, y) ? display.index[y][x] : 0u; }

void floodfill(int x, int y, int border) {
    border &= 15;
    if (!on_screen(x, y) || display.index[y][x] == border) return;
    // Pixels already reached in this fill carry the current generation, so a fill in the
    // colour a region already has still ends.
    static std::vector<uint16_t> seen(static_cast<size_t>(W) * H, 0);
    static uint16_t generation = 0;
    // When the 16-bit counter wraps to 0, old marks could pass for current ones, so they are all
    // wiped and counting restarts at 1.
    if (++generation == 0) {
        std::fill(seen.begin(), seen.end(), 0);
        generation = 1;
    }
    auto open = [&](int xx, int yy) {
        return display.index[yy][xx] != border && seen[static_cast<size_t>(yy) * W + xx] != generation;
    };
    static std::vector<std::pair<int, int>> stack;
    stack.clear();
    stack.emplace_back(x, y);
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A run can be pushed more than once, from the row above and the row below, so a seed may
        // already be filled when its turn comes.
        if (!open(sx, sy)) continue;
        int l = sx, r = sx;
        while (l > 0 && open(l - 1, sy)) --l;
        while (r < W - 1 && open(r + 1, sy)) ++r;
        // Marked before the neighbours are examined and the run is painted, since painting alone
        // would not close these pixels: the fill colour need not be the border colour.
        for (int xx = l; xx <= r; ++xx) seen[static_cast<size_t>(sy) * W + xx] = generation;
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= H) continue;
            bool in_run = false;
            for (int xx = l; xx <= r; ++xx) {
                const bool o = open(xx, ny);
                // One seed for each unbroken stretch of open pixels is enough, because popping it
                // widens the run both ways, even beyond l and r. Only the same columns are looked
                // at, so the fill does not leak through diagonal gaps.
                if (o && !in_run) stack.emplace_back(xx, ny);
                in_run = o;
            }
        }
        if (fill_pattern == SOLID_FILL) {
            span(l, r, sy, fill_color);
        } else {
            for (int xx = l; xx <= r; ++xx) plot(xx, sy, pattern_color(xx, sy));
        }
    }
}

void settextstyle(int font, int direction, int charsize) {
    (void)direction;  // text is always horizontal here
    text_font = font == SMALL_FONT ? SMALL_FONT : DEFAULT_FONT;
    // The lower limit keeps text visible: a size of 0 would draw nothing and leave the position
    // where it is.
    text_size = std::clamp(charsize, 1, 10);
}

void outtextxy(int x, int y, const char* text) {
    if (text_font == DEFAULT_FONT) {
        const int s = text_size;
        for (const unsigned char* t = reinterpret_cast<const unsigned char*>(text); *t; ++t) {
            // Reading the text as unsigned char keeps codes 128 to 255 from becoming negative
            // indexes. Only set bits are plotted, so the picture shows through between the
            // strokes.
            const uint8_t* g = fonts::bitmap8x8[*t];
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    if (g[r] & (0x80 >> c))
                        for (int dy = 0; dy < s; ++dy)
                            for (int dx = 0; dx < s; ++dx) plot(x + c * s + dx, y + r * s + dy, draw_color);
            x += 8 * s;
        }
        return;
    }
    // The stroked font is designed at size 4; other sizes scale it.
    for (const unsigned char* t = reinterpret_cast<const unsigned char*>(text); *t; ++t) {
        // The stroked font has 128 glyphs, so higher codes are skipped and take up no room.
        if (*t >= 128) continue;
        const fonts::StrokeGlyph& g = fonts::small_glyphs[*t];
        for (unsigned k = 0; k < g.count; ++k) {
            const fonts::Segment& s = fonts::small_segments[g.first + k];
            line(x + s.x0 * text_size / 4, y + s.y0 * text_size / 4, x + s.x1 * text_size / 4,
                 y + s.y1 * text_size / 4);
        }
        // Scaling rounds down for each glyph: an advance of 6 at size 5 gives 30 / 4 = 7 pixels.
        x += g.advance * text_size / 4;
    }
}

void moveto(int x, int y) {
    cp_x = x;
    cp_y = y;
}
int getx() { return cp_x; }
int gety() { return cp_y; }

// The size getimage needs for the same corners, in either order: 20 by 10 pixels take 4 + 200 =
// 204 bytes.
unsigned imagesize(int left, int top, int right, int bottom) {
    const unsigned w = static_cast<unsigned>(std::abs(right - left) + 1);
    const unsigned h = static_cast<unsigned>(std::abs(bottom - top) + 1);
    return 4 + w * h;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int w = right - left + 1, h = bottom - top + 1;
    auto* b = static_cast<uint8_t*>(bitmap);
    // Width and height are stored low byte first, so a width of 640 becomes 128, 2. putimage reads
    // them back the same way.
    b[0] = static_cast<uint8_t>(w & 0xFF);
    b[1] = static_cast<uint8_t>(w >> 8);
    b[2] = static_cast<uint8_t>(h & 0xFF);
    b[3] = static_cast<uint8_t>(h >> 8);
    uint8_t* out = b + 4;
    for (int yy = top; yy <= bottom; ++yy)
        for (int xx = left; xx <= right; ++xx) *out++ = static_cast<uint8_t>(getpixel(xx, yy));
}

void putimage(int left, int top, const void* bitmap, int op) {
    const auto* b = static_cast<const uint8_t*>(bitmap);
    const int w = b[0] | b[1] << 8, h = b[2] | b[3] << 8;
    const uint8_t* in = b + 4;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int xx = left + c, yy = top + r;
            // The source moves on even for pixels off the screen; otherwise a clipped image would
            // come out sheared.
            const int v = *in++;
            if (!on_screen(xx, yy)) continue;
            const int old = display.index[yy][xx];
            int out;
            switch (op) {
                // Putting the same image twice restores the picture: 6 ^ 3 is 5, and 5 ^ 3 is 6
                // again.
                case XOR_PUT: out = old ^ v; break;
                case OR_PUT: out = old | v; break;
                case AND_PUT: out = old & v; break;
                case NOT_PUT: out = ~v; break;
                default: out = v; break;
            }
            plot(xx, yy, out);
        }
    }
}

void getpalette(palettetype* palette) {
    palette->size = 16;
    std::memcpy(palette->colors, entry, sizeof entry);
}

// colornum is a register, not a colour index: with the default entries, index 6 changes through
// register 20. Levels are cut to six bits, so 64 becomes 0.
void setrgbpalette(int colornum, int red, int green, int blue) {
    uint8_t* r = reg[colornum & 63];
    r[0] = static_cast<uint8_t>(red & 63);
    r[1] = static_cast<uint8_t>(green & 63);
    r[2] = static_cast<uint8_t>(blue & 63);
    refresh_levels();
}
