// Xcursor files read back, every field checked against the bytes there are.

#include "pointers/xcursor_read.h"

#include <cstring>

#include "pointers/le_bytes.h"

namespace pictarn_icon {

namespace {

// Turns the bytes of an Xcursor file into checked image descriptions, then into pixels.
// parse_xcursor walks the table of contents and records where each image's pixels lie, without
// copying them. read_xcursor runs it, picks one nominal size and has xcursor_pixels copy the
// images of that size. xcursor_pixels checks no bounds itself, so its image must come from a
// successful parse of the same data.
constexpr uint32_t kImageType = 0xfffd0002;
// Sizes in bytes of parts made of 32-bit fields: 4 in the file header, 3 in a table entry (type,
// nominal size, position) and 9 in an image chunk's header, ending with the delay at offset 32.
constexpr size_t kFileHeader = 16, kEntry = 12, kChunkHeader = 36;

}  // namespace

bool parse_xcursor(const uint8_t* data, size_t size, std::vector<XcursorImage>& images, XcursorProblem& problem) {
    images.clear();
    // Clears the images found so far, so that a caller never sees part of a refused file.
    const auto fail = [&](XcursorFault fault, size_t entry = 0, uint64_t value = 0, uint64_t value2 = 0) {
        problem = {fault, entry, value, value2};
        images.clear();
        return false;
    };
    if (size > kMaxXcursorFileBytes) return fail(XcursorFault::too_large, 0, size);
    // The length is tested first, so that memcmp and the header reads below stay inside the data.
    if (size < kFileHeader || std::memcmp(data, "Xcur", 4) != 0) return fail(XcursorFault::not_xcursor);
    const size_t header = get32(data + 4);
    const size_t entries = get32(data + 12);
    if (header < kFileHeader || header > size) return fail(XcursorFault::header_outside, 0, header);
    // Dividing avoids the overflow that entries * 12 could have where size_t is 32 bits. With 100
    // bytes and a header of 16, 84 / 12 = 7 entries fit. The check above keeps size - header from
    // wrapping.
    if (entries > (size - header) / kEntry) return fail(XcursorFault::table_outside, 0, entries);
    if (entries > kMaxXcursorImages) return fail(XcursorFault::table_too_long, 0, entries);
    constexpr uint32_t side = kMaxXcursorSide;
    size_t pixels = 0;  // all the images' so far: entries may share a chunk, or chunks overlap
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* e = data + header + kEntry * i;
        if (get32(e) != kImageType) continue;  // comments and the like
        const size_t at = get32(e + 8);
        // at > size comes first because size - at would otherwise wrap to a huge number and pass.
        if (at > size || size - at < kChunkHeader) return fail(XcursorFault::image_outside, i, at);
        const uint8_t* c = data + at;
        const size_t chunk_header = get32(c);
        // A chunk header may be longer than 36 bytes; the pixels start after its stated length.
        // The chunk must also repeat its entry's type and nominal size.
        if (chunk_header < kChunkHeader || chunk_header > size - at || get32(c + 4) != kImageType ||
            get32(c + 8) != get32(e + 4))
            return fail(XcursorFault::image_unlike_entry, i);
        const uint32_t w = get32(c + 16), h = get32(c + 20), hx = get32(c + 24), hy = get32(c + 28);
        if (w < 1 || h < 1 || w > side || h > side) return fail(XcursorFault::image_side, i, w, h);
        if (hx > w || hy > h) return fail(XcursorFault::hot_spot_outside, i);
        // w and h are at most 1024, so w * h * 4 fits in 32 bits.
        if (size_t{4} * w * h > size - at - chunk_header) return fail(XcursorFault::pixels_outside, i);
        // Example: two entries share one 32 x 32 chunk in a file of 16 + 24 + 36 + 4096 = 4172
        // bytes. The limit is 4172 / 4 = 1043 pixels; the first image brings the sum to 1024, the
        // second to 2048, and the file is refused.
        pixels += size_t{w} * h;
        if (pixels > size / 4) return fail(XcursorFault::images_overlap, i);
        // The values follow the order of XcursorImage's fields. The casts to int lose nothing, as
        // sides and hot spot are at most 1024 by now.
        images.push_back({i, get32(c + 8), static_cast<int>(w), static_cast<int>(h), static_cast<int>(hx),
                          static_cast<int>(hy), get32(c + 32), at + chunk_header});
    }
    return true;
}

std::vector<uint32_t> xcursor_pixels(const uint8_t* data, const XcursorImage& image) {
    std::vector<uint32_t> argb(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t p = 0; p < argb.size(); ++p) argb[p] = get32(data + image.pixels + 4 * p);
    return argb;
}

namespace {

// The faults come in the order of the file's parts: the table's, then each image's
// header, its size, and last the images together.
std::string damaged(XcursorFault fault) {
    if (fault == XcursorFault::too_large)
        return "larger than " + std::to_string(kMaxXcursorFileBytes >> 20) + " MiB, too large for a pointer";
    if (fault == XcursorFault::not_xcursor) return "not an Xcursor file";
    // Compares by position in XcursorFault, so a fault added or moved there can change the wording
    // here. hot_spot_outside, for one, falls in the third group and reads as "an image's size".
    const char* part = fault <= XcursorFault::table_too_long       ? "its table of contents"
                       : fault <= XcursorFault::image_unlike_entry ? "an image's header"
                       : fault <= XcursorFault::pixels_outside     ? "an image's size"
                                                                   : "images overlap";
    return std::string("a damaged Xcursor file (") + part + ")";
}

}  // namespace

bool read_xcursor(const std::vector<uint8_t>& b, int size, std::vector<XcursorFrame>& frames,
                  std::string& error) {
    frames.clear();
    std::vector<XcursorImage> images;
    XcursorProblem problem;
    if (!parse_xcursor(b.data(), b.size(), images, problem)) {
        error = damaged(problem.fault);
        return false;
    }
    // The nominal size nearest to `size`.
    const auto distance = [size](int s) { return s > size ? s - size : size - s; };
    int best = -1;
    for (const XcursorImage& image : images) {
        // Passes over nominal sizes of 0 or above 1024, which the parser does not refuse; this
        // also keeps the cast to int in range.
        if (image.nominal == 0 || image.nominal > static_cast<uint32_t>(kMaxXcursorSide)) continue;
        const int n = static_cast<int>(image.nominal);
        // On a tie the smaller size wins whatever the table order: for 28 with images of 24 and
        // 32, both 4 away, best is 24.
        if (best < 0 || distance(n) < distance(best) || (distance(n) == distance(best) && n < best)) best = n;
    }
    // Reached when the table has no image entries, or none with a usable nominal size.
    if (best < 0) {
        error = "an Xcursor file without an image";
        return false;
    }
    for (const XcursorImage& image : images) {
        if (image.nominal != static_cast<uint32_t>(best)) continue;
        XcursorFrame f;
        f.width = image.width;
        f.height = image.height;
        f.hot_x = image.hot_x;
        f.hot_y = image.hot_y;
        // The stored delay is an unsigned 32-bit number that may not fit an int, so it is capped
        // at 1000000 ms, 1000 seconds.
        f.delay = image.delay > 1000000 ? 1000000 : static_cast<int>(image.delay);
        f.argb = xcursor_pixels(b.data(), image);
        frames.push_back(std::move(f));
    }
    return true;
}

}  // namespace pictarn_icon
