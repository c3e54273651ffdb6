// Bringing a whole pointer theme in: an X11 theme (index.theme and cursors/), a Windows
// scheme (its .inf, or .cur and .ani files named after the roles) or a zip of either,
// into one drawing a role (frames for animated roles) and a theme file that the theme
// command builds again. Everything works over a listing of the theme's files, read on
// demand, so that the command line (folders and zips on disk) and the web page (a zip in
// memory) share it. The theme is untrusted: counts and sizes are bounded, and no name in
// it reaches outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pointers/theme_file.h"

namespace pictarn_icon {

// The most files a theme or zip may list, the largest file read from one, and the most
// bytes read from it in all.
constexpr size_t kMaxThemeFiles = 10000;
constexpr size_t kMaxThemeFileRead = 16u << 20;
constexpr size_t kMaxThemeRead = 256u << 20;

// The files of a theme: paths with '/' between parts, relative to the theme's top; a
// symbolic link has its target in `links` (empty for a file). `read` gives a file's bytes
// (false, with the reason, when it cannot).
struct ThemeListing {
    std::vector<std::string> paths;
    std::vector<std::string> links;
    std::function<bool(size_t index, std::vector<uint8_t>& bytes, std::string& error)> read;
};

// A zip archive's entries as a listing over `zip` (which must outlive it): stored and
// deflated files, Unix symbolic links, folders left out. False, with `error`, on a broken
// archive, an entry named outside its folder (an absolute name, a drive, "..") or an entry
// larger than kMaxThemeFileRead; an entry that inflates past what it says ends its read
// with an error.
bool zip_listing(const uint8_t* zip, size_t size, ThemeListing& listing, std::string& error);

// A theme brought in: the theme file's contents (each role's files named ROLE.icn, or
// ROLE-1.icn, ROLE-2.icn, ... for its frames, relative to the theme file) and the drawing
// of each of those names.
struct ImportedTheme {
    ThemeSource source;
    std::vector<std::string> drawing_names;
    std::vector<PointerFrame> drawings;  // drawing_names[i]'s picture
    std::vector<std::string> unknown;    // the source's pointer names no role answers to
    std::string kind;                    // "X11 theme", "Windows scheme (.inf)", ...
};

// Imports the theme in `listing`; `fallback_name` names it when the theme names itself
// not (or not as a theme name may be). False, with `error` ("FILE: what is wrong" where
// a file of the theme is at fault), when it is no theme or a file of it is broken.
bool import_theme(const ThemeListing& listing, const std::string& fallback_name, ImportedTheme& theme,
                  std::string& error);

// A theme's name made of `text`: letters, digits, '.', '_' and '-' kept, every other run
// of characters one '-'; empty when nothing is left.
std::string theme_name_of(const std::string& text);

}  // namespace pictarn_icon
