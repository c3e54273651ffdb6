// Plain binary file access of our own: bytes go to and come from the disk exactly as
// given, with no text handling of the system underneath. Failures set errno, so that the
// caller can report them with perror.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace binfile {

struct File;

// Open an existing file for reading; nullptr if it cannot be opened.
File* open_read(const char* name);
// Create (or empty) a file for writing; nullptr if it cannot be created.
File* create(const char* name);
// Create a new file with a unique name in the directory of `beside` for writing; its name
// is stored in `made`. nullptr if it cannot be created.
File* create_beside(const char* beside, std::string& made);

// The next byte, or -1 at the end of the file (or on a read error).
int get(File* f);
// Put one byte back so that the next get() returns it; one byte of push-back at most.
void unget(File* f, int byte);
// From now on get() returns -1 for this file, as at its end.
void stop(File* f);

// Write bytes; false if they could not all be written.
bool put(File* f, const uint8_t* data, size_t n);
// Force written bytes onto the disk; false on failure.
bool sync(File* f);
// Close the file; false if buffered bytes could not be written or the close failed. The
// file is gone either way.
bool close(File* f);

// Rename a file over another one in one step; false on failure.
bool replace(const char* from, const char* to);
// Remove a file; failures are ignored.
void remove(const char* name);

// Write a file whole or not at all: `fill` writes the contents into a new file beside
// `name`, which takes the place of `name` only once it was written, synced and closed
// without error; on any failure the new file is removed and an existing file is left as it
// was. An existing file is treated as opening it for writing would treat it: one that may
// not be written is refused, and the new one keeps what the system lets us keep of it (on
// POSIX systems its permission bits, and a symbolic link is followed, so that the file is
// replaced where it lies; on Windows its attributes). False, with errno set, on failure.
bool write_whole(const char* name, const std::function<bool(File*)>& fill);

// A fault seam for tests: each counter, when positive, counts down on every call of its
// kind and makes the call that brings it to zero fail (errno EIO, or ENOSPC for writes).
struct Faults {
    int create = 0;   // create() and create_beside()
    int write = 0;    // put()
    int close = 0;    // close()
    int replace = 0;  // replace()
};
extern Faults faults;

}  // namespace binfile
