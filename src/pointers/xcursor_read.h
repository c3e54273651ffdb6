// Reading Xcursor files: one parser of the file's table and image chunks, which every
// reader builds on, and the frames of one nominal size for the theme preview. Files from
// outside are untrusted: every count, size and offset is checked against the bytes there
// are, the file, each image's side and the number of table entries are bounded, and the
// images together hold no more pixels than the file has room for, so that reading all of
// them costs time and memory in proportion to the file's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pictarn_icon {

// Largest file, largest side of an image (the format allows more, but no theme ships
// images larger than this) and most table entries a file may have.
constexpr size_t kMaxXcursorFileBytes = 64u << 20;
constexpr int kMaxXcursorSide = 1024;
constexpr uint32_t kMaxXcursorImages = 4096;

// One image chunk of a file, checked: its header agrees with its table entry, its side is
// 1 to kMaxXcursorSide, its hot spot lies within it (or on its far edges), and its
// width x height pixels are in the file.
struct XcursorImage {
    size_t entry = 0;      // its place in the table, from 0
    uint32_t nominal = 0;  // the size it stands for, which its side may differ from
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    uint32_t delay = 0;  // ms, as stored
    size_t pixels = 0;   // where its 32-bit ARGB pixels begin, rows top first
};

// Why a file is refused: the first check it fails, in this order.
enum class XcursorFault {
    too_large,           // more than kMaxXcursorFileBytes
    not_xcursor,         // fewer than 16 bytes, or no "Xcur" magic
    header_outside,      // `value` is the header size, under 16 or past the end
    table_outside,       // `value` is the number of entries, more than fit in the file
    table_too_long,      // `value` is the number of entries, more than kMaxXcursorImages
    image_outside,       // `value` is the chunk's position, with no room for its header there
    image_unlike_entry,  // its header's size, type or nominal size differ from the entry's
    image_side,          // `value` x `value2` pixels, not 1 to kMaxXcursorSide a side
    hot_spot_outside,
    pixels_outside,  // its pixels run past the end of the file
    images_overlap,  // the images so far hold more pixels than the file has room for
};

struct XcursorProblem {
    XcursorFault fault = XcursorFault::not_xcursor;
    size_t entry = 0;  // the table entry at fault, from 0 (for the image faults)
    uint64_t value = 0, value2 = 0;
};

// The image chunks of a whole file, in table order (entries of other types, such as
// comments, are passed over). False, with `problem` set, when any count, size or offset
// does not hold.
bool parse_xcursor(const uint8_t* data, size_t size, std::vector<XcursorImage>& images, XcursorProblem& problem);

// The width x height premultiplied ARGB pixels of an image parse_xcursor gave for `data`.
std::vector<uint32_t> xcursor_pixels(const uint8_t* data, const XcursorImage& image);

// One image of an Xcursor file: its side in pixels may differ from its nominal size.
struct XcursorFrame {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    int delay = 0;               // ms
    std::vector<uint32_t> argb;  // premultiplied, rows top first
};

// The frames of the nominal size nearest to `size` (the smaller on a tie), in the file's
// order. False, with `error` set, when the file is not a whole Xcursor file or holds no
// image.
bool read_xcursor(const std::vector<uint8_t>& bytes, int size, std::vector<XcursorFrame>& frames,
                  std::string& error);

}  // namespace pictarn_icon
