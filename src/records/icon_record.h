// The icon record: one 16 x 16 picture of colour indices, the form in which pictures are
// kept in ".icn" files and the six tool icons in "cur.dat".
//
// In memory: 256 signed 16-bit values, row by row, the layout of the drawing. On disk
// (the stored form): the record's 512 little-endian bytes one after the other, every byte
// 0x0A written as the pair 0x0D 0x0A, nothing else added.
#pragma once

#include <cstdint>

#include "platform/binfile.h"

using icon_record = int16_t[16][16];

// Write the record's 512 bytes in stored form. False if the bytes could not be written.
bool write_icon_record(binfile::File* fptr, const icon_record& record);

// Read one record from the stored form into target. 1 when 512 bytes were delivered; 0
// when the data ended first, the delivered bytes then standing at the start of target and
// the rest of it unchanged. The file is left just after the bytes consumed, ready for the
// next record; a 0x1A byte ends the file's data for good.
int read_icon_record(binfile::File* fptr, icon_record& target);

