// What the page's exports of the pointer-file library share (web_exports.cpp,
// web_theme.cpp): each call leaves the bytes it made here, until the next call, for the
// page to copy out (pictarn_web_converted), or why it made none (pictarn_web_convert_error).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/icon_record.h"

namespace pictarn_web {

// The record of the icon file at `path`, read as pictarn-icon reads it: one whole record,
// or false with `why` saying what is wrong.
bool read_icn(const char* path, icon_record& record, std::string& why);

// Keeps `bytes` as the call's result: their number.
int made(std::vector<uint8_t> bytes);

// Keeps `why` as the reason the call made nothing: -1.
int failed(const std::string& why);

}  // namespace pictarn_web
