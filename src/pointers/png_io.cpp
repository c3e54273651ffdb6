// PNG through libpng. libpng reports errors by longjmp, so every function that calls into
// it under setjmp keeps only plain data in its own frame; the C++ objects live in the
// caller.

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "pointers/pointer_files.h"

namespace pictarn_icon {

namespace {

struct ErrorText {
    char text[200] = "";
};

void on_error(png_structp png, png_const_charp message) {
    auto* e = static_cast<ErrorText*>(png_get_error_ptr(png));
    std::snprintf(e->text, sizeof e->text, "%s", message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}  // warnings change nothing we write or read

void sink_write(png_structp png, png_bytep data, size_t n) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + n);
}

void sink_flush(png_structp) {}

// The image data of a 16 x 16 picture takes a few KiB at most, even uncompressed with 16-bit
// channels and interlaced. A file with far more is refused rather than inflated: deflate
// expands a thousandfold, so it could keep the reader busy for minutes.
constexpr size_t kMaxImageData = 16 * 1024;
constexpr png_uint_32 kIDAT = 0x49444154;  // the chunk type "IDAT" as libpng names chunks

struct Source {
    FILE* file;
    size_t image_data = 0;  // bytes of IDAT chunks read so far
};

void source_read(png_structp png, png_bytep data, size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if ((png_get_io_state(png) & PNG_IO_CHUNK_DATA) != 0 &&
        png_get_io_chunk_type(png) == kIDAT) {
        s->image_data += n;
        if (s->image_data > kMaxImageData) png_error(png, "more image data than a 16 x 16 picture holds");
    }
    if (std::fread(data, 1, n, s->file) != n)
        png_error(png, std::ferror(s->file) ? "read error" : "the file ends too early");
}

bool encode_rows(png_structp png, png_infop info, png_bytepp rows, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

enum class Decoded { ok, failed, wrong_size };

// Reads the header and, for a 16 x 16 image, its pixels as RGBA 8-bit into rgba.
Decoded decode(png_structp png, png_infop info, uint8_t* rgba, png_uint_32* width,
               png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return Decoded::failed;
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    if (*width != kCells || *height != kCells) return Decoded::wrong_size;
    // Whatever the colour type and bit depth: palette and low-depth grey expanded, tRNS
    // turned into alpha, 16 bits scaled to 8, grey made RGB, and opaque alpha added where
    // the image has none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != kCells * 4) png_error(png, "unexpected pixel layout");
    png_bytep rows[kCells];
    for (int y = 0; y < kCells; ++y) rows[y] = rgba + y * kCells * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return Decoded::ok;
}

}  // namespace

std::vector<uint8_t> encode_png(const uint8_t* rgba, int width, int height, std::string& error) {
    ErrorText e;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &e, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return {};
    }
    std::vector<uint8_t> bytes;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4);
    png_set_write_fn(png, &bytes, sink_write, sink_flush);
    const bool ok = encode_rows(png, info, rows.data(), width, height);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        error = std::string("libpng: ") + e.text;
        return {};
    }
    return bytes;
}

PngRead read_png16(const std::string& path, uint8_t (&rgba)[kCells * kCells * 4], uint32_t& width,
                   uint32_t& height, std::string& error) {
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return PngRead::cannot_open;
    }
    png_byte signature[8];
    const size_t got = std::fread(signature, 1, sizeof signature, f);
    if (got != sizeof signature && std::ferror(f)) {
        error = std::strerror(errno);
        std::fclose(f);
        return PngRead::cannot_open;
    }
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        error = "not a PNG file";
        std::fclose(f);
        return PngRead::not_png;
    }
    ErrorText e;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &e, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(f);
        error = "libpng could not start";
        return PngRead::not_png;
    }
    Source source{f};
    png_set_read_fn(png, &source, source_read);
    png_set_sig_bytes(png, sizeof signature);
    // Nothing but the pixels matters here: text, profiles, gamma and the rest are skipped
    // unread, so that none of them is inflated (a small compressed chunk can hold
    // hundreds of MiB) or kept.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_uint_32 w = 0, h = 0;
    const Decoded d = decode(png, info, rgba, &w, &h);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    width = w;
    height = h;
    switch (d) {
        case Decoded::ok:
            return PngRead::ok;
        case Decoded::wrong_size:
            error = "the image is " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels, not 16 x 16";
            return PngRead::wrong_size;
        case Decoded::failed:
            break;
    }
    error = std::string("not a readable PNG file (") + e.text + ")";
    return PngRead::not_png;
}

}  // namespace pictarn_icon
