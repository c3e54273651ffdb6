// Fuzz target: arbitrary bytes as a theme's zip archive, listed by pictarn-icon's zip
// reader and imported as a whole theme (which reads index.theme, an .inf and the pointer
// files inside). Whatever the bytes, the reader must stay inside them and keep every
// name inside the archive's folder, and an import that succeeds must give a theme the
// theme file can hold: a theme name, roles each once with 1 to kMaxRoleFrames drawings,
// hot spots within the cells, frame times within range.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_input.h"
#include "pointers/theme_import.h"

namespace {

[[noreturn]] void fault(const char* what) { fuzz_fault("theme zip", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pictarn_icon;
    ThemeListing listing;
    std::string error;
    if (refused(zip_listing(data, size, listing, error), error, "theme zip")) return 0;
    for (const std::string& p : listing.paths) {
        if (p.empty() || p[0] == '/' || p.find(':') != std::string::npos) fault("a name outside the archive's folder");
        for (size_t from = 0; from <= p.size();) {  // no part of it is ".."
            const size_t slash = std::min(p.find('/', from), p.size());
            if (p.compare(from, slash - from, "..") == 0 && slash - from == 2) fault("a name climbing out with ..");
            from = slash + 1;
        }
    }
    ImportedTheme theme;
    if (refused(import_theme(listing, "fuzzed", theme, error), error, "theme zip")) return 0;
    if (!good_theme_name(theme.source.name, false)) fault("a theme name the theme file refuses");
    std::set<const Role*> roles;
    size_t drawings = 0;
    for (const ThemeSource::RoleSource& r : theme.source.roles) {
        if (!roles.insert(r.role).second) fault("a role twice");
        if (r.files.empty() || r.files.size() > kMaxRoleFrames) fault("a number of frames out of range");
        if (r.hot_x < 0 || r.hot_x >= kCells || r.hot_y < 0 || r.hot_y >= kCells) fault("a hot spot outside");
        if (r.ms < kMinFrameMs || r.ms > kMaxFrameMs) fault("a frame time out of range");
        drawings += r.files.size();
    }
    if (drawings != theme.drawings.size() || drawings != theme.drawing_names.size()) fault("drawings astray");
    return 0;
}
