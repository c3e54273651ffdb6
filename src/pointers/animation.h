// Animated pointers: several drawings shown in turn, as an X11 cursor file with one image
// per frame per size, and as a Windows animated cursor (.ani).
#pragma once

#include <cstdint>
#include <vector>

#include "pointers/pointer_files.h"

namespace pictarn_icon {

constexpr int kMinFrameMs = 16;
constexpr int kMaxFrameMs = 10000;
constexpr int kDefaultFrameMs = 100;

// One drawing of an animated pointer and how long it is shown.
struct PointerFrame {
    icon_record picture{};
    int ms = kDefaultFrameMs;
};

// An Xcursor file: for each of `sizes` (ascending), one image chunk per frame in order,
// each with its frame's delay in ms (a single frame: exactly build_xcursor's bytes).
std::vector<uint8_t> build_xcursor_frames(const std::vector<PointerFrame>& frames, int hot_x,
                                          int hot_y, bool colour, const std::vector<int>& sizes);

// A Windows .ani file (RIFF ACON: anih, rate where the frames' times differ, LIST fram
// with one icon chunk per frame, each a whole .cur of `sizes` as build_cur makes it;
// times in jiffies of 1/60 s, rounded, at least 1).
std::vector<uint8_t> build_ani(const std::vector<PointerFrame>& frames, int hot_x, int hot_y,
                               bool colour, const std::vector<int>& sizes);

// A frame time in ms as whole jiffies of 1/60 s, rounded to the nearest, at least 1.
int jiffies_of_ms(int ms);

}  // namespace pictarn_icon
