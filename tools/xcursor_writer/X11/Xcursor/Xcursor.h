// The part of libXcursor's interface that pictarn-icon uses to write X cursor files, for
// systems without libXcursor (Windows): the same types and calls, writing the same bytes.
// An X cursor file is plain little-endian data: a file header, a table of contents, and
// one image chunk per image (ARGB pixels, premultiplied by the caller).
#pragma once

#include <cstdint>

typedef int XcursorBool;
typedef uint32_t XcursorUInt;
typedef XcursorUInt XcursorDim;
typedef XcursorUInt XcursorPixel;

#define XcursorTrue 1
#define XcursorFalse 0

#define XCURSOR_IMAGE_TYPE 0xfffd0002
#define XCURSOR_IMAGE_VERSION 1
#define XCURSOR_IMAGE_MAX_SIZE 0x7fff

struct XcursorImage {
    XcursorUInt version;   // the image chunk's version
    XcursorDim size;       // the nominal size, for the desktop's choice among sizes
    XcursorDim width;      // actual width and height in pixels
    XcursorDim height;
    XcursorDim xhot;       // the hot spot
    XcursorDim yhot;
    XcursorUInt delay;     // milliseconds to the next frame of an animation
    XcursorPixel* pixels;  // width x height, row by row
};

struct XcursorImages {
    int nimage;             // images in use
    XcursorImage** images;  // room for as many as asked for at creation
    char* name;
};

// An image of width x height pixels (all 0), with its pixels in the same allocation;
// nullptr when a side is beyond XCURSOR_IMAGE_MAX_SIZE or memory runs out.
XcursorImage* XcursorImageCreate(int width, int height);
void XcursorImageDestroy(XcursorImage* image);

// Room for `size` images, none in use; destroying it destroys the images in use.
XcursorImages* XcursorImagesCreate(int size);
void XcursorImagesDestroy(XcursorImages* images);

// Writes the images into the named file, created or emptied; XcursorFalse when an image
// is malformed or the file could not be written completely.
XcursorBool XcursorFilenameSaveImages(const char* file, const XcursorImages* images);
