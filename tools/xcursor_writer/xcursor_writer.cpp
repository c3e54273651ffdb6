// Writing X cursor files without libXcursor; see X11/Xcursor/Xcursor.h beside this file.
#include "X11/Xcursor/Xcursor.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr XcursorUInt kMagic = 0x72756358;  // "Xcur" read as a little-endian word
constexpr XcursorUInt kFileVersion = 0x00010000;
constexpr XcursorUInt kFileHeaderBytes = 4 * 4;
constexpr XcursorUInt kTocEntryBytes = 3 * 4;
// Nine words, 36 bytes: the same nine values the save loop writes ahead of each image's pixels, so
// the two must change together or the stored positions go wrong.
constexpr XcursorUInt kImageHeaderBytes = 4 * 4 + 5 * 4;

// Shifting emits the lowest byte first whatever the host's byte order: 0x00010000 goes out as 00
// 00 01 00.
void put(std::vector<unsigned char>& out, XcursorUInt v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// Stricter than XcursorImageCreate, which accepts a zero width or height; such an image can be
// created but not saved. The hotspot may equal the width or height.
bool well_formed(const XcursorImage* image) {
    return image && image->width > 0 && image->height > 0 && image->width <= XCURSOR_IMAGE_MAX_SIZE &&
           image->height <= XCURSOR_IMAGE_MAX_SIZE && image->size <= XCURSOR_IMAGE_MAX_SIZE &&
           image->xhot <= image->width && image->yhot <= image->height && image->pixels;
}

}  // namespace

XcursorImage* XcursorImageCreate(int width, int height) {
    if (width < 0 || height < 0 || width > XCURSOR_IMAGE_MAX_SIZE || height > XCURSOR_IMAGE_MAX_SIZE) return nullptr;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The header and pixels share one block, so a single free releases both and pixels must never
    // be freed by itself. calloc leaves the hotspot, delay and every pixel at zero.
    void* block = std::calloc(1, sizeof(XcursorImage) + pixels * sizeof(XcursorPixel));
    if (!block) return nullptr;
    XcursorImage* image = static_cast<XcursorImage*>(block);
    image->version = XCURSOR_IMAGE_VERSION;
    image->pixels = reinterpret_cast<XcursorPixel*>(image + 1);
    // The nominal size is the longer side: 24 by 32 gives 32.
    image->size = static_cast<XcursorDim>(width > height ? width : height);
    image->width = static_cast<XcursorDim>(width);
    image->height = static_cast<XcursorDim>(height);
    return image;
}

void XcursorImageDestroy(XcursorImage* image) { std::free(image); }

XcursorImages* XcursorImagesCreate(int size) {
    if (size < 0) return nullptr;
    // The pointer array sits behind the struct in the same block. nimage stays 0 and size is not
    // recorded, so the caller must raise nimage as it fills slots, without passing size.
    void* block = std::calloc(1, sizeof(XcursorImages) + static_cast<size_t>(size) * sizeof(XcursorImage*));
    if (!block) return nullptr;
    XcursorImages* images = static_cast<XcursorImages*>(block);
    images->images = reinterpret_cast<XcursorImage**>(images + 1);
    return images;
}

// Frees the first nimage images too, so an image must not sit in two slots or two sets. The name
// must be null or come from malloc's family.
void XcursorImagesDestroy(XcursorImages* images) {
    if (!images) return;
    for (int n = 0; n < images->nimage; ++n) XcursorImageDestroy(images->images[n]);
    std::free(images->name);
    std::free(images);
}

XcursorBool XcursorFilenameSaveImages(const char* file, const XcursorImages* images) {
    if (!file || !images || images->nimage < 0) return XcursorFalse;
    // Every image is checked before the file is opened, so a bad one leaves an existing file
    // untouched.
    for (int n = 0; n < images->nimage; ++n)
        if (!well_formed(images->images[n])) return XcursorFalse;
    const XcursorUInt count = static_cast<XcursorUInt>(images->nimage);
    std::vector<unsigned char> out;
    put(out, kMagic);
    put(out, kFileHeaderBytes);
    put(out, kFileVersion);
    put(out, count);
    // The table of contents: each image's type, nominal size and place in the file.
    XcursorUInt position = kFileHeaderBytes + count * kTocEntryBytes;
    for (int n = 0; n < images->nimage; ++n) {
        const XcursorImage* image = images->images[n];
        put(out, XCURSOR_IMAGE_TYPE);
        put(out, image->size);
        put(out, position);
        // With two 32 by 32 images the first position is 16 + 2 * 12 = 40 and the second 40 + 36 +
        // 4096 = 4172. This holds only while the next loop writes images in the same order.
        position += kImageHeaderBytes + image->width * image->height * 4;
    }
    for (int n = 0; n < images->nimage; ++n) {
        const XcursorImage* image = images->images[n];
        for (XcursorUInt v : {kImageHeaderBytes, XcursorUInt(XCURSOR_IMAGE_TYPE), image->size,
                              XcursorUInt(XCURSOR_IMAGE_VERSION), image->width, image->height, image->xhot,
                              image->yhot, image->delay})
            put(out, v);
        const size_t pixels = static_cast<size_t>(image->width) * image->height;
        for (size_t i = 0; i < pixels; ++i) put(out, image->pixels[i]);
    }
    std::FILE* f = std::fopen(file, "wb");
    if (!f) return XcursorFalse;
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose comes first so that the stream is closed even after a short write; it also flushes
    // buffered bytes, so a full disk may show up only here.
    return (std::fclose(f) == 0 && written) ? XcursorTrue : XcursorFalse;
}
