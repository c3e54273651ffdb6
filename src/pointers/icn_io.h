// Icon files (.icn) read from a path with the reason of a failure in words, and a record's
// stored form in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/icon_record.h"

namespace pictarn_icon {

// Reads the first record of the icon file `path`. False, with `error` set ("cannot read
// PATH: reason" or "PATH: short record: ..."), when it cannot.
bool read_icn_file(const std::string& path, icon_record& record, std::string& error);

// The record's stored form, as write_icon_record writes it into a file.
std::vector<uint8_t> icn_bytes(const icon_record& record);

}  // namespace pictarn_icon
