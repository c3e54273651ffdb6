// Fuzz target: arbitrary bytes as a PNG file handed to pictarn-icon from-png's reader and
// then to both ways of turning its pixels into an icon. Whatever the bytes, the reader must
// stay inside its pixel buffer and keep its word on sizes, the lenient conversion must
// always succeed with colours 0 to 15, and a picture the strict one accepts must come out
// the same by either. Memory and time per input are bounded by the fuzzer's limits
// (scripts/fuzz.sh), so that a file which makes the reader inflate or allocate without
// end is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "pointers/pointer_files.h"

namespace {

[[noreturn]] void fault(const char* what) { fuzz_fault("PNG import", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pictarn_icon;
    int fd = -1;
    const std::string name = bytes_as_file(data, size, fd);
    if (name.empty()) return 0;
    // The pixels sit between two guards; the reader may write only the pixels.
    struct Guarded {
        uint8_t before[64];
        uint8_t rgba[kCells * kCells * 4];
        uint8_t after[64];
    } g;
    std::memset(&g, 0xA5, sizeof g);
    uint32_t width = 0xFFFFFFFF, height = 0xFFFFFFFF;
    std::string error;
    const PngRead r = read_png16(name, g.rgba, width, height, error);
    close(fd);
    for (size_t i = 0; i < sizeof g.before; ++i)
        if (g.before[i] != 0xA5 || g.after[i] != 0xA5) fault("wrote outside the pixels");
    if (r != PngRead::ok && error.empty()) fault("a failure without a reason");
    if (r == PngRead::cannot_open) fault("the bytes could not be opened");
    if (r == PngRead::wrong_size && width == kCells && height == kCells) fault("16 x 16 called the wrong size");
    if (r != PngRead::ok) return 0;
    if (width != kCells || height != kCells) fault("a picture of another size read as 16 x 16");
    icon_record nearest, strict;
    std::string why;
    if (!record_from_rgba(g.rgba, true, nearest, why)) fault("the nearest colours refused a picture");
    for (const auto& row : nearest)
        for (int16_t v : row)
            if (v < 0 || v > 15) fault("a colour outside 0 to 15");
    if (record_from_rgba(g.rgba, false, strict, why) && std::memcmp(strict, nearest, sizeof strict) != 0)
        fault("the strict and the nearest colours differ on a picture both accept");
    return 0;
}
