#include "editor/cursors.h"

#include "editor/drawing.h"
#include "mouse/mouse.h"
#include "platform/services.h"
#include "screen/screen_frame.h"

namespace {

// Pointer shapes as the driver takes them: 16 screen-mask words, then 16 cursor-mask words;
// column c of a row is bit (15 - c).
uint16_t drawn_pointer_shape[32];    // the drawing made into a pointer by Apply
int16_t default_pointer_shape[32];  // built from the first tool icon

constexpr int16_t row(const char* cells) {
    unsigned w = 0;
    for (int c = 0; c < 16; ++c)
        if (cells[c] == '#') w |= 0x8000u >> c;
    return static_cast<int16_t>(w);
}

}  // namespace

// An I-beam, its hot spot at the left end of the top bar; over it the maker's name in
// small letters, inverting the screen around the beam and white where they cross it.
int16_t about_pointer_shape[32] = {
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

void build_drawn_pointer() {
    static int drawn[16][16];  // 1 where the drawing has a colour, 0 where it is empty
    for (uint16_t& w : drawn_pointer_shape) w = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) drawn[r][c] = picture[r][c] != 0 ? 1 : 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            if (drawn[r][c] == 0) drawn_pointer_shape[r] |= static_cast<uint16_t>(0x8000u >> c);
            if (drawn[r][c] == 1) drawn_pointer_shape[16 + r] |= static_cast<uint16_t>(0x8000u >> c);
        }
}

void build_default_pointer(icon_record& buffer) {
    for (int16_t& w : default_pointer_shape) w = 0;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (buffer[r][c] == drawing_color) buffer[r][c] = 1;
    for (int r = 0; r < 16; ++r) {
        uint16_t screen = 0, cursor = 0;
        for (int c = 0; c < 16; ++c) {
            const unsigned bit = 0x8000u >> c;
            if (buffer[r][c] == 0) screen |= bit;
            // A cell contributes its value's lowest bit to its own column only: a cell of
            // 1 (the drawing colour) sets it, and no value carries into its neighbours.
            if (buffer[r][c] & 1) cursor |= bit;
        }
        default_pointer_shape[r] = static_cast<int16_t>(screen);
        default_pointer_shape[16 + r] = static_cast<int16_t>(cursor);
    }
}

void apply_action() {
    build_drawn_pointer();
    ChangeCursor(drawn_pointer_shape);
    show_status("Press Any Key to Continue", 3);
    sound(300);
    delay(500);
    nosound();
    getch();
}

void default_pointer_action() { ChangeCursor(default_pointer_shape); }
