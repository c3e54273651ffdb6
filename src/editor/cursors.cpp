#include "editor/cursors.h"

#include "editor/drawing.h"
#include "mouse/mouse.h"
#include "platform/services.h"
#include "screen/screen_frame.h"

uint16_t mask[32];
int16_t default_mask[32];

namespace {

constexpr int16_t row(const char* cells) {
    unsigned w = 0;
    for (int c = 0; c < 16; ++c)
        if (cells[c] == '#') w |= 0x8000u >> c;
    return static_cast<int16_t>(w);
}

}  // namespace

// An I-beam, its hot spot at the left end of the top bar; over it the maker's name in
// small letters, inverting the screen around the beam and white where they cross it.
int16_t mask3[32] = {
    static_cast<int16_t>(0xF80F), static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F),
    static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F),
    static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F),
    static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F),
    static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F), static_cast<int16_t>(0xFF7F),
    static_cast<int16_t>(0xF80F),
    row(".##............."),
    row("#..#............"),
    row("#..#.#.##.#.##.."),
    row("#..#.##...##...."),
    row(".##..#....#....."),
    row("................"),
    row("..#............."),
    row("................"),
    row("..#..###..#..#.."),
    row("..#..#..#.#..#.."),
    row("..#..#..#..##..."),
    row(".......#........"),
    row(".###...#...##..."),
    row("#..#...#..####.."),
    row("#..#...#..#....."),
    row(".###...#...##..."),
};

void calc() {
    static int temp[16][16];
    for (uint16_t& w : mask) w = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) temp[r][c] = pixels[r][c] != 0 ? 1 : 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            if (temp[r][c] == 0) mask[r] |= static_cast<uint16_t>(0x8000u >> c);
            if (temp[r][c] == 1) mask[16 + r] |= static_cast<uint16_t>(0x8000u >> c);
        }
}

void build_default_mask(icon_record& buffer) {
    for (int16_t& w : default_mask) w = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (buffer[r][c] == pixelcolor) buffer[r][c] = 1;
    for (int r = 0; r < 16; ++r) {
        uint16_t screen = 0, cursor = 0;
        for (int c = 0; c < 16; ++c) {
            const unsigned bit = 0x8000u >> c;
            if (buffer[r][c] == 0) screen |= bit;
            // A cell contributes its value's lowest bit to its own column only: a cell of
            // 1 (the drawing colour) sets it, and no value carries into its neighbours.
            if (buffer[r][c] & 1) cursor |= bit;
        }
        default_mask[r] = static_cast<int16_t>(screen);
        default_mask[16 + r] = static_cast<int16_t>(cursor);
    }
}

void apply_action() {
    calc();
    ChangeCursor(mask);
    statusbar("Press Any Key to Continue", 3);
    sound(300);
    delay(500);
    nosound();
    getch();
}

void default_pointer_action() { ChangeCursor(default_mask); }
