// The page's downloads of an icon file as a PNG and as a Windows cursor, converted in the
// page by pictarn-icon's own code (the pointer-file library: the same pictures, the same .cur
// pages, the same libpng and zlib), so that a download holds the bytes that
// `pictarn-icon to-png FILE OUT --scale N` and `pictarn-icon to-cur FILE OUT` write.
//
// The page calls a conversion with the path of the file in the program's file system (the
// editor's directory); the bytes made stay here until the next call, for the page to copy
// out (web_exports.h).
#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pointers/pointer_files.h"
#include "pointers/web_exports.h"
#include "platform/binfile.h"
#include "records/icon_record.h"

namespace {

std::vector<uint8_t> result;  // the bytes of the last call
std::string error;            // why the last call failed

}  // namespace

namespace pictarn_web {

bool read_icn(const char* path, icon_record& record, std::string& why) {
    errno = 0;
    binfile::File* f = binfile::open_read(path);
    if (!f) {
        why = std::string("cannot read it: ") + (errno ? std::strerror(errno) : "unknown error");
        return false;
    }
    const int whole = read_icon_record(f, record);
    binfile::close(f);
    if (!whole) {
        why = "short record: the file holds less than one 16 x 16 icon";
        return false;
    }
    return true;
}

int made(std::vector<uint8_t> bytes) {
    result = std::move(bytes);
    return static_cast<int>(result.size());
}

int failed(const std::string& why) {
    result.clear();
    error = why;
    return -1;
}

}  // namespace pictarn_web

extern "C" {

// The icon file at `path` as an RGBA PNG, each cell scale x scale pixels (1 to 64): the
// number of bytes made (at pictarn_web_converted), or -1 (pictarn_web_convert_error says
// why).
EMSCRIPTEN_KEEPALIVE int pictarn_web_to_png(const char* path, int scale) {
    using namespace pictarn_icon;
    if (scale < 1 || scale > 64) return pictarn_web::failed("the scale is a whole number from 1 to 64");
    icon_record record{};
    std::string why;
    if (!pictarn_web::read_icn(path, record, why)) return pictarn_web::failed(why);
    const std::vector<uint8_t> rgba = picture_rgba(record, scale);
    std::vector<uint8_t> png = encode_png(rgba.data(), kCells * scale, kCells * scale, why);
    if (png.empty()) return pictarn_web::failed(why);
    return pictarn_web::made(std::move(png));
}

// The icon file at `path` as a Windows cursor of pictarn-icon's default pages (32, 48, 64,
// 96 and 128, white, hot spot at column 5, row 0): the number of bytes made, or -1.
EMSCRIPTEN_KEEPALIVE int pictarn_web_to_cur(const char* path) {
    using namespace pictarn_icon;
    icon_record record{};
    std::string why;
    if (!pictarn_web::read_icn(path, record, why)) return pictarn_web::failed(why);
    return pictarn_web::made(build_cur(record, kApplyHotX, kApplyHotY, false, kCurSizes));
}

// Room for the page's string argument `index` (0 to 7) of the next call, `size` bytes with
// its terminating 0, for the page to write into.
EMSCRIPTEN_KEEPALIVE char* pictarn_web_argument(int index, int size) {
    static std::array<std::vector<char>, 8> arguments;
    if (index < 0 || index >= static_cast<int>(arguments.size()) || size < 1) return nullptr;
    std::vector<char>& room = arguments[static_cast<size_t>(index)];
    room.assign(static_cast<size_t>(size), '\0');
    return room.data();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* pictarn_web_converted() { return result.data(); }

EMSCRIPTEN_KEEPALIVE const char* pictarn_web_convert_error() { return error.c_str(); }

}  // extern "C"
