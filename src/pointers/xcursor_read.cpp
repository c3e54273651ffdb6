// Xcursor files read back, every field checked against the bytes there are.

#include "pointers/xcursor_read.h"

namespace pictarn_icon {

namespace {

constexpr uint32_t kMagic = 0x72756358;  // "Xcur"
constexpr uint32_t kImageType = 0xfffd0002;

uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

bool read_xcursor(const std::vector<uint8_t>& b, int size, std::vector<XcursorFrame>& frames,
                  std::string& error) {
    frames.clear();
    if (b.size() > kMaxXcursorFileBytes) {
        error = "larger than " + std::to_string(kMaxXcursorFileBytes >> 20) + " MiB, too large for a pointer";
        return false;
    }
    if (b.size() < 16 || get32(b, 0) != kMagic) {
        error = "not an Xcursor file";
        return false;
    }
    const uint32_t header = get32(b, 4);
    const uint32_t count = get32(b, 12);
    if (header < 16 || count > kMaxXcursorImages || header > b.size() ||
        (b.size() - header) / 12 < count) {
        error = "a damaged Xcursor file (its table of contents)";
        return false;
    }
    // The nominal size nearest to `size`.
    int best = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = header + 12 * size_t{i};
        if (get32(b, e) != kImageType) continue;
        const uint32_t nominal = get32(b, e + 4);
        if (nominal == 0 || nominal > static_cast<uint32_t>(kMaxXcursorSide)) continue;
        const int n = static_cast<int>(nominal);
        auto distance = [size](int s) { return s > size ? s - size : size - s; };
        if (best < 0 || distance(n) < distance(best) || (distance(n) == distance(best) && n < best)) best = n;
    }
    if (best < 0) {
        error = "an Xcursor file without an image";
        return false;
    }
    size_t pixels = 0;  // all the images', no more than the file holds (entries may share one)
    for (uint32_t i = 0; i < count; ++i) {
        const size_t e = header + 12 * size_t{i};
        if (get32(b, e) != kImageType || get32(b, e + 4) != static_cast<uint32_t>(best)) continue;
        const size_t at = get32(b, e + 8);
        if (at > b.size() || b.size() - at < 36 || get32(b, at) != 36 || get32(b, at + 4) != kImageType) {
            error = "a damaged Xcursor file (an image's header)";
            return false;
        }
        XcursorFrame f;
        const uint32_t w = get32(b, at + 16), h = get32(b, at + 20);
        const uint32_t hx = get32(b, at + 24), hy = get32(b, at + 28);
        if (w == 0 || h == 0 || w > kMaxXcursorSide || h > kMaxXcursorSide || hx > w || hy > h ||
            (b.size() - at - 36) / 4 / w < h) {
            error = "a damaged Xcursor file (an image's size)";
            return false;
        }
        pixels += size_t{w} * h;
        if (pixels > b.size() / 4) {
            error = "a damaged Xcursor file (images overlap)";
            return false;
        }
        f.width = static_cast<int>(w);
        f.height = static_cast<int>(h);
        f.hot_x = static_cast<int>(hx);
        f.hot_y = static_cast<int>(hy);
        const uint32_t delay = get32(b, at + 32);
        f.delay = delay > 1000000 ? 1000000 : static_cast<int>(delay);
        f.argb.resize(size_t{w} * h);
        for (size_t p = 0; p < f.argb.size(); ++p) f.argb[p] = get32(b, at + 36 + 4 * p);
        frames.push_back(std::move(f));
    }
    return true;
}

}  // namespace pictarn_icon
