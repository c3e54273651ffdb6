// pictarn-icon preview: a picture of a whole pointer theme, as theme sites show one.
#pragma once

#include <string>
#include <vector>

namespace pictarn_icon {

// The sizes shown when none are asked for, and the most a preview shows.
extern const std::vector<int> kPreviewSizes;  // 24, 32, 48
constexpr int kMaxPreviewSizes = 4;
constexpr int kMaxPreviewSize = 96;
constexpr int kMaxPreviewFrames = 8;  // of an animated role; later frames are left out

// Writes OUT.png: a row for each role of the theme (a theme file, or a theme's folder
// with its cursors/ in it) with the role's name, then each of `sizes` on a light and on a
// dark background, an animated role's frames side by side. Throws CommandFailure.
void run_preview_command(const std::string& theme, const std::string& out, std::vector<int> sizes);

}  // namespace pictarn_icon
