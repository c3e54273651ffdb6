// pictarn-icon's building blocks: turning an icon record into a PNG picture, a Windows
// cursor, an X11 cursor or a whole pointer theme, reading a PNG back into a record, and
// writing any output whole or not at all. The command line (pictarn_icon.cpp) only parses
// arguments and calls these. Everything up to the writing of outputs builds bytes in
// memory with the C++ library and zlib alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/icon_record.h"

namespace pictarn_icon {

constexpr int kCells = 16;  // a picture is kCells x kCells cells

// The 16 colours as 8-bit red, green, blue. Colour 0 is black here but stands for
// "transparent" in every picture.
extern const std::array<std::array<uint8_t, 3>, 16> kPalette;

// The colour index a record value stands for: its low four bits.
inline int colour_of(int16_t value) { return static_cast<uint16_t>(value) & 0x0F; }

// The hot spot the editor's Apply gives a pointer: column 5, row 0.
constexpr int kApplyHotX = 5;
constexpr int kApplyHotY = 0;

// ---- Pictures ---------------------------------------------------------------------------

// The picture in its palette colours as RGBA bytes, row by row, each cell a square of
// scale x scale pixels; colour 0 is fully transparent (0, 0, 0, 0).
std::vector<uint8_t> picture_rgba(const icon_record& record, int scale);

// Reads a 16 x 16 RGBA picture (1024 bytes, row by row) into a record. Without `nearest`
// every pixel must be fully transparent (alpha 0: colour 0) or fully opaque in exactly one
// of the 16 colours; opaque black is colour 0, as black is what colour 0 is. With `nearest`
// alpha below 128 is colour 0 and any other pixel takes the colour nearest by squared RGB
// distance, the lower index on a tie. False, with `error` naming the first offending pixel
// in row-major order, when a pixel fits neither.
bool record_from_rgba(const uint8_t* rgba, bool nearest, icon_record& record, std::string& error);

// The picture as RGBA bytes of size x size pixels (kMinSize to kMaxSize), the cells
// spread as cell_edges says, colour 0 fully transparent.
std::vector<uint8_t> picture_rgba_sized(const icon_record& record, int size);

// The colour from `first` to 15 nearest to an RGB colour by squared distance, the lower
// index on a tie.
int nearest_palette_colour(const uint8_t* rgb, int first);

// The picture for a terminal, 16 lines of two characters a cell. With `ansi` each
// non-zero cell is two spaces on its colour's background (ANSI escape codes) and a 0 cell
// is ".."; without, a 0 cell is ".." and any other cell its colour's hex digit twice
// ("11" .. "FF").
std::string render_picture(const icon_record& record, bool ansi);

// ---- PNG ----------------------------------------------------------------------------------

// An RGBA 8-bit PNG of width x height pixels from `rgba` (row by row). Empty, with
// `error` set, if libpng failed.
std::vector<uint8_t> encode_png(const uint8_t* rgba, int width, int height, std::string& error);

// The result of reading a PNG file.
enum class PngRead { ok, cannot_open, not_png, wrong_size };

// Reads a PNG file of any colour type and bit depth, expanded to RGBA 8-bit, into
// `rgba` (16 x 16 x 4 bytes). On wrong_size `width` and `height` tell the image's size;
// on any failure `error` says what went wrong (for cannot_open: the system's reason).
PngRead read_png16(const std::string& path, uint8_t (&rgba)[kCells * kCells * 4], uint32_t& width,
                   uint32_t& height, std::string& error);

// ---- Pointer images at any size ------------------------------------------------------

// Sizes a pointer image may have, in pixels a side.
constexpr int kMinSize = 16;
constexpr int kMaxSize = 256;

// The sizes written when none are asked for.
extern const std::vector<int> kXcursorSizes;  // 24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96
extern const std::vector<int> kCurSizes;      // 32, 48, 64, 96, 128

// Where the cells fall in an image of size x size pixels (kMinSize to kMaxSize): cell i
// covers pixels edge[i] to edge[i + 1] - 1 across and down, edge[i] being i * size / 16
// rounded down. Every cell is size / 16 pixels wide, rounded down or up, the wider
// cells spread evenly (at 24: 1, 2, 1, 2, ...); the 16 cells cover the image exactly.
std::array<int, kCells + 1> cell_edges(int size);

// One image of a pointer: premultiplied ARGB, rows top first; every pixel is fully
// transparent (0) or fully opaque. The hot spot is in pixels.
struct PointerImage {
    int size = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<uint32_t> argb;
};

// The picture scaled to size x size by nearest neighbour (cell_edges): 0 cells
// transparent, the others white (the pointer Apply makes) or, with `colour`, in their
// own colour. The hot spot (hot_x, hot_y), given in cells, becomes the pixel that holds
// that cell's top-left corner.
PointerImage pointer_image(const icon_record& record, int size, int hot_x, int hot_y,
                           bool colour);

// ---- Windows cursor ------------------------------------------------------------------

// A .cur file with one page for each of `sizes` (ascending, each kMinSize to kMaxSize),
// hot spot (hot_x, hot_y) in cells, scaled with each page as pointer_image does.
// A 16 x 16 page is the pointer Apply makes at 1 bit per pixel (AND mask 1 on 0 cells,
// XOR bitmap 1, white, on all others; palette black and white), or with `colour` 4 bits
// per pixel in the 16 colours (0 cells index 0 with AND mask 1). Larger pages are 32-bit
// BGRA with alpha (pointer_image's pixels), with an AND mask of 1 where alpha is 0. A
// file of the one 16 x 16 page is 198 bytes at 1 bit and 318 at 4 bits.
std::vector<uint8_t> build_cur(const icon_record& record, int hot_x, int hot_y, bool colour,
                               const std::vector<int>& sizes);

// ---- X11 cursor ---------------------------------------------------------------------

// An Xcursor file with one image chunk for each of `sizes` (ascending), each image
// pointer_image's at that size with the nominal size equal to its side.
std::vector<uint8_t> build_xcursor(const icon_record& record, int hot_x, int hot_y,
                                   bool colour, const std::vector<int>& sizes);

// ---- Whole trees of files (pointer themes: pointers/theme.h) ---------------------------

// One entry of a theme as a path relative to the output folder, '/' between parts: a
// file with `bytes`, or, when `link` is not empty, a symbolic link holding `link`.
struct TreeEntry {
    std::string path;
    std::vector<uint8_t> bytes;
    std::string link;
};

// A zip archive of `entries` (folders for every parent, files deflated where that makes
// them smaller, links as Unix symbolic links), dated `dos_time` (MS-DOS date << 16 |
// time). Empty, with `error` set, if zlib failed.
std::vector<uint8_t> build_zip(const std::vector<TreeEntry>& entries, uint32_t dos_time,
                               std::string& error);

// The MS-DOS date and time of now, local time; or, where the environment's
// SOURCE_DATE_EPOCH holds whole seconds since 1970, of that moment in UTC.
uint32_t dos_time_now();

// ---- Writing outputs --------------------------------------------------------------------

// Writes `bytes` as the file `path`: into a new file beside it, renamed over `path` only
// once everything was written and closed without error. On failure the new file is
// removed, `path` is left as it was, and `error` says what failed.
bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Writes `record` as an .icn file at `path` through write_icon_record, the same way.
bool write_icn_whole(const std::string& path, const icon_record& record, std::string& error);

// Writes `entries` under the folder `outdir` (made, with its parents, if missing), each
// top-level name of theirs (such as NAME, NAME-windows, NAME.zip) whole or not at all:
// everything is built in a new folder inside `outdir`, then each top-level entry is
// renamed into place, an old one of the same name moved aside first and removed only
// once all are in place. A link that cannot be made (Windows without the privilege for
// symbolic links) is written as a copy of the entry it links to. On failure every old
// entry is put back, nothing new is left, and `error` says what failed.
bool write_tree(const std::string& outdir, const std::vector<TreeEntry>& entries,
                std::string& error);

// A fault seam for tests: when positive, counts down on every rename write_tree makes
// and makes the one that brings it to zero fail.
extern int tree_rename_faults;

}  // namespace pictarn_icon
