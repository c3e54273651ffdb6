/*
 * Allocates uninitialised bytes; with host::faults.alloc at 1 the next call returns empty.
 */
#include "platform/blocks.h"

#include <new>

#include "host/faults.h"

Block take_block(unsigned size) {
    if (host::faults.alloc > 0 && --host::faults.alloc == 0) return nullptr;
    return Block(new (std::nothrow) unsigned char[size]);
}
