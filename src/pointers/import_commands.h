// pictarn-icon's commands that bring existing pointers in: from-cur, from-ani and
// from-xcursor (and the whole-theme import). Kept apart from the command line's parsing
// in pictarn_icon.cpp, which calls them with their operands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pointers/theme_command.h"  // CommandFailure

namespace pictarn_icon {

// The largest input file read whole into memory (a pointer file or a theme's zip).
constexpr uintmax_t kMaxInputBytes = 64u << 20;

// The bytes of the file `path`, at most kMaxInputBytes; throws CommandFailure.
std::vector<uint8_t> read_input(const std::string& path);

// from-cur IN OUT.icn, from-ani IN OUTDIR_OR_PREFIX, from-xcursor IN OUT: the drawings
// written, and what was found (frames and their times, the hot spot) printed on standard
// output. Throws CommandFailure.
void run_from_pointer(const std::string& command, const std::string& in, const std::string& out);

// import THEME OUTDIR: THEME an X11 theme folder, a Windows scheme folder, a zip of either,
// or the name of a theme installed where desktops look (~/.icons, the XDG data folders'
// icons/, /usr/share/pixmaps). Writes OUTDIR/ROLE.icn (frames ROLE-1.icn, ...) and
// OUTDIR/NAME.theme; the source's names no role answers to are listed on standard error.
// Throws CommandFailure.
void run_import(const std::string& theme, const std::string& outdir);

}  // namespace pictarn_icon
