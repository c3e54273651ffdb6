// Animated pointers: the X11 cursor file of several frames and the Windows .ani file.

#include <cstring>

#include "pointers/animation.h"
#include "pointers/le_bytes.h"

namespace pictarn_icon {

// Builds the bytes of an X11 cursor file or a Windows .ani file in memory from a pointer's frames.
// The X11 writer puts a table of offsets first and the images after it, so the offsets are worked
// out from the sizes alone. The .ani writer works from the inside out, finishing each chunk's body
// before its length is written in front. X11 delays stay in milliseconds, while .ani times are
// rounded here by adding 500: 100 ms gives 6500 / 1000 = 6, and 8 ms gives 0, raised to 1.
int jiffies_of_ms(int ms) {
    const int j = (ms * 60 + 500) / 1000;
    return j < 1 ? 1 : j;
}

std::vector<uint8_t> build_xcursor_frames(const std::vector<PointerFrame>& frames, int hot_x,
                                          int hot_y, bool colour, const std::vector<int>& sizes) {
    constexpr uint32_t kImageType = 0xfffd0002;
    constexpr uint32_t kHeader = 16, kEntry = 12, kChunkHeader = 36;
    const uint32_t chunks = static_cast<uint32_t>(sizes.size() * frames.size());
    std::vector<uint8_t> out;
    put32(out, 0x72756358);  // "Xcur"
    put32(out, kHeader);
    put32(out, 0x00010000);  // file version
    put32(out, chunks);
    // Images start right after the table, each taking 36 bytes plus 4 a pixel. Sizes 24 and 32
    // with two frames make 4 entries, so the first image is at 16 + 48 = 64 and the second at 64 +
    // 36 + 2304 = 2404.
    uint32_t position = kHeader + kEntry * chunks;
    for (const int size : sizes)
        for (size_t f = 0; f < frames.size(); ++f) {
            put32(out, kImageType);
            put32(out, static_cast<uint32_t>(size));  // the nominal size
            put32(out, position);
            position += kChunkHeader + 4u * static_cast<uint32_t>(size * size);
        }
    // The loops must nest as they do for the table, since the offsets were added up in that order.
    for (const int size : sizes)
        for (const PointerFrame& frame : frames) {
            const PointerImage image = pointer_image(frame.picture, size, hot_x, hot_y, colour);
            put32(out, kChunkHeader);
            put32(out, kImageType);
            put32(out, static_cast<uint32_t>(size));
            put32(out, 1);  // image chunk version
            put32(out, static_cast<uint32_t>(size));
            put32(out, static_cast<uint32_t>(size));
            put32(out, static_cast<uint32_t>(image.hot_x));
            put32(out, static_cast<uint32_t>(image.hot_y));
            put32(out, frames.size() == 1 ? 0 : static_cast<uint32_t>(frame.ms));  // 0: still
            for (const uint32_t argb : image.argb) put32(out, argb);
        }
    return out;
}

namespace {

void put_id(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A RIFF chunk: its id, its length and its bytes, padded to an even length.
void put_chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
    put_id(out, id);
    // The length leaves out the padding byte, but an enclosing chunk counts it, as its body
    // already holds it.
    put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

}  // namespace

std::vector<uint8_t> build_ani(const std::vector<PointerFrame>& frames, int hot_x, int hot_y,
                               bool colour, const std::vector<int>& sizes) {
    constexpr uint32_t kFramesAreCursors = 1;
    const uint32_t count = static_cast<uint32_t>(frames.size());
    const int first = frames.empty() ? jiffies_of_ms(kDefaultFrameMs) : jiffies_of_ms(frames[0].ms);
    bool same = true;
    // Compared as jiffies: 100 ms and 105 ms both come to 6, so they need no rate chunk.
    for (const PointerFrame& f : frames) same = same && jiffies_of_ms(f.ms) == first;

    std::vector<uint8_t> header;
    // The header's own length: nine 4-byte fields, this one included.
    put32(header, 36);
    put32(header, count);  // frames stored
    put32(header, count);  // steps shown, one a frame in order
    for (int k = 0; k < 4; ++k) put32(header, 0);  // width, height, bit count, planes: in the frames
    put32(header, static_cast<uint32_t>(first));
    put32(header, kFramesAreCursors);

    std::vector<uint8_t> list;
    put_id(list, "fram");
    for (const PointerFrame& f : frames)
        put_chunk(list, "icon", build_cur(f.picture, hot_x, hot_y, colour, sizes));

    std::vector<uint8_t> body;
    put_id(body, "ACON");
    put_chunk(body, "anih", header);
    if (!same) {
        std::vector<uint8_t> rate;
        for (const PointerFrame& f : frames) put32(rate, static_cast<uint32_t>(jiffies_of_ms(f.ms)));
        put_chunk(body, "rate", rate);
    }
    put_chunk(body, "LIST", list);

    std::vector<uint8_t> out;
    put_chunk(out, "RIFF", body);
    return out;
}

}  // namespace pictarn_icon
