// Memory blocks for saved screen rectangles (under the message box and under a tooltip).
#pragma once

#include <memory>

using Block = std::unique_ptr<unsigned char[]>;

// A block of size bytes, or an empty one when the memory cannot be had.
Block take_block(unsigned size);

// A fault seam for tests: when positive, counts down on every take_block and makes the
// call that brings it to zero fail.
extern int block_faults;
