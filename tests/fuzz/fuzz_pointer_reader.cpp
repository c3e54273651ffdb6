// Fuzz target: arbitrary bytes handed to one of pictarn-icon's pointer readers (built as
// fuzz_cur, fuzz_ani and fuzz_xcursor, PICTARN_FUZZ_READER naming the reader). Whatever
// the bytes, the reader must stay inside them, end with a reason or with drawings that keep
// the rules: 1 to kMaxReadFrames frames, colours 0 to 15, the hot spot a cell, each frame
// time within the theme files' range. Memory and time per input are bounded by the
// fuzzer's limits (scripts/fuzz.sh).
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "pointers/readers.h"

namespace {

[[noreturn]] void fault(const char* what) { fuzz_fault("pointer reader", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pictarn_icon;
    ImportedPointer pointer;
    std::string error;
    if (refused(PICTARN_FUZZ_READER(data, size, pointer, error), error, "pointer reader")) return 0;
    if (pointer.frames.empty() || pointer.frames.size() > static_cast<size_t>(kMaxReadFrames))
        fault("a number of frames out of range");
    if (pointer.hot_x < 0 || pointer.hot_x >= kCells || pointer.hot_y < 0 || pointer.hot_y >= kCells)
        fault("a hot spot outside the cells");
    if (pointer.page_width < kCells || pointer.page_height < kCells) fault("a page smaller than the cells");
    for (const PointerFrame& f : pointer.frames) {
        if (f.ms < kMinFrameMs || f.ms > kMaxFrameMs) fault("a frame time out of range");
        for (const auto& row : f.picture)
            for (const int16_t v : row)
                if (v < 0 || v > 15) fault("a colour outside 0 to 15");
    }
    return 0;
}
