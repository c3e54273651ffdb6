// The picture of a theme: its roles' pointers at a few sizes, on light and dark, with
// their names in the editor's own 8 x 8 font.

#include "pointers/theme_preview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/fonts.h"
#include "pointers/theme_command.h"
#include "pointers/xcursor_read.h"

namespace pictarn_icon {

// Turns a theme into one PNG table, with a row for each role and two panels, light and dark, each
// holding a column for each size. A theme file is drawn afresh at the sizes asked for, while a
// folder's cursor files are read and decoded; both loaders give the same Shown records, so the
// layout doesn't care where they came from. The layout is measured first, from the sizes and the
// longest animation, and then painted on a Canvas. The PNG is encoded and written last, so a theme
// that fails to load leaves the output untouched.
const std::vector<int> kPreviewSizes = {24, 32, 48};

namespace {

namespace fs = std::filesystem;

[[noreturn]] void failure(const std::string& message) { throw CommandFailure{1, message}; }

// A role as the preview shows it: for each size, its frames.
struct Shown {
    std::string name;
    // Runs parallel to the requested sizes: entry k holds the frames for sizes[k], and the drawing
    // loop indexes it that way. Both loaders therefore add one entry for each size, in order.
    std::vector<std::vector<XcursorFrame>> sizes;
};

XcursorFrame frame_of(const PointerFrame& frame, int size, int hot_x, int hot_y, bool colour) {
    const PointerImage image = pointer_image(frame.picture, size, hot_x, hot_y, colour);
    return {size, size, image.hot_x, image.hot_y, frame.ms, image.argb};
}

// Replaces the caller's `title` with the name in the theme file.
std::vector<Shown> from_theme_file(const std::string& path, const std::vector<int>& sizes, std::string& title) {
    const ThemeRequest request = load_theme_file(path);
    title = request.name;
    std::vector<Shown> shown;
    // Going through pointer_roles() on the outside puts the rows in that table's order, whatever
    // the order of the theme file. Roles are matched by address, so d.role has to point into the
    // same table.
    for (const Role& role : pointer_roles())
        for (const DrawnRole& d : request.roles) {
            if (d.role != &role) continue;
            Shown s{role.name, {}};
            for (const int size : sizes) {
                std::vector<XcursorFrame>& frames = s.sizes.emplace_back();
                for (const PointerFrame& f : d.frames) frames.push_back(frame_of(f, size, d.hot_x, d.hot_y, !request.mono));
            }
            shown.push_back(std::move(s));
        }
    return shown;
}

std::vector<uint8_t> read_bounded(const fs::path& path) {
    std::error_code ec;
    const auto bytes = fs::file_size(path, ec);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || bytes > kMaxXcursorFileBytes) failure(path.string() + ": too large for a pointer, or unreadable");
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b(static_cast<size_t>(bytes));
    if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size())))
        failure("cannot read " + path.string());
    return b;
}

// Each role whose file is its own: a name of another role that links to an earlier
// role's file (a stand-in) is not shown again.
std::vector<Shown> from_folder(const fs::path& folder, const std::vector<int>& sizes) {
    const fs::path cursors = fs::is_directory(folder / "cursors") ? folder / "cursors" : folder;
    struct Found {
        const Role* role;
        fs::path file;
    };
    std::vector<Found> found;
    // Filled completely before any row is built, because a later role can still take a file over
    // from an earlier one.
    std::map<fs::path, const Role*> owner;  // a file's role: the one it is named after, else the first
    for (const Role& role : pointer_roles())
        for (const std::string& name : role.x11) {
            std::error_code ec;
            // canonical() follows links, so names linked to one file give the same path and meet
            // in `owner`. A missing name or a dangling link sets ec, and the role's next name is
            // tried.
            const fs::path file = fs::canonical(cursors / name, ec);
            if (ec || !fs::is_regular_file(file, ec)) continue;
            found.push_back({&role, file});
            // If roles A and B both lead to a file named B, A claims it first and B then takes it
            // over, so only B gets a row.
            if (!owner.count(file) || file.filename() == role.name) owner[file] = &role;
            break;
        }
    std::vector<Shown> shown;
    for (const Found& f : found) {
        if (owner[f.file] != f.role) continue;
        const std::vector<uint8_t> bytes = read_bounded(f.file);
        Shown s{f.role->name, {}};
        for (const int size : sizes) {
            std::string error;
            std::vector<XcursorFrame>& frames = s.sizes.emplace_back();
            if (!read_xcursor(bytes, size, frames, error)) failure(f.file.string() + ": " + error);
        }
        shown.push_back(std::move(s));
    }
    if (shown.empty()) failure(folder.string() + " holds no pointer of a known name (in it or in its cursors/)");
    return shown;
}

// An RGBA canvas.
class Canvas {
public:
    Canvas(int width, int height, uint32_t rgb) : w_(width), h_(height), px_(size_t(width) * height * 4) {
        fill(0, 0, width, height, rgb);
    }
    // Clips on all four sides, so text, which paints through it, may run off the canvas.
    void fill(int x, int y, int w, int h, uint32_t rgb) {
        for (int j = std::max(y, 0); j < std::min(y + h, h_); ++j)
            for (int i = std::max(x, 0); i < std::min(x + w, w_); ++i) {
                uint8_t* p = at(i, j);
                p[0] = static_cast<uint8_t>(rgb >> 16);
                p[1] = static_cast<uint8_t>(rgb >> 8);
                p[2] = static_cast<uint8_t>(rgb);
                p[3] = 255;
            }
    }
    void text(int x, int y, const std::string& s, uint32_t rgb) {
        for (size_t k = 0; k < s.size(); ++k)
            for (int row = 0; row < 8; ++row) {
                // The cast keeps a byte above 127 from becoming a negative index where char is
                // signed. Bit 0x80 is the leftmost pixel of a row.
                const uint8_t bits = fonts::bitmap8x8[static_cast<uint8_t>(s[k])][row];
                for (int col = 0; col < 8; ++col)
                    if (bits & (0x80 >> col)) fill(x + static_cast<int>(k) * 8 + col, y + row, 1, 1, rgb);
            }
    }
    // A premultiplied ARGB image over the canvas, clipped to a box of `side` pixels.
    void image(int x, int y, int side, const XcursorFrame& f) {
        for (int j = 0; j < std::min(f.height, side); ++j)
            for (int i = 0; i < std::min(f.width, side); ++i) {
                if (x + i >= w_ || y + j >= h_) continue;
                const uint32_t v = f.argb[size_t(j) * f.width + i];
                const uint32_t a = v >> 24;
                uint8_t* p = at(x + i, y + j);
                for (int c = 0; c < 3; ++c) {
                    const uint32_t src = (v >> (16 - 8 * c)) & 0xFF;
                    // The source is already multiplied by its alpha, so only the background is
                    // scaled: 128 at alpha 128 over 255 gives 128 + 255 * 127 / 255 = 255. The
                    // limit stops a colour value larger than its alpha from wrapping round. The
                    // canvas stays opaque, as p[3] is not touched.
                    p[c] = static_cast<uint8_t>(std::min<uint32_t>(255, src + p[c] * (255 - a) / 255));
                }
            }
    }
    int width() const { return w_; }
    int height() const { return h_; }
    const uint8_t* data() const { return px_.data(); }

private:
    uint8_t* at(int x, int y) { return &px_[(size_t(y) * w_ + x) * 4]; }
    int w_, h_;
    std::vector<uint8_t> px_;
};

}  // namespace

// `sizes` must be in ascending order: the last one is taken as the largest, both for the limit and
// for the row height.
void run_preview_command(const std::string& theme, const std::string& out, std::vector<int> sizes) {
    if (sizes.empty()) sizes = kPreviewSizes;
    if (sizes.size() > kMaxPreviewSizes || sizes.back() > kMaxPreviewSize)
        throw CommandFailure{2, "preview shows up to " + std::to_string(kMaxPreviewSizes) + " sizes of up to " +
                                    std::to_string(kMaxPreviewSize) + " pixels"};
    std::error_code ec;
    const bool file = fs::is_regular_file(theme, ec);
    if (!file && !fs::is_directory(theme, ec)) failure("cannot read " + theme + ": no such file or folder");
    // The title: the theme's name, which is also its folder's.
    std::string title = fs::path(theme).filename().empty() ? fs::path(theme).parent_path().filename().string()
                                                           : fs::path(theme).filename().string();
    const std::vector<Shown> shown = file ? from_theme_file(theme, sizes, title) : from_folder(theme, sizes);

    constexpr int kPad = 8, kGap = 4, kNameWidth = 15 * 8;
    // The longest animation, capped at kMaxPreviewFrames, sets the column width for every role, so
    // the columns line up from row to row.
    size_t frames = 1;
    for (const Shown& s : shown)
        for (const auto& f : s.sizes) frames = std::max(frames, std::min<size_t>(f.size(), kMaxPreviewFrames));
    int panel = kPad;
    // With one frame and sizes 24, 32 and 48 the columns take 40, 48 and 64, so a panel is 8 + 152
    // = 160 wide and the canvas 8 + 120 + 320 = 448. The two loops below advance x by this same
    // sum and must change with it.
    for (const int size : sizes) panel += static_cast<int>(frames) * (size + kGap) - kGap + 2 * kPad;
    const int row = sizes.back() + kPad;
    const int top = 8 + 2 * kPad;
    const int width = kPad + kNameWidth + 2 * panel;
    const int height = top + static_cast<int>(shown.size()) * row + kPad;
    const uint32_t kLight = 0xF2F2F2, kDark = 0x2B2B2B, kPaper = 0xFFFFFF, kInk = 0x000000, kSoft = 0x808080;
    Canvas canvas(width, height, kPaper);
    canvas.text(kPad, kPad, title.substr(0, kNameWidth / 8 - 1), kInk);
    for (int p = 0; p < 2; ++p) {
        const int x0 = kPad + kNameWidth + p * panel;
        // Starts half a pad above the first row and reaches exactly the canvas bottom.
        canvas.fill(x0, top - kPad / 2, panel, height - top + kPad / 2, p == 0 ? kLight : kDark);
        int x = x0 + kPad;
        for (const int size : sizes) {
            canvas.text(x, kPad, std::to_string(size), kSoft);
            x += static_cast<int>(frames) * (size + kGap) - kGap + 2 * kPad;
        }
    }
    for (size_t r = 0; r < shown.size(); ++r) {
        const int y = top + static_cast<int>(r) * row;
        canvas.text(kPad, y + (sizes.back() - 8) / 2, shown[r].name, kInk);
        for (int p = 0; p < 2; ++p) {
            int x = kPad + kNameWidth + p * panel + kPad;
            for (size_t k = 0; k < sizes.size(); ++k) {
                const std::vector<XcursorFrame>& f = shown[r].sizes[k];
                for (size_t i = 0; i < f.size() && i < kMaxPreviewFrames; ++i)
                    canvas.image(x + static_cast<int>(i) * (sizes[k] + kGap), y + sizes.back() - sizes[k], sizes[k], f[i]);
                x += static_cast<int>(frames) * (sizes[k] + kGap) - kGap + 2 * kPad;
            }
        }
    }
    std::string error;
    const std::vector<uint8_t> png = encode_png(canvas.data(), canvas.width(), canvas.height(), error);
    if (png.empty()) failure(error);
    if (!write_whole(out, png, error)) failure(error);
}

}  // namespace pictarn_icon
