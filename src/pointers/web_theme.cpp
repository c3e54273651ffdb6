// The page's pointer files and themes, by pictarn-icon's own code: a pointer file or a theme
// zip brought into the editor's directory as icon files, the table of roles, a theme file
// read for the page's Theme part, and the theme zip made of a theme file as `pictarn-icon
// theme FILE.theme OUTDIR --zip` makes it.
//
// Each call leaves its result as in web_exports.h: text of lines with tab-separated fields
// for the page to read, or the zip's bytes.
#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "pointers/pointer_files.h"
#include "pointers/web_exports.h"
#include "records/icon_record.h"

namespace {

using namespace pictarn_icon;

std::vector<uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// What an import made, a line each: "icn NAME X Y MS FRAME..." for a drawing (its hot spot,
// frame time and the names of the frames of its pointer), "theme FILE" for a theme file,
// "left NAME..." for what the source holds that has no place here.
struct Report {
    std::string text;

    void drawing(const std::string& name, int hot_x, int hot_y, int ms, const std::vector<std::string>& frames) {
        text += "icn\t" + name + '\t' + std::to_string(hot_x) + '\t' + std::to_string(hot_y) + '\t' +
                std::to_string(ms);
        for (const std::string& f : frames) text += '\t' + f;
        text += '\n';
    }
};

bool starts_with(const std::vector<uint8_t>& bytes, const char* magic, size_t at = 0) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

}  // namespace

extern "C" {

// Every role's name, one a line, in the library's order.
EMSCRIPTEN_KEEPALIVE int pictarn_web_roles() {
    std::string text;
    for (const Role& r : pointer_roles()) text += r.name + '\n';
    return pictarn_web::made(text_bytes(text));
}

}  // extern "C"
