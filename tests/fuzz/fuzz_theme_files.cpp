// Fuzz target: arbitrary bytes as a theme file and as an Xcursor file, the two kinds of
// file from outside that the theme and preview commands read besides drawings. The first
// byte picks the reader. A theme file either is refused with a message that names the
// file and a line, or reads back, once written, as the same text; an Xcursor file either
// is refused or gives frames whose pixels are all there.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "pointers/theme_file.h"
#include "pointers/xcursor_read.h"

namespace {

[[noreturn]] void fault(const char* what) { fuzz_fault("theme files", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pictarn_icon;
    if (size == 0) return 0;
    if (data[0] & 1) {
        const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
        ThemeSource theme, again;
        std::string error;
        if (!parse_theme_file(text, "f.theme", theme, error)) {
            if (error.rfind("f.theme:", 0) != 0) fault("an error that names no file");
            return 0;
        }
        const std::string written = theme_file_text(theme);
        if (!parse_theme_file(written, "again", again, error)) fault("its own writing refused");
        if (theme_file_text(again) != written) fault("read back otherwise");
        return 0;
    }
    const std::vector<uint8_t> bytes(data + 1, data + size);
    std::vector<XcursorFrame> frames;
    std::string error;
    for (const int want : {16, 24, 48}) {
        if (!read_xcursor(bytes, want, frames, error)) return 0;
        for (const XcursorFrame& f : frames)
            if (f.argb.size() != static_cast<size_t>(f.width) * static_cast<size_t>(f.height) || f.hot_x > f.width ||
                f.hot_y > f.height)
                fault("a frame short of its pixels");
    }
    return 0;
}
