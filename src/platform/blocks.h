// Memory blocks for saved screen rectangles (under the message box and under a tooltip).
#pragma once

#include <memory>

using Block = std::unique_ptr<unsigned char[]>;

// A block of size bytes, or an empty one when the memory cannot be had (or a test has
// armed host::faults.alloc).
Block take_block(unsigned size);
