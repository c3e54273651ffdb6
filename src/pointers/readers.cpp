// Readers of the pointer files that exist: Windows .cur (and .ico) pages, Windows .ani
// animations (RIFF chunks), X11 cursor files. Every field is checked against the bytes
// that are there before it is used.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "pointers/le_bytes.h"
#include "pointers/readers.h"
#include "pointers/xcursor_read.h"

namespace pictarn_icon {

namespace {

// Turns the bytes of a pointer file into 16 x 16 cell pictures, one for each frame, with a hot
// spot in cells and a duration. The leading bytes pick the format. The Windows and X11 paths each
// list their page sizes, let best_page choose one and decode it to plain RGBA with rows top first,
// which record_from_image votes down to cells. An animation is walked as RIFF chunks, and each
// frame it shows goes through the Windows cursor path as if it were a file of its own. Nothing is
// shared between calls: failures return false with a message in error, and offsets are checked
// before the bytes behind them are read.
std::string say(const char* format, unsigned long long a = 0, unsigned long long b = 0,
                unsigned long long c = 0) {
    char text[200];
    // The three values are passed as unsigned long long whatever the format uses, so a format may
    // hold up to three %llu and no other kind of placeholder. Values without a placeholder are
    // ignored, and text past 199 characters is cut off.
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// ---- .cur ---------------------------------------------------------------------------

struct CurEntry {
    // Width and height as the directory states them. The bitmap's own header may say something
    // else, so they serve for choosing a page, not for finding pixels.
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    // Counted from the start of the file. Once the entry is in the list, at least 40 bytes are
    // known to follow it.
    size_t offset = 0;
    bool png = false;
};

// Fills entries with one element for each directory record, PNG pages included, so that a position
// in the list is also the page's number in the file. Success means at least one entry; a single
// bad offset refuses the whole file, even if another page was wanted.
bool cur_directory(const uint8_t* data, size_t size, std::vector<CurEntry>& entries, std::string& error) {
    if (size < 6) {
        error = say("%llu bytes are too few for a Windows cursor file", size);
        return false;
    }
    const uint32_t type = get16(data + 2);
    if (get16(data) != 0 || (type != 1 && type != 2)) {
        error = "not a Windows cursor file";
        return false;
    }
    const size_t count = get16(data + 4);
    if (count == 0) {
        error = "the cursor file holds no pages";
        return false;
    }
    // Checked before the loop, which then reads 16 bytes for each record without further tests.
    // Two pages, for example, need 6 + 32 = 38 bytes.
    if (6 + 16 * count > size) {
        error = say("its directory of %llu pages does not fit in the file's %llu bytes", count, size);
        return false;
    }
    entries.clear();
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = data + 6 + 16 * i;
        CurEntry entry;
        // The directory has one byte for a side, so 256 is stored as 0.
        entry.width = e[0] == 0 ? 256 : e[0];
        entry.height = e[1] == 0 ? 256 : e[1];
        if (type == 2) {  // an icon file has planes and bit count here instead
            entry.hot_x = static_cast<int>(get16(e + 4));
            entry.hot_y = static_cast<int>(get16(e + 6));
        }
        entry.offset = get32(e + 12);
        // The offset is compared first so that the subtraction cannot wrap around. The 40 bytes
        // cover the smallest bitmap header accepted later as well as the 8 signature bytes
        // compared just below.
        if (entry.offset > size || size - entry.offset < 40) {
            error = say("page %llu lies past the end of the file (at byte %llu of %llu)", i + 1, entry.offset, size);
            return false;
        }
        entry.png = std::memcmp(data + entry.offset, kPngSignature, 8) == 0;
        entries.push_back(entry);
    }
    return true;
}

}  // namespace

// Lists the bitmap pages only. Each keeps its index in the directory, because skipping PNG pages
// makes positions in the result differ from page numbers: with a PNG as page 0 and a bitmap as
// page 1, the result's first element has index 1.
bool cur_page_sizes(const uint8_t* data, size_t size, std::vector<PageSize>& pages, std::string& error) {
    std::vector<CurEntry> entries;
    if (!cur_directory(data, size, entries, error)) return false;
    pages.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].png) pages.push_back({entries[i].width, entries[i].height, i});
    return true;
}

// Decodes one page, index being its place in the directory, counted from 0 (messages count from
// 1). The directory is parsed again, so the call does not depend on an earlier cur_page_sizes. The
// image is written only after all checks have passed, so a refused page leaves it untouched.
bool read_cur_page(const uint8_t* data, size_t size, size_t index, ReadImage& image, std::string& error) {
    std::vector<CurEntry> entries;
    if (!cur_directory(data, size, entries, error)) return false;
    if (index >= entries.size() || entries[index].png) {
        error = say("page %llu is not a bitmap page", index + 1);
        return false;
    }
    const CurEntry& entry = entries[index];
    const uint8_t* p = data + entry.offset;
    const size_t avail = size - entry.offset;
    const unsigned long long page = index + 1;
    const uint32_t header = get32(p);
    if (header < 40 || header > avail) {
        error = say("page %llu has a bitmap header of %llu bytes", page, header);
        return false;
    }
    const int32_t width = static_cast<int32_t>(get32(p + 4));
    // The stored height counts the colour rows and the mask rows together, so a 32 x 32 page says
    // 64 here and is halved below.
    const int32_t height2 = static_cast<int32_t>(get32(p + 8));  // the bitmap and the mask
    const uint32_t bits = get16(p + 14);
    const uint32_t compression = get32(p + 16);
    const uint32_t used = get32(p + 32);
    // Bounding both sides to 256 also keeps the size arithmetic below small. A doubled height
    // under 2 would leave no rows at all.
    if (width < 1 || width > kMaxSize || height2 < 2 || height2 / 2 > kMaxSize) {
        error = width < 0 || height2 < 0
                    ? say("page %llu has a negative size", page)
                    : say("page %llu is %llu x %llu pixels, not 1 to 256 a side", page,
                          static_cast<unsigned long long>(width), static_cast<unsigned long long>(height2 / 2));
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) {
        error = say("page %llu has %llu bits a pixel (1, 4, 8, 24 or 32 are read)", page, bits);
        return false;
    }
    if (compression != 0) {
        error = say("page %llu is compressed (kind %llu), which cursors are not", page, compression);
        return false;
    }
    // A count of 0 in the header means the full palette, such as 16 colours at 4 bits. Pages of 24
    // and 32 bits are taken to have no palette, so their pixels start right after the header.
    const size_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    if (bits <= 8 && used > (1u << bits)) {
        error = say("page %llu has a palette of %llu colours at %llu bits", page, used, bits);
        return false;
    }
    const int w = width, h = height2 / 2;
    // Rows of both bitmaps are padded to whole 4-byte units. A 16 x 16 page at 1 bit has (16 + 31)
    // / 32 * 4 = 4 bytes a row in each; after a 40-byte header and 8 palette bytes the colours
    // start at 48, the mask at 112, and the page ends at 176.
    const size_t xor_row = (static_cast<size_t>(w) * bits + 31) / 32 * 4;
    const size_t and_row = (static_cast<size_t>(w) + 31) / 32 * 4;
    const size_t palette_at = header;
    const size_t xor_at = palette_at + 4 * colours;
    const size_t and_at = xor_at + xor_row * static_cast<size_t>(h);
    if (and_at > avail) {
        error = say("the pixels of page %llu run past the end of the file", page);
        return false;
    }
    // Only a 32-bit page may lack its mask, since it can carry transparency in its alpha bytes.
    // With fewer bits the mask is the only source of transparency, so its absence is an error.
    const bool has_mask = and_at + and_row * static_cast<size_t>(h) <= avail;
    if (!has_mask && bits != 32) {
        error = say("the mask of page %llu runs past the end of the file", page);
        return false;
    }
    // A 32-bit page whose alpha bytes are all 0 is treated as having no alpha, otherwise it would
    // come out wholly invisible. Its mask then decides, and with no mask either every pixel is
    // opaque.
    bool has_alpha = false;
    if (bits == 32)
        for (size_t i = 0; i < static_cast<size_t>(w) * h && !has_alpha; ++i) has_alpha = p[xor_at + 4 * i + 3] != 0;

    image.width = w;
    image.height = h;
    // The hot spot comes from the directory and the size from the bitmap header, so the two may
    // disagree; it is pulled back to the last column or row.
    image.hot_x = std::min(entry.hot_x, w - 1);
    image.hot_y = std::min(entry.hot_y, h - 1);
    image.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = p + xor_at + xor_row * static_cast<size_t>(h - 1 - y);  // bottom row first
        const uint8_t* mask = p + and_at + and_row * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            uint8_t rgb[3] = {0, 0, 0};
            uint8_t alpha = 255;
            if (bits >= 24) {
                const uint8_t* px = row + static_cast<size_t>(x) * (bits / 8);
                rgb[0] = px[2];
                rgb[1] = px[1];
                rgb[2] = px[0];
                if (has_alpha) alpha = px[3];
            } else {
                const size_t bit = static_cast<size_t>(x) * bits;
                // Pixels are packed with the leftmost in the highest bits. At 4 bits, x = 3 starts
                // at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, which is the low half.
                const uint32_t i = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a shortened palette has no entry to read, so the pixel stays
                // black.
                if (i < colours) {
                    const uint8_t* q = p + palette_at + 4 * i;
                    rgb[0] = q[2];
                    rgb[1] = q[1];
                    rgb[2] = q[0];
                }
            }
            // The mask counts only where no alpha does. Its leftmost pixel is the top bit of each
            // byte.
            if (!has_alpha && has_mask && (mask[x / 8] >> (7 - x % 8) & 1)) {
                if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) {
                    alpha = 0;  // the screen shows through
                } else {
                    for (uint8_t& v : rgb) v = static_cast<uint8_t>(255 - v);  // inverts: over white
                }
            }
            uint8_t* out = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
            // The buffer was filled with zeros, so a transparent pixel stays 0 in all four bytes,
            // whatever colour the file held there.
            if (alpha == 0) continue;
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            out[3] = alpha;
        }
    }
    return true;
}

PointerKind pointer_kind(const uint8_t* data, size_t size) {
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "ACON", 4) == 0)
        return PointerKind::ani;
    if (size >= 4 && std::memcmp(data, "Xcur", 4) == 0) return PointerKind::xcursor;
    if (size >= 4 && get16(data) == 0 && (get16(data + 2) == 2 || get16(data + 2) == 1)) return PointerKind::cur;
    return PointerKind::unknown;
}

// Returns a position in pages, not a page's index in the file, or -1 if no page has 16 pixels on
// both sides. Pages with sides that are multiples of 16 are preferred, as each cell is then a
// block of equal size.
int best_page(const std::vector<PageSize>& pages) {
    int best = -1;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PageSize& p = pages[i];
        if (p.width < kCells || p.height < kCells) continue;
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        const PageSize& b = pages[static_cast<size_t>(best)];
        const bool even = p.width % kCells == 0 && p.height % kCells == 0;
        const bool best_even = b.width % kCells == 0 && b.height % kCells == 0;
        const long area = static_cast<long>(p.width) * p.height, best_area = static_cast<long>(b.width) * b.height;
        // A page of even cells beats one without; among even pages the smallest wins, among uneven
        // ones the largest, and on a tie the earlier stays. With 24, 32 and 48, 32 replaces 24 for
        // being even and 48 loses for being larger; with only 24 and 40, 40 wins.
        if (even != best_even ? even : even ? area < best_area : area > best_area) best = static_cast<int>(i);
    }
    return best;
}

int clamp_frame_ms(long ms) {
    return static_cast<int>(ms < kMinFrameMs ? kMinFrameMs : ms > kMaxFrameMs ? kMaxFrameMs : ms);
}

// ---- bringing a file in ------------------------------------------------------------

bool import_cur(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error) {
    std::vector<PageSize> pages;
    if (!cur_page_sizes(data, size, pages, error)) return false;
    const int best = best_page(pages);
    // No usable page has two causes: an empty list means that every page was a PNG, a filled one
    // that all bitmap pages were too small.
    if (best < 0) {
        error = pages.empty() ? "its pages are PNG pictures, which are not read"
                              : "it has no page of 16 x 16 pixels or more";
        return false;
    }
    ReadImage image;
    if (!read_cur_page(data, size, pages[static_cast<size_t>(best)].index, image, error)) return false;
    if (image.width < kCells || image.height < kCells) {  // its directory said otherwise
        error = say("the page picked is %llu x %llu pixels, fewer than 16 a side", static_cast<unsigned>(image.width),
                    static_cast<unsigned>(image.height));
        return false;
    }
    // The pointer is first touched here, after the last check that can fail. The frame keeps its
    // default duration, which import_ani overwrites for each step.
    pointer.frames.assign(1, PointerFrame{});
    record_from_image(image, pointer.frames[0].picture, pointer.hot_x, pointer.hot_y);
    pointer.page_width = image.width;
    pointer.page_height = image.height;
    return true;
}

namespace {

struct Span {
    // A chunk's body, as an offset from the start of the file and a length. Nothing is copied, so
    // it is valid only together with the data it was measured in.
    size_t at = 0, size = 0;
};

}  // namespace

// Works in two passes: the first walks the chunks and notes where they lie, the second plays the
// steps. Chunks may therefore come in any order, and if anih, rate or seq is repeated the last one
// counts. A failure during the second pass can leave some frames in pointer, so its contents are
// meaningful only when true is returned.
bool import_ani(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error) {
    if (pointer_kind(data, size) != PointerKind::ani) {
        error = "not a Windows animated cursor (RIFF ACON) file";
        return false;
    }
    // The form's length leaves out the 8 bytes of its own id and length. The kind test has already
    // required 12 bytes, so size - 8 cannot wrap.
    const size_t form = get32(data + 4);
    if (form > size - 8) {
        error = say("its RIFF form of %llu bytes runs past the end of the file (%llu bytes)", form, size);
        return false;
    }
    const size_t end = 8 + form;
    Span header, rate, seq;
    bool has_header = false, has_rate = false, has_seq = false;
    std::vector<Span> icons;
    for (size_t at = 12; at + 8 <= end;) {
        const std::string id(reinterpret_cast<const char*>(data + at), 4);
        const size_t n = get32(data + at + 4);
        // Written as a subtraction, which the loop's condition keeps from wrapping, so that a huge
        // length is caught before it is added to anything.
        if (n > end - at - 8) {
            error = say("the chunk at byte %llu is %llu bytes long, past the end of its RIFF form", at, n);
            return false;
        }
        const Span body{at + 8, n};
        if (id == "anih") {
            // The fields read later end at byte 36, the last being the flags at 32. Longer chunks
            // are accepted and the rest is ignored.
            if (n < 36) {
                error = say("its anih chunk is %llu bytes, not 36", n);
                return false;
            }
            header = body;
            has_header = true;
        } else if (id == "rate") {
            rate = body;
            has_rate = true;
        } else if (id == "seq ") {
            seq = body;
            has_seq = true;
        } else if (id == "LIST" && n >= 4 && std::memcmp(data + body.at, "fram", 4) == 0) {
            // The frames: one icon chunk each; other chunks in the list are passed over,
            // lists inside it too (they are not looked into).
            const size_t list_end = body.at + n;
            for (size_t f = body.at + 4; f + 8 <= list_end;) {
                const size_t m = get32(data + f + 4);
                if (m > list_end - f - 8) {
                    error = say("the frame chunk at byte %llu is %llu bytes long, past the end of its list", f, m);
                    return false;
                }
                if (std::memcmp(data + f, "icon", 4) == 0) {
                    if (icons.size() == static_cast<size_t>(kMaxReadFrames)) {
                        error = say("it holds more than %llu frames", kMaxReadFrames);
                        return false;
                    }
                    icons.push_back({f + 8, m});
                }
                f += 8 + m + (m & 1);
            }
        }
        // Chunks start at even distances, so an odd length is followed by one padding byte: a body
        // of 5 bytes at 20 puts the next chunk at 26. A missing pad at the very end merely ends
        // the loop.
        at = body.at + n + (n & 1);
    }
    if (!has_header) {
        error = "it has no anih chunk";
        return false;
    }
    const uint8_t* h = data + header.at;
    const uint32_t frames = get32(h + 4);
    uint32_t steps = get32(h + 8);
    const uint32_t default_rate = get32(h + 28);
    const uint32_t flags = get32(h + 32);
    // Bit 0 says that the frames are complete icon or cursor files, which is what import_cur
    // needs.
    if (!(flags & 1)) {
        error = "its frames are bare bitmaps; only frames stored as cursors are read";
        return false;
    }
    if (icons.empty()) {
        error = "it holds no frames";
        return false;
    }
    // This equality lets the test of f against frames below also guard the access to icons[f].
    if (frames != icons.size()) {
        error = say("its header counts %llu frames, the file holds %llu", frames, icons.size());
        return false;
    }
    // A step count of 0 is read as one step for each frame.
    if (steps == 0) steps = frames;
    if (steps > static_cast<uint32_t>(kMaxReadFrames)) {
        error = say("its header counts %llu steps, more than %llu", steps, kMaxReadFrames);
        return false;
    }
    if (has_seq && seq.size < 4ull * steps) {
        error = say("its seq chunk has %llu bytes for %llu steps", seq.size, steps);
        return false;
    }
    // Without a seq chunk step s shows frame s, so there cannot be more steps than frames. With
    // fewer steps, the last frames are not shown.
    if (!has_seq && steps > frames) {
        error = say("its header counts %llu steps of %llu frames and no seq chunk", steps, frames);
        return false;
    }
    if (has_rate && rate.size < 4ull * steps) {
        error = say("its rate chunk has %llu bytes for %llu steps", rate.size, steps);
        return false;
    }
    // Each frame brought in once, however often the steps show it.
    std::map<uint32_t, ImportedPointer> done;
    pointer.frames.clear();
    for (uint32_t s = 0; s < steps; ++s) {
        const uint32_t f = has_seq ? get32(data + seq.at + 4 * s) : s;
        if (f >= frames) {
            error = say("step %llu shows frame %llu of %llu", s + 1ull, f + 1ull, frames);
            return false;
        }
        auto it = done.find(f);
        if (it == done.end()) {
            ImportedPointer one;
            if (!import_cur(data + icons[f].at, icons[f].size, one, error)) {
                error = say("frame %llu: ", f + 1ull) + error;
                return false;
            }
            it = done.emplace(f, std::move(one)).first;
        }
        // The hot spot and page size of the whole pointer are those of the frame shown first,
        // which a seq chunk may make another than frame 0. Hot spots of later frames are dropped.
        if (s == 0) {
            pointer.hot_x = it->second.hot_x;
            pointer.hot_y = it->second.hot_y;
            pointer.page_width = it->second.page_width;
            pointer.page_height = it->second.page_height;
        }
        // A copy, because the same frame may appear in several steps with a different duration in
        // each.
        PointerFrame frame = it->second.frames[0];
        const uint32_t jiffies = has_rate ? get32(data + rate.at + 4 * s) : default_rate;
        // Durations are stored in sixtieths of a second; adding 30 rounds to the nearest
        // millisecond, so 10 gives 10030 / 60 = 167. The cap at 2^20 keeps the product, about 1.05
        // thousand million, within a 32-bit long before the result is clamped.
        frame.ms = clamp_frame_ms((static_cast<long>(std::min<uint32_t>(jiffies, 1u << 20)) * 1000 + 30) / 60);
        pointer.frames.push_back(frame);
    }
    return true;
}

namespace {

// Puts the parser's fault into words. What value and value2 mean depends on the fault, so each
// case must match what the parser stores for it. There is no default case: images_overlap leaves
// the switch for the last return.
std::string xcursor_problem(const XcursorProblem& p, size_t size) {
    const unsigned long long n = p.entry + 1;
    switch (p.fault) {
        case XcursorFault::too_large:
            return say("its %llu bytes are more than the %llu MiB an X11 cursor file may have", p.value,
                       kMaxXcursorFileBytes >> 20);
        case XcursorFault::not_xcursor:
            return "not an X11 cursor file";
        case XcursorFault::header_outside:
            return say("its header of %llu bytes does not fit in the file's %llu bytes", p.value, size);
        case XcursorFault::table_outside:
            return say("its table of %llu entries does not fit in the file's %llu bytes", p.value, size);
        case XcursorFault::table_too_long:
            return say("its table of %llu entries is more than the %llu read", p.value, kMaxXcursorImages);
        case XcursorFault::image_outside:
            return say("image %llu lies past the end of the file (at byte %llu of %llu)", n, p.value, size);
        case XcursorFault::image_unlike_entry:
            return say("image %llu does not match its table entry", n);
        case XcursorFault::image_side:
            return say("image %llu is %llu x %llu pixels, not 1 to 1024 a side", n, p.value, p.value2);
        case XcursorFault::hot_spot_outside:
            return say("the hot spot of image %llu lies outside it", n);
        case XcursorFault::pixels_outside:
            return say("the pixels of image %llu run past the end of the file", n);
        case XcursorFault::images_overlap:
            break;
    }
    return say("image %llu overlaps others: the images hold more pixels than the file's %llu bytes", n, size);
}

}  // namespace

// All images of the chosen nominal size become the frames, in the order the parser lists them. As
// with animations, a failure partway can leave frames in pointer, so it is to be used only after
// true.
bool import_xcursor(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error) {
    std::vector<XcursorImage> images;
    XcursorProblem problem;
    if (!parse_xcursor(data, size, images, problem)) {
        error = xcursor_problem(problem, size);
        return false;
    }
    // One page a nominal size: the first image of that size stands for its frames.
    std::vector<PageSize> pages;
    // Runs parallel to pages, so the position best_page returns indexes both. For nominal sizes
    // 24, 24, 32 and 32 both lists hold two elements, taken from images 0 and 2.
    std::vector<uint32_t> nominal;
    for (size_t i = 0; i < images.size(); ++i) {
        if (std::find(nominal.begin(), nominal.end(), images[i].nominal) != nominal.end()) continue;
        nominal.push_back(images[i].nominal);
        pages.push_back({images[i].width, images[i].height, i});
    }
    const int best = best_page(pages);
    if (best < 0) {
        error = images.empty() ? "it holds no images" : "it has no image of 16 x 16 pixels or more";
        return false;
    }
    const uint32_t size_picked = nominal[static_cast<size_t>(best)];
    pointer.frames.clear();
    for (const XcursorImage& c : images) {
        if (c.nominal != size_picked) continue;
        if (pointer.frames.size() == static_cast<size_t>(kMaxReadFrames)) {
            error = say("it holds more than %llu frames", kMaxReadFrames);
            return false;
        }
        // best_page saw only the first image of this size; later ones may have other dimensions
        // and must be checked before being reduced to cells.
        if (c.width < kCells || c.height < kCells) {
            error = say("a frame of size %llu is %llu x %llu pixels", c.nominal, static_cast<unsigned>(c.width),
                        static_cast<unsigned>(c.height));
            return false;
        }
        ReadImage image;
        image.width = c.width;
        image.height = c.height;
        image.hot_x = std::min(c.hot_x, c.width - 1);
        image.hot_y = std::min(c.hot_y, c.height - 1);
        const std::vector<uint32_t> argb = xcursor_pixels(data, c);
        image.rgba.resize(argb.size() * 4);
        for (size_t i = 0; i < argb.size(); ++i) {
            const uint32_t a = argb[i] >> 24;
            uint8_t* out = &image.rgba[4 * i];
            out[3] = static_cast<uint8_t>(a);
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = argb[i] >> (16 - 8 * k) & 0xFF;  // premultiplied by alpha
                // Undoes the premultiplication, rounding to nearest: v = 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. Alpha 0 would divide by zero and has no colour to
                // recover, and a colour greater than its alpha is held at 255.
                out[k] = static_cast<uint8_t>(a == 0 ? 0 : std::min<uint32_t>(255, (v * 255 + a / 2) / a));
            }
        }
        PointerFrame frame;
        int hx = 0, hy = 0;
        record_from_image(image, frame.picture, hx, hy);
        if (pointer.frames.empty()) {
            pointer.hot_x = hx;
            pointer.hot_y = hy;
            pointer.page_width = c.width;
            pointer.page_height = c.height;
        }
        frame.ms = clamp_frame_ms(c.delay);
        pointer.frames.push_back(frame);
    }
    // A single image is no animation, so its delay in the file is replaced by the default.
    if (pointer.frames.size() == 1) pointer.frames[0].ms = kDefaultFrameMs;
    return true;
}

// The entry point for a file of unknown format: its content alone decides, and icon files go the
// same way as cursors.
bool import_pointer(const uint8_t* data, size_t size, ImportedPointer& pointer, std::string& error) {
    switch (pointer_kind(data, size)) {
        case PointerKind::cur:
            return import_cur(data, size, pointer, error);
        case PointerKind::ani:
            return import_ani(data, size, pointer, error);
        case PointerKind::xcursor:
            return import_xcursor(data, size, pointer, error);
        case PointerKind::unknown:
            break;
    }
    error = "not a pointer file (.cur, .ani or X11 cursor)";
    return false;
}

// ---- down to cells -------------------------------------------------------------------

namespace {

// A weighted sum for comparing palette colours, running from 0 to 255000 as it is not divided by
// 1000.
int brightness(int c) {
    const auto& p = kPalette[static_cast<size_t>(c)];
    return 299 * p[0] + 587 * p[1] + 114 * p[2];
}

// Cell i of n pixels covers edge(i, n) to edge(i + 1, n) - 1, as the writers scale.
int edge(int i, int n) { return i * n / kCells; }

}  // namespace

// Each cell takes the most frequent palette colour among its opaque pixels, or 0 if it counts as
// not drawn. The image must have at least 16 pixels on both sides, which the importers check
// first, so that no cell is empty; rgba must hold width x height x 4 bytes.
void record_from_image(const ReadImage& image, icon_record& record, int& hot_x, int& hot_y) {
    const int w = image.width, h = image.height;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx) {
            // Cells may differ in width by a pixel: at 24 pixels cell 0 covers column 0 and cell 1
            // covers columns 1 and 2.
            const int x0 = edge(cx, w), x1 = edge(cx + 1, w), y0 = edge(cy, h), y1 = edge(cy + 1, h);
            int count[16] = {};
            int opaque = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * w + x) * 4];
                    if (p[3] < 128) continue;
                    ++opaque;
                    ++count[nearest_palette_colour(p, 1)];  // never 0, the transparent colour
                }
            // The middle pixel, the upper or left one of two where a side is even. In a 2 x 2 cell
            // that is the top left pixel.
            const uint8_t* centre =
                &image.rgba[(static_cast<size_t>((y0 + y1 - 1) / 2) * w + (x0 + x1 - 1) / 2) * 4];
            // Half the area is enough, and an opaque centre counts on its own, so a thin line
            // through the middle of a large cell survives. Either condition implies at least one
            // counted pixel, so a drawn cell never ends up as colour 0.
            const bool drawn = 2 * opaque >= (x1 - x0) * (y1 - y0) || centre[3] >= 128;
            int colour = 0;
            // On equal counts the darker colour wins, and the lower index if the brightness is
            // equal too. Two pixels of brightness 255000 against two of 150000 give the latter.
            if (drawn)
                for (int c = 1; c < 16; ++c)
                    if (count[c] > 0 && (colour == 0 || count[c] > count[colour] ||
                                         (count[c] == count[colour] && brightness(c) < brightness(colour))))
                        colour = c;
            record[cy][cx] = static_cast<int16_t>(colour);
        }
    // The cell whose pixels hold the hot spot.
    hot_x = 0;
    // Each loop moves on while the next cell starts at or before the hot spot, stopping at cell
    // 15. At 24 pixels, hot spot 7 passes the edges 1, 3, 4, 6 and 7 and stops before 9, giving
    // cell 5; this reverses pointer_image, which puts cell 5 at pixel 7.
    hot_y = 0;
    while (hot_x + 1 < kCells && edge(hot_x + 1, w) <= image.hot_x) ++hot_x;
    while (hot_y + 1 < kCells && edge(hot_y + 1, h) <= image.hot_y) ++hot_y;
}

}  // namespace pictarn_icon
