// Icon files read from a path, and a record's stored form in memory.

#include "pointers/icn_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pictarn_icon {

bool read_icn_file(const std::string& path, icon_record& record, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a directory";
        return false;
    }
    errno = 0;
    binfile::File* f = binfile::open_read(path.c_str());
    if (!f) {
        error = "cannot read " + path + ": " + (errno ? std::strerror(errno) : "unknown error");
        return false;
    }
    const int whole = read_icon_record(f, record);
    binfile::close(f);
    if (!whole) {
        error = path + ": short record: the file holds less than one 16 x 16 icon";
        return false;
    }
    return true;
}

std::vector<uint8_t> icn_bytes(const icon_record& record) {
    // Each value little-endian, row by row; every byte 0x0A stored as 0x0D 0x0A.
    std::vector<uint8_t> out;
    for (const auto& row : record)
        for (const int16_t v : row)
            for (const uint8_t b : {static_cast<uint8_t>(static_cast<uint16_t>(v) & 0xFF),
                                    static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8)}) {
                if (b == 0x0A) out.push_back(0x0D);
                out.push_back(b);
            }
    return out;
}

}  // namespace pictarn_icon
