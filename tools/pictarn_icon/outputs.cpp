// Writing outputs whole or not at all: everything goes into a new file in the output's
// directory, which is renamed over the output only once it was written, synced and closed
// without error, and removed on any failure.

#include <X11/Xcursor/Xcursor.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "icon_tool.h"
#include "platform/binfile.h"

namespace pictarn_icon {

namespace {

std::string reason() { return errno ? std::strerror(errno) : "unknown error"; }

// Makes the new file, lets `fill` write it (through the open file, or by its name), and
// puts it in place of `path`.
bool write_through(const std::string& path,
                   const std::function<bool(binfile::File*, const std::string&)>& fill,
                   std::string& error) {
    std::string temp;
    errno = 0;
    binfile::File* f = binfile::create_beside(path.c_str(), temp);
    if (!f) {
        error = "cannot create a new file beside " + path + ": " + reason();
        return false;
    }
    errno = 0;
    bool ok = fill(f, temp) && binfile::sync(f);
    std::string why = ok ? std::string() : reason();
    errno = 0;
    if (!binfile::close(f) && ok) {
        ok = false;
        why = reason();
    }
    if (ok) {
        errno = 0;
        if (binfile::replace(temp.c_str(), path.c_str())) return true;
        why = reason();
    }
    binfile::remove(temp.c_str());
    error = "cannot write " + path + ": " + why;
    return false;
}

}  // namespace

bool write_whole(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    return write_through(
        path,
        [&](binfile::File* f, const std::string&) {
            return binfile::put(f, bytes.data(), bytes.size());
        },
        error);
}

bool write_icn_whole(const std::string& path, const icon_record& record, std::string& error) {
    return write_through(
        path, [&](binfile::File* f, const std::string&) { return write_icon_record(f, record); },
        error);
}

bool save_xcursor(const std::string& path, const icon_record& record, int hot_x, int hot_y,
                  bool colour, int size, std::string& error) {
    XcursorImages* images = XcursorImagesCreate(1);
    XcursorImage* image = XcursorImageCreate(size, size);
    if (!images || !image) {
        if (images) XcursorImagesDestroy(images);
        if (image) XcursorImageDestroy(image);
        error = "out of memory";
        return false;
    }
    const int scale = size / kCells;
    image->size = static_cast<XcursorDim>(size);
    image->xhot = static_cast<XcursorDim>(hot_x * scale);
    image->yhot = static_cast<XcursorDim>(hot_y * scale);
    image->delay = 0;
    const std::vector<uint32_t> pixels = xcursor_pixels(record, size, colour);
    std::memcpy(image->pixels, pixels.data(), pixels.size() * sizeof(uint32_t));
    images->images[images->nimage++] = image;  // now owned by images

    // libXcursor writes by file name: it rewrites the new, still empty file made beside
    // the output, which keeps that file's name unique and its permissions.
    const bool ok = write_through(
        path,
        [&](binfile::File*, const std::string& temp) {
            return XcursorFilenameSaveImages(temp.c_str(), images) != 0;
        },
        error);
    XcursorImagesDestroy(images);
    return ok;
}

}  // namespace pictarn_icon
