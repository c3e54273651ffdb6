// Checks of what the screen shows: text drawn in the 8 x 8 font, read from the font's glyph
// file, and where two screens differ.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "replay_harness.h"

// The glyphs of the 8 x 8 font, from the readable glyph file beside the sources.
inline const std::array<std::array<uint8_t, 8>, 256>& glyphs() {
    static const std::array<std::array<uint8_t, 8>, 256> table = [] {
        std::array<std::array<uint8_t, 8>, 256> t{};
        const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "font8x8.txt";
        std::ifstream in(path);
        EXPECT_TRUE(in) << "cannot read " << path;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("code ", 0) != 0) continue;
            const int code = std::stoi(line.substr(5));
            for (int r = 0; r < 8 && std::getline(in, line); ++r)
                for (int c = 0; c < 8 && c < static_cast<int>(line.size()); ++c)
                    if (line[c] == '#') t.at(static_cast<size_t>(code))[static_cast<size_t>(r)] |= uint8_t(0x80 >> c);
        }
        return t;
    }();
    return table;
}

// The text as drawn from (x, y), one character every `step` pixels: every set pixel of each
// glyph in colour ink, every clear pixel of its 8 x 8 cell in colour paper. Empty when it
// matches, otherwise where it first differs.
inline std::string text_mismatch(const Screen& s, int x, int y, const std::string& text, int ink, int paper,
                                 int step) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& g = glyphs()[static_cast<unsigned char>(text[i])];
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const int px = x + static_cast<int>(i) * step + c, py = y + r;
                const int want = (g[static_cast<size_t>(r)] & (0x80 >> c)) ? ink : paper;
                if (s.at(px, py) != want) {
                    std::ostringstream o;
                    o << "character " << i << " '" << text[i] << "': pixel (" << px << "," << py << ") is "
                      << s.at(px, py) << ", not " << want;
                    return o.str();
                }
            }
    }
    return {};
}

// Where two screens differ first inside a rectangle, or empty when they agree.
inline std::string first_difference(const Screen& a, const Screen& b, int left = 0, int top = 0, int right = 639,
                                    int bottom = 479) {
    for (int yy = top; yy <= bottom; ++yy)
        for (int xx = left; xx <= right; ++xx)
            if (a.at(xx, yy) != b.at(xx, yy)) {
                std::ostringstream o;
                o << "(" << xx << "," << yy << "): " << a.at(xx, yy) << " against " << b.at(xx, yy);
                return o.str();
            }
    return {};
}
inline std::string first_difference(const Screen& a, const Screen& b, const layout::Rect& r) {
    return first_difference(a, b, r.left, r.top, r.right, r.bottom);
}
