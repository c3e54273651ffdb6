// Pictarn's own pointer theme as the build makes it (samples/theme/): its theme file draws
// every role and inherits nothing, each hot spot lies on its drawing, the busy pointers
// move, and every drawing sits where the editor's Open dialog lists it and Save can write
// it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pointers/icn_io.h"
#include "pointers/theme_file.h"

namespace {

namespace fs = std::filesystem;
using namespace pictarn_icon;

const fs::path kThemeFolder = PICTARN_THEME_SAMPLES;

ThemeSource own_theme() {
    const fs::path file = kThemeFolder / "Pictarn.theme";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ThemeSource theme;
    std::string error;
    EXPECT_TRUE(in && parse_theme_file(text.str(), file.string(), theme, error)) << file << ": " << error;
    return theme;
}

// One drawing, so that a role's frames can stand in a vector.
struct Drawing {
    icon_record cells{};
};

TEST(OwnTheme, DrawsEveryRoleAndInheritsNothing) {
    const ThemeSource theme = own_theme();
    EXPECT_EQ(theme.name, "Pictarn");
    EXPECT_EQ(theme.inherits, "");
    std::set<std::string> drawn;
    for (const ThemeSource::RoleSource& r : theme.roles) drawn.insert(r.role->name);
    for (const Role& role : pointer_roles()) EXPECT_TRUE(drawn.count(role.name)) << role.name << " is not drawn";
}

TEST(OwnTheme, HotSpotsLieOnTheDrawingsAndTheBusyPointersMove) {
    for (const ThemeSource::RoleSource& r : own_theme().roles) {
        SCOPED_TRACE(r.role->name);
        std::vector<Drawing> frames(r.files.size());
        int left = 16, top = 16, right = -1, bottom = -1;
        for (size_t i = 0; i < r.files.size(); ++i) {
            std::string error;
            ASSERT_TRUE(read_icn_file((kThemeFolder / r.files[i]).string(), frames[i].cells, error)) << error;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (frames[i].cells[y][x] & 15) {
                        left = std::min(left, x), right = std::max(right, x);
                        top = std::min(top, y), bottom = std::max(bottom, y);
                    }
        }
        EXPECT_TRUE(r.hot_x >= left && r.hot_x <= right && r.hot_y >= top && r.hot_y <= bottom)
            << "hot spot " << r.hot_x << "," << r.hot_y << " outside the drawn cells " << left << "," << top
            << " to " << right << "," << bottom;
        const bool busy = r.role->name == "wait" || r.role->name == "progress";
        if (!busy) {
            EXPECT_EQ(frames.size(), 1u);
            continue;
        }
        EXPECT_GE(frames.size(), 4u);
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_NE(std::memcmp(frames[i].cells, frames[(i + 1) % frames.size()].cells, sizeof(icon_record)), 0)
                << "frame " << i + 1 << " shows what the next one shows";
    }
}

TEST(OwnTheme, EveryFolderOfDrawingsIsListedWholeByTheOpenDialog) {
    std::set<std::string> named;
    for (const ThemeSource::RoleSource& r : own_theme().roles)
        for (const std::string& f : r.files) named.insert(fs::path(f).lexically_normal().generic_string());
    std::set<std::string> found;
    std::map<std::string, int> per_folder;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(kThemeFolder)) {
        if (e.path().extension() != ".icn") continue;
        const fs::path relative = e.path().lexically_relative(kThemeFolder);
        found.insert(relative.generic_string());
        ++per_folder[relative.parent_path().generic_string()];
        // Save takes names of at most 8 characters, so each drawing can be saved over.
        EXPECT_LE(e.path().stem().string().size(), 8u) << relative;
    }
    EXPECT_EQ(found, named) << "the icon files and the drawings the theme file names differ";
    for (const auto& [folder, count] : per_folder) EXPECT_LE(count, 25) << folder << " holds more than Open lists";
}

}  // namespace
