// gen_fonts: turns the two readable glyph files into the C++ tables of fonts.h.
//
//   gen_fonts FONT8X8.txt SMALLFONT.txt OUT.cpp
//
// Both files are read and checked in full before anything is written; on the first fault
// it prints "FILE:LINE: what is wrong" and exits with status 1, leaving OUT.cpp untouched.
// The formats are described at the top of each data file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/binfile.h"

namespace {

struct Failure {
    std::string message;
};

[[noreturn]] void fail(const std::string& file, std::size_t line, const std::string& what) {
    throw Failure{file + ":" + std::to_string(line) + ": " + what};
}

std::vector<std::string> read_lines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure{file + ": cannot open"};
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool is_blank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

// Splits at runs of blanks and tabs.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// A whole word as a decimal integer (optional leading minus), or nothing.
std::optional<long> decimal(const std::string& w) {
    std::size_t i = (!w.empty() && w[0] == '-') ? 1 : 0;
    if (i == w.size() || w.size() - i > 6) return std::nullopt;
    long v = 0;
    for (std::size_t k = i; k < w.size(); ++k) {
        if (w[k] < '0' || w[k] > '9') return std::nullopt;
        v = v * 10 + (w[k] - '0');
    }
    return i ? -v : v;
}

// ---- the 8 x 8 bitmap font ----------------------------------------------------------

using Bitmap = std::array<std::array<uint8_t, 8>, 256>;

Bitmap parse_bitmap(const std::string& file) {
    const std::vector<std::string> lines = read_lines(file);
    Bitmap font{};
    std::array<bool, 256> seen{};
    int code = -1;      // glyph being read
    int rows = 0;       // rows of it read so far
    std::size_t header_line = 0;
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const std::string& s = lines[n - 1];
        if (code >= 0) {
            // Inside a glyph every line is a row, even one that starts with '#'.
            if (s.rfind("code", 0) == 0)
                fail(file, n, "code " + std::to_string(code) + " (line " +
                                  std::to_string(header_line) + ") has only " +
                                  std::to_string(rows) + " of its 8 rows");
            if (s.size() != 8)
                fail(file, n, "row " + std::to_string(rows) + " of code " + std::to_string(code) +
                                  " has " + std::to_string(s.size()) + " characters, not 8");
            uint8_t bits = 0;
            for (int x = 0; x < 8; ++x) {
                if (s[x] == '#')
                    bits |= static_cast<uint8_t>(0x80 >> x);
                else if (s[x] != '.')
                    fail(file, n, std::string("'") + s[x] + "' in a row: only '#' and '.' are allowed");
            }
            font[code][rows] = bits;
            if (++rows == 8) code = -1;
            continue;
        }
        if (is_blank(s) || s[0] == '#') continue;
        const std::vector<std::string> w = words(s);
        if (w[0] != "code" || s.rfind("code", 0) != 0)
            fail(file, n, "expected 'code N', a comment or a blank line");
        if (w.size() < 2) fail(file, n, "'code' without a number");
        const std::optional<long> v = decimal(w[1]);
        if (!v || w[1][0] == '-' || *v > 255) fail(file, n, "'" + w[1] + "' is not a code 0..255");
        if (seen[*v]) fail(file, n, "code " + std::to_string(*v) + " is defined twice");
        seen[*v] = true;
        code = static_cast<int>(*v);
        rows = 0;
        header_line = n;
    }
    if (code >= 0)
        fail(file, lines.size(), "code " + std::to_string(code) + " (line " +
                                     std::to_string(header_line) + ") has only " +
                                     std::to_string(rows) + " of its 8 rows");
    for (int c = 0; c < 256; ++c)
        if (!seen[c]) fail(file, lines.size(), "code " + std::to_string(c) + " is missing");
    return font;
}

// ---- the small stroked font ---------------------------------------------------------

struct Segment {
    int x0, y0, x1, y1;
};
struct Glyph {
    int advance = 0;
    std::size_t first = 0, count = 0;
};
struct Stroked {
    int height = 0;
    std::array<Glyph, 128> glyphs{};
    std::vector<Segment> segments;
};

// The character field of a glyph header: one printable character taken as itself, or
// 0x followed by exactly two hex digits.
std::optional<int> glyph_code(const std::string& w) {
    if (w.size() == 1 && w[0] > ' ' && w[0] < 127) return w[0];
    if (w.size() == 4 && w[0] == '0' && w[1] == 'x') {
        int v = 0;
        for (int i = 2; i < 4; ++i) {
            const char c = w[i];
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else return std::nullopt;
            v = v * 16 + d;
        }
        return v;
    }
    return std::nullopt;
}

std::optional<int> coordinate(const std::string& w) {
    const std::optional<long> v = decimal(w);
    if (!v || *v < INT8_MIN || *v > INT8_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

// A point "x,y"; none where `w` is not one.
std::optional<std::pair<int, int>> point(const std::string& w) {
    const std::size_t comma = w.find(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::optional<int> x = coordinate(w.substr(0, comma)), y = coordinate(w.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

Stroked parse_stroked(const std::string& file) {
    const std::vector<std::string> lines = read_lines(file);
    Stroked font;
    std::array<bool, 128> seen{};
    int code = -1;  // glyph whose polylines are being read
    for (std::size_t n = 1; n <= lines.size(); ++n) {
        const std::string& s = lines[n - 1];
        if (is_blank(s)) {
            code = -1;
            continue;
        }
        if (s[0] == '#') continue;
        const std::vector<std::string> w = words(s);
        if (w[0] == "height" && s.rfind("height", 0) == 0) {
            if (font.height) fail(file, n, "the height is given twice");
            if (std::find(seen.begin(), seen.end(), true) != seen.end())
                fail(file, n, "the height must come before the glyphs");
            const std::optional<long> v = w.size() == 2 ? decimal(w[1]) : std::nullopt;
            if (!v || *v < 1 || *v > 127) fail(file, n, "expected 'height N' with N in 1..127");
            font.height = static_cast<int>(*v);
            code = -1;
            continue;
        }
        if (w[0] == "glyph" && s.rfind("glyph", 0) == 0) {
            if (w.size() != 3) fail(file, n, "expected 'glyph C ADVANCE'");
            const std::optional<int> c = glyph_code(w[1]);
            if (!c || *c > 127) fail(file, n, "'" + w[1] + "' is not a character or 0xNN code 0..127");
            if (seen[*c]) fail(file, n, "character code " + std::to_string(*c) + " is defined twice");
            const std::optional<long> adv = decimal(w[2]);
            if (!adv || *adv < 1 || *adv > 255) fail(file, n, "'" + w[2] + "' is not an advance 1..255");
            seen[*c] = true;
            code = *c;
            font.glyphs[code].advance = static_cast<int>(*adv);
            font.glyphs[code].first = font.segments.size();
            continue;
        }
        if (code < 0) fail(file, n, "a polyline outside a glyph (expected 'glyph C ADVANCE')");
        std::vector<std::pair<int, int>> points;
        for (const std::string& p : w) {
            const std::optional<std::pair<int, int>> xy = point(p);
            if (!xy) fail(file, n, "'" + p + "' is not a point x,y with -128..127 coordinates");
            points.push_back(*xy);
        }
        // One segment per pair of consecutive points; a lone point is a dot.
        if (points.size() == 1)
            font.segments.push_back({points[0].first, points[0].second, points[0].first,
                                     points[0].second});
        for (std::size_t i = 1; i < points.size(); ++i)
            font.segments.push_back({points[i - 1].first, points[i - 1].second, points[i].first,
                                     points[i].second});
        if (font.segments.size() > UINT16_MAX) fail(file, n, "more than 65535 segments");
        font.glyphs[code].count = font.segments.size() - font.glyphs[code].first;
    }
    if (!font.height) fail(file, lines.size(), "no 'height N' line");
    for (int c = 32; c < 127; ++c)
        if (!seen[c]) fail(file, lines.size(), "character code " + std::to_string(c) + " is missing");
    return font;
}

// ---- output -------------------------------------------------------------------------

std::string hex(unsigned v) {
    static const char digits[] = "0123456789abcdef";
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string render(const Bitmap& bitmap, const Stroked& small, const std::string& bitmap_file,
                   const std::string& stroked_file) {
    std::ostringstream out;
    out << "// Generated by gen_fonts from " << base_name(bitmap_file) << " and "
        << base_name(stroked_file) << ". Do not edit: change those files instead.\n\n"
           "#include \"platform/fonts.h\"\n\n"
           "namespace fonts {\n\n"
           "const uint8_t bitmap8x8[256][8] = {\n";
    for (int c = 0; c < 256; ++c) {
        out << "    {";
        for (int r = 0; r < 8; ++r) out << (r ? ", " : "") << hex(bitmap[c][r]);
        out << "},  // " << c << "\n";
    }
    out << "};\n\nconst Segment small_segments[] = {\n";
    for (const Segment& s : small.segments)
        out << "    {" << s.x0 << ", " << s.y0 << ", " << s.x1 << ", " << s.y1 << "},\n";
    if (small.segments.empty()) out << "    {0, 0, 0, 0},  // no strokes at all: keeps the array valid\n";
    out << "};\n\nconst StrokeGlyph small_glyphs[128] = {\n";
    for (int c = 0; c < 128; ++c) {
        const Glyph& g = small.glyphs[c];
        out << "    {" << g.advance << ", " << g.first << ", " << g.count << "},  // " << c;
        if (c > 32 && c < 127 && c != '\\') out << " " << static_cast<char>(c);
        out << "\n";
    }
    out << "};\n\nconst int small_height = " << small.height << ";\n\n}  // namespace fonts\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: gen_fonts FONT8X8.txt SMALLFONT.txt OUT.cpp\n";
        return 2;
    }
    try {
        const Bitmap bitmap = parse_bitmap(argv[1]);
        const Stroked small = parse_stroked(argv[2]);
        const std::string text = render(bitmap, small, argv[1], argv[2]);
        // Written whole or not at all, so a half-written file never stands as OUT.
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        if (!binfile::write_whole(argv[3], bytes)) throw Failure{std::string(argv[3]) + ": cannot write"};
    } catch (const Failure& f) {
        std::cerr << "gen_fonts: " << f.message << "\n";
        return 1;
    }
    return 0;
}
