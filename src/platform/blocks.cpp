#include "platform/blocks.h"

#include <new>

int block_faults = 0;

Block take_block(unsigned size) {
    if (block_faults > 0 && --block_faults == 0) return nullptr;
    return Block(new (std::nothrow) unsigned char[size]);
}
