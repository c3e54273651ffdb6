// pictarn-icon's building blocks: turning an icon record into a PNG picture, a Windows
// cursor or an X11 cursor, reading a PNG back into a record, and writing any output whole
// or not at all. The command line (pictarn_icon.cpp) only parses arguments and calls these.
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

// ---- Windows cursor ------------------------------------------------------------------

// A .cur file with one 16 x 16 image and hot spot (hot_x, hot_y). Without `colour` the
// pointer Apply makes, 1 bit per pixel (198 bytes): AND mask 1 on 0 cells, XOR bitmap 1
// (white) on all others, palette black and white. With `colour` 4 bits per pixel with the
// 16 colours (318 bytes): the cell's colour in the XOR bitmap, and for 0 cells index 0
// with AND mask 1.
std::vector<uint8_t> build_cur(const icon_record& record, int hot_x, int hot_y, bool colour);

// ---- X11 cursor ---------------------------------------------------------------------

// The pixels of an X11 cursor image of size x size (size a multiple of 16), row by row,
// as premultiplied ARGB: 0 cells fully transparent (0), other cells opaque white, or with
// `colour` opaque in their own colour.
std::vector<uint32_t> xcursor_pixels(const icon_record& record, int size, bool colour);

// Writes an Xcursor file of one size x size image, hot spot (hot_x, hot_y) given in cells
// and scaled by size / 16, through libXcursor; whole or not at all, like write_whole.
bool save_xcursor(const std::string& path, const icon_record& record, int hot_x, int hot_y,
                  bool colour, int size, std::string& error);

// ---- Writing outputs --------------------------------------------------------------------

// Writes `bytes` as the file `path`: into a new file beside it, renamed over `path` only
// once everything was written and closed without error. On failure the new file is
// removed, `path` is left as it was, and `error` says what failed.
bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Writes `record` as an .icn file at `path` through write_icon_record, the same way.
bool write_icn_whole(const std::string& path, const icon_record& record, std::string& error);

}  // namespace pictarn_icon
