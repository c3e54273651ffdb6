// Raw deflate pieces for the tables of untrusted files: a piece ends with a full flush
// (whole, byte-aligned blocks that refer to nothing before them), so that pieces can be
// strung together into streams that inflate to far more than they hold.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> flushed_piece(const std::vector<uint8_t>& data, int flush = Z_FULL_FLUSH) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.erase(out.begin() + (z.next_out - out.data()), out.end());
    deflateEnd(&z);
    return out;
}
