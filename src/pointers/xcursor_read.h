// Reading an Xcursor file back: the images of one nominal size, the frames of the
// pointer in order, from any theme's file. Files from outside are untrusted: every count,
// size and offset is checked against the bytes there are, and the file and each image are
// bounded in size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pointers/pointer_files.h"

namespace pictarn_icon {

constexpr size_t kMaxXcursorFileBytes = 64u << 20;
constexpr int kMaxXcursorSide = 1024;
constexpr uint32_t kMaxXcursorImages = 4096;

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
