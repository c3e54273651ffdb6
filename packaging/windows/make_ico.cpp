// Build tool of the Windows programs: turns a picture (.icn) into a Windows icon file
// (.ico) for their resources. Each cell becomes a square of pixels in its colour of the
// 16, colour 0 transparent, at the sizes Windows asks for: 16, 24, 32, 48 and 64 pixels as
// 32-bit bitmaps, 256 pixels as PNG.
//   make_ico IN.icn OUT.ico
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/binfile.h"
#include "records/icon_record.h"

namespace {

// The 16 colours as the editor shows them at start-up (6-bit levels widened to 8 bits).
constexpr uint8_t kColours[16][3] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

void put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The picture at `size` pixels as straight RGBA, row by row from the top.
std::vector<uint8_t> rgba(const icon_record& rec, int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const int scale = size / 16;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int c = static_cast<uint16_t>(rec[y / scale][x / scale]) & 0x0F;
            uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = kColours[c][0];
            p[1] = kColours[c][1];
            p[2] = kColours[c][2];
            p[3] = c == 0 ? 0 : 255;
        }
    return px;
}

// An icon image in bitmap form: the header, BGRA rows from the bottom, the AND mask (1 =
// transparent), each mask row padded to 32 bits.
std::vector<uint8_t> bitmap(const icon_record& rec, int size) {
    const std::vector<uint8_t> px = rgba(rec, size);
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, static_cast<uint32_t>(size));
    put32(out, static_cast<uint32_t>(size * 2));  // the colour rows and the mask rows
    put16(out, 1);
    put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    const int row_bytes = (size + 31) / 32 * 4;
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(row_bytes), 0);
        for (int x = 0; x < size; ++x)
            if (px[(static_cast<size_t>(y) * size + x) * 4 + 3] == 0) row[static_cast<size_t>(x / 8)] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> png(const icon_record& rec, int size) {
    const std::vector<uint8_t> px = rgba(rec, size);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, px.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, px.data(), 0, nullptr)) return {};
    out.resize(bytes);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_ico IN.icn OUT.ico\n");
        return 2;
    }
    icon_record rec{};
    binfile::File* in = binfile::open_read(argv[1]);
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    const int whole = read_icon_record(in, rec);
    binfile::close(in);
    if (!whole) {
        std::fprintf(stderr, "%s: short record\n", argv[1]);
        return 1;
    }
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    std::vector<std::vector<uint8_t>> images;
    for (int size : sizes) images.push_back(size == 256 ? png(rec, size) : bitmap(rec, size));
    for (const auto& image : images)
        if (image.empty()) {
            std::fprintf(stderr, "make_ico: libpng could not make the PNG image\n");
            return 1;
        }
    // The directory: type 1 (icon), then one entry per image; 0 stands for 256 pixels.
    std::vector<uint8_t> ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, static_cast<unsigned>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        ico.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));
        ico.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));
        ico.push_back(0);  // no palette
        ico.push_back(0);
        put16(ico, 1);   // planes
        put16(ico, 32);  // bits per pixel
        put32(ico, static_cast<uint32_t>(images[i].size()));
        put32(ico, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());
    if (!binfile::write_whole(argv[2], [&](binfile::File* f) { return binfile::put(f, ico.data(), ico.size()); })) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
