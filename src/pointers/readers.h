// Reading pointer files that exist (Windows .cur and .ani, X11 cursor files) and bringing
// them into 16 x 16 drawings. Everything works over bytes in memory, so that the command
// line, the web page and the theme import share it. The files are untrusted: every count,
// size and offset is checked against the bytes that are there before it is used, so a
// reader's time and memory stay within a small multiple of the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pointers/animation.h"
#include "pointers/pointer_files.h"

namespace pictarn_icon {

// Most frames an animation may have.
constexpr int kMaxReadFrames = 1024;

// One image of a pointer as read: straight (not premultiplied) RGBA, rows top first, and
// its hot spot in pixels.
struct ReadImage {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<uint8_t> rgba;
};

// The kinds of pointer file, told by their first bytes.
enum class PointerKind { unknown, cur, ani, xcursor };
PointerKind pointer_kind(const uint8_t* data, size_t size);

// The side lengths (width, height) of every page of a .cur file, in file order, with the
// page index; pages stored as PNG are left out. False, with `error`, on a broken
// directory.
struct PageSize {
    int width = 0, height = 0;
    size_t index = 0;
};
bool cur_page_sizes(const uint8_t* data, size_t size, std::vector<PageSize>& pages, std::string& error);

// Page `index` of a .cur (or .ico, hot spot 0,0) file: 1, 4, 8, 24 or 32 bits per pixel.
// Without alpha, a pixel whose AND mask is 1 is transparent over a black XOR pixel and
// inverts the screen over any other; an inverting pixel is read as the colour it shows
// over a white page, the most common thing under a pointer (white inverts to black).
bool read_cur_page(const uint8_t* data, size_t size, size_t index, ReadImage& image, std::string& error);

// The page that divides best into 16 x 16 cells: among pages of at least 16 pixels a side,
// those whose sides are multiples of 16 first, the smallest of them (every cell the same
// square of pixels, and no more of them than needed); failing those, the largest page
// (where uneven cell widths matter least). -1 when no page is 16 pixels or more.
int best_page(const std::vector<PageSize>& pages);

// A pointer read from a file: its frames (one for a still pointer), each the chosen page's
// drawing, the time each is shown, and the hot spot in cells (the first frame's).
struct ImportedPointer {
    std::vector<PointerFrame> frames;
    int hot_x = 0, hot_y = 0;
    int page_width = 0, page_height = 0;  // the page the drawings came from
};

// A .cur, .ani or Xcursor file, told by its first bytes, into drawings. False, with
// `error` saying what is wrong, when the file is none of these or is broken.
bool import_pointer(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error);

// The same for a file known to be of one kind.
bool import_cur(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error);
bool import_ani(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error);
bool import_xcursor(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error);

// An image brought down to 16 x 16 cells, grouped as the writers scale (cell i covers
// pixels i * N / 16 to (i + 1) * N / 16 - 1, rounded down, across and down). A cell is
// drawn where at least half its pixels are opaque (alpha 128 or more) or where its centre
// pixel is: a line one pixel wide covers half of a cell two pixels wide and a third of one
// three pixels wide, and a rule of "most pixels" alone would drop it, while the centre
// pixel alone would drop every line off the centre. A drawn cell takes the colour its
// opaque pixels most often come nearest to among the 15 drawing colours (never colour 0,
// which is transparent; black comes nearest to the dark grey), the darker on a tie, so
// that an outline half the width of a cell stays. The hot spot is the cell its pixel lies in.
void record_from_image(const ReadImage& image, icon_record& record, int& hot_x, int& hot_y);

// A frame time of an animation as the theme files take it: kMinFrameMs to kMaxFrameMs.
int clamp_frame_ms(long ms);

}  // namespace pictarn_icon
