// What the file layer asks of the operating system, one file for each (binfile_posix.cpp,
// binfile_windows.cpp, picked by the build); binfile.cpp builds the file layer's calls on
// them. Failures set errno, as the file layer's own calls do.
#pragma once

#include <cstddef>
#include <string>

namespace binfile {

struct File;

// A File over the descriptor fd, or nullptr when fd is negative (made by binfile.cpp).
File* wrap(int fd, bool writing);

namespace os {

// The characters that separate folders in a path.
extern const char kSeparators[];

// The system's descriptor calls, always on the bytes as given and never handed on to
// programs started from ours.
int open(const char* name, int flags, int mode);
long read(int fd, void* buf, size_t n);
long write(int fd, const void* buf, size_t n);
int sync(int fd);
int close(int fd);

// A new file for writing in the folder `dir` (empty for the working directory, else
// ending in a separator), under a name of our own that nothing else has taken; its name
// is stored in `made`. A negative descriptor on failure.
int create_unique(const std::string& dir, std::string& made);

// Renames `from` over `to` in one step.
bool rename_over(const char* from, const char* to);

// Where writing to `name` would put the bytes (see write_whole). False on failure.
bool write_target(const char* name, std::string& target);

// What a replaced file hands on to the file that replaces it.
struct Kept {
    bool keeps = false;      // the replaced file has something to hand on, in `bits`
    unsigned long bits = 0;  // the permission bits (POSIX) or the attributes (Windows)
};
// Whether the file at `target`, if any, may be replaced, as opening it for writing would
// decide; what it hands on in `kept`. False (errno set) when it is refused.
bool may_replace(const std::string& target, Kept& kept);
// Gives the new file `made` what the replaced one handed on; errno is kept as it was.
void hand_on(const std::string& made, const Kept& kept);

}  // namespace os

}  // namespace binfile
