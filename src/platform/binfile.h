// Plain binary file access of our own: bytes go to and come from the disk exactly as
// given, with no text handling of the system underneath. Failures set errno, so that the
// caller can report them with perror.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/faults.h"

namespace binfile {

struct File;

// Open an existing regular file for reading (through symbolic links); nullptr if it cannot
// be opened. A directory (errno EISDIR), a pipe or a device (EINVAL) counts as a file that
// cannot be opened, and opening one never waits.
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

// Write the file `name` whole or not at all: `fill` writes the content into a new file
// beside it, which takes the name in one step only once it is written, synced and closed
// without error; on any failure the new file is removed and `name` is as it was. An
// existing file is treated as opening it for writing would treat it: one that may not be
// written is refused, one reached through symbolic links is replaced where the links
// lead (created there when the last link leads nowhere yet), and the new file keeps the
// permissions of the file it replaces. On Windows, which has neither permission bits nor
// such links, a read-only file is refused and the new file keeps the old one's hidden,
// system and archive attributes. False with errno set on failure, and in `failed`
// (when given) whether the new file could not be made at all or failed later.
enum class Failed { create, write };
bool write_whole(const char* name, const std::function<bool(File*)>& fill, Failed* failed = nullptr);
bool write_whole(const char* name, const std::vector<uint8_t>& bytes);

// Whether name is a regular file that exists (following symbolic links).
bool is_file(const char* name);

// The program's own data files ("cur.dat"): read from the working directory when it holds
// one, else from the data folder that the program's entry names (host::data_folder, an
// installed program's share/pictarn), so that the working directory can be any folder of
// the user's. Nothing is ever written there.
// Open the data file `name` for reading: the working directory's, or, when it has no file
// of that name, the data folder's. nullptr (errno set) when neither can be opened.
File* open_data(const char* name);

// Rename a file over another one in one step; false on failure.
bool replace(const char* from, const char* to);
// Remove a file; failures are ignored.
void remove(const char* name);

// The failures a test can arm for these calls (host/faults.h).
using host::Faults;
using host::faults;

}  // namespace binfile
