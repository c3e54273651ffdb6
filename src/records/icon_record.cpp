/*
 * Converts an icon record between its 256 cells in memory and the stored bytes, the writer putting
 * a 0x0D before each 0x0A and the reader dropping it again.
 */
#include "records/icon_record.h"

bool write_icon_record(binfile::File* fptr, const icon_record& record) {
    // The record's bytes, little-endian whatever the machine, each 0x0A preceded by 0x0D.
    uint8_t out[1024];
    // At worst all 512 bytes are 0x0A, and the pairs then fill the 1024 exactly.
    size_t n = 0;
    for (int i = 0; i < 256; ++i) {
        const uint16_t v = static_cast<uint16_t>(record[i / 16][i % 16]);
        for (const uint8_t b : {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)}) {
            if (b == 0x0A) out[n++] = 0x0D;
            out[n++] = b;
        }
    }
    return binfile::put(fptr, out, n);
}

int read_icon_record(binfile::File* fptr, icon_record& target) {
    uint8_t bytes[512];
    int delivered = 0;
    while (delivered < 512) {
        int b = binfile::get(fptr);
        if (b < 0) break;
        if (b == 0x1A) {
            binfile::stop(fptr);
            break;
        }
        // A 0x0D is dropped only directly before 0x0A; otherwise it is data and the byte after it
        // goes back, so 0D 0D 0A gives 0D, 0A.
        if (b == 0x0D) {
            const int next = binfile::get(fptr);
            if (next == 0x0A)
                b = 0x0A;
            else if (next >= 0)
                binfile::unget(fptr, next);
        }
        bytes[delivered++] = static_cast<uint8_t>(b);
    }
    // Only the delivered bytes replace the start of the target.
    for (int i = 0; i < delivered; ++i) {
        // Byte 35 is the high half of row 1, column 1; merging by halves keeps the cell's other
        // byte when the data ends between them.
        int16_t& cell = target[i / 32][(i % 32) / 2];
        uint16_t v = static_cast<uint16_t>(cell);
        v = (i % 2 == 0) ? static_cast<uint16_t>((v & 0xFF00) | bytes[i])
                         : static_cast<uint16_t>((v & 0x00FF) | bytes[i] << 8);
        cell = static_cast<int16_t>(v);
    }
    return delivered == 512 ? 1 : 0;
}
