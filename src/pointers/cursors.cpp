// Pointer images at any size, and the Windows (.cur) and X11 (Xcursor) files made of them.

#include <algorithm>
#include <cstring>

#include "pointers/pointer_files.h"
#include "pointers/animation.h"
#include "pointers/le_bytes.h"

namespace pictarn_icon {

const std::vector<int> kXcursorSizes = {24, 28, 32, 40, 48, 56, 64, 72, 80, 88, 96};
const std::vector<int> kCurSizes = {32, 48, 64, 96, 128};

std::array<int, kCells + 1> cell_edges(int size) {
    std::array<int, kCells + 1> edge{};
    for (int i = 0; i <= kCells; ++i) edge[static_cast<size_t>(i)] = i * size / kCells;
    return edge;
}

namespace {

// The colour of a drawn cell of colour c as opaque ARGB.
uint32_t opaque(int c) {
    return 0xFF000000u | static_cast<uint32_t>(kPalette[c][0]) << 16 |
           static_cast<uint32_t>(kPalette[c][1]) << 8 | kPalette[c][2];
}

// For every pixel across (or down) an image of `size`, the cell it lies in.
std::vector<int> cell_of_pixel(int size) {
    const std::array<int, kCells + 1> edge = cell_edges(size);
    std::vector<int> cell(static_cast<size_t>(size));
    for (int i = 0; i < kCells; ++i)
        for (int p = edge[static_cast<size_t>(i)]; p < edge[static_cast<size_t>(i) + 1]; ++p)
            cell[static_cast<size_t>(p)] = i;
    return cell;
}

}  // namespace

PointerImage pointer_image(const icon_record& record, int size, int hot_x, int hot_y,
                           bool colour) {
    PointerImage image;
    image.size = size;
    const std::array<int, kCells + 1> edge = cell_edges(size);
    image.hot_x = edge[static_cast<size_t>(hot_x)];
    image.hot_y = edge[static_cast<size_t>(hot_y)];
    image.argb.assign(static_cast<size_t>(size) * size, 0);
    const std::vector<int> cell = cell_of_pixel(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int c = colour_of(record[cell[static_cast<size_t>(y)]][cell[static_cast<size_t>(x)]]);
            if (c != 0) image.argb[static_cast<size_t>(y) * size + x] = opaque(colour ? c : 15);
        }
    return image;
}

namespace {

// The image data of a 16 x 16 page at 1 bit (the pointer Apply makes) or 4 bits
// (`colour`): BITMAPINFOHEADER, palette, XOR bitmap and AND mask.
std::vector<uint8_t> page16(const icon_record& record, bool colour) {
    const int bits = colour ? 4 : 1;
    const int colours = colour ? 16 : 2;
    const int xor_row = ((kCells * bits + 31) / 32) * 4;  // rows padded to 4 bytes
    const int and_row = ((kCells + 31) / 32) * 4;
    std::vector<uint8_t> out;
    // BITMAPINFOHEADER: the height counts the colour bitmap and the mask together.
    put32(out, 40);
    put32(out, kCells);
    put32(out, kCells * 2);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0);  // no compression
    put32(out, static_cast<uint32_t>((xor_row + and_row) * kCells));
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
            if (colour)
                row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(x % 2 == 0 ? c << 4 : c);
            else if (c != 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = kCells - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(and_row), 0);
        for (int x = 0; x < kCells; ++x)
            if (colour_of(record[y][x]) == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The image data of a 32-bit page: BITMAPINFOHEADER, BGRA pixels and the AND mask.
std::vector<uint8_t> page32(const PointerImage& image) {
    const int n = image.size;
    const int and_row = ((n + 31) / 32) * 4;
    std::vector<uint8_t> out;
    out.reserve(40 + static_cast<size_t>(n) * n * 4 + static_cast<size_t>(and_row) * n);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(n));
    put32(out, static_cast<uint32_t>(n * 2));
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);  // no compression: BGRA, the fourth byte alpha
    put32(out, static_cast<uint32_t>(n * n * 4 + and_row * n));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = n - 1; y >= 0; --y)
        for (int x = 0; x < n; ++x) put32(out, image.argb[static_cast<size_t>(y) * n + x]);
    for (int y = n - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(and_row), 0);
        for (int x = 0; x < n; ++x)
            if (image.argb[static_cast<size_t>(y) * n + x] >> 24 == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<uint8_t> build_cur(const icon_record& record, int hot_x, int hot_y, bool colour,
                               const std::vector<int>& sizes) {
    std::vector<std::vector<uint8_t>> pages;
    std::vector<PointerImage> heads;  // size and hot spot of each page
    for (const int size : sizes) {
        PointerImage image = pointer_image(record, size, hot_x, hot_y, colour);
        pages.push_back(size == kCells ? page16(record, colour) : page32(image));
        image.argb.clear();
        heads.push_back(std::move(image));
    }
    std::vector<uint8_t> out;
    // File header: reserved, type 2 (a cursor), the number of pages.
    put16(out, 0);
    put16(out, 2);
    put16(out, static_cast<uint32_t>(pages.size()));
    // The directory, one entry a page; a side of 256 is written as 0.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        const int size = heads[i].size;
        out.push_back(static_cast<uint8_t>(size & 0xFF));
        out.push_back(static_cast<uint8_t>(size & 0xFF));
        out.push_back(size != kCells ? 0 : colour ? 16 : 2);
        out.push_back(0);
        put16(out, static_cast<uint32_t>(heads[i].hot_x));
        put16(out, static_cast<uint32_t>(heads[i].hot_y));
        put32(out, static_cast<uint32_t>(pages[i].size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(pages[i].size());
    }
    for (const std::vector<uint8_t>& page : pages) out.insert(out.end(), page.begin(), page.end());
    return out;
}

std::vector<uint8_t> build_xcursor(const icon_record& record, int hot_x, int hot_y,
                                   bool colour, const std::vector<int>& sizes) {
    std::vector<PointerFrame> frames(1);
    std::memcpy(frames[0].picture, record, sizeof frames[0].picture);
    return build_xcursor_frames(frames, hot_x, hot_y, colour, sizes);
}

}  // namespace pictarn_icon
