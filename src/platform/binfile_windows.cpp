// The file layer on Windows: the C runtime's descriptors in binary mode, the system's own
// replacing move, and a replaced file's attributes kept in place of permission bits.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "host/win32_api.h"
#include "platform/binfile.h"
#include "platform/binfile_os.h"

namespace binfile {

namespace os {

namespace {

// The C runtime's descriptors, always in binary mode (bytes as given, no line-end
// translation) and not handed on to programs started from ours.
constexpr int kOpenFlags = _O_BINARY | _O_NOINHERIT;

// What Windows keeps of a file beside its contents: the attributes a user may set.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// errno for the last failed call of the system, for the caller's perror.
int errno_of_last_error() {
    switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE: return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_NOT_SAME_DEVICE: return EXDEV;
        default: return EIO;
    }
}

}  // namespace

// Either slash separates, and a drive letter's colon ends a folder too.
const char kSeparators[] = "/\\:";

int open(const char* name, int flags, int mode) { return ::_open(name, flags | kOpenFlags, mode); }
long read(int fd, void* buf, size_t n) { return ::_read(fd, buf, static_cast<unsigned>(n)); }
long write(int fd, const void* buf, size_t n) { return ::_write(fd, buf, static_cast<unsigned>(n)); }
int sync(int fd) { return ::_commit(fd); }
int close(int fd) { return ::_close(fd); }

int create_unique(const std::string& dir, std::string& made) {
    // A name of our own, created only where none exists yet.
    static unsigned serial = 0;
    const unsigned long long seed = GetTickCount64() * 2654435761ULL ^ GetCurrentProcessId() << 16;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char unique[16];
        std::snprintf(unique, sizeof unique, "%06llx", (seed + ++serial * 40503ULL) & 0xFFFFFF);
        std::string name = dir + ".pictarn-" + unique;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool rename_over(const char* from, const char* to) {
    // Written through, so that the move is on the disk when it returns.
    if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = errno_of_last_error();
    return false;
}

bool write_target(const char* name, std::string& target) {
    target = name;
    return true;  // the system's own replacing move decides what a link there means
}

bool may_replace(const std::string& target, Kept& kept) {
    // A read-only file is refused, as opening it for writing would refuse it; a folder
    // too, where the system would only say that access is denied.
    const DWORD attributes = GetFileAttributesA(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return true;
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        errno = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EISDIR : EACCES;
        return false;
    }
    kept.bits = attributes & kKeptAttributes;
    kept.keeps = kept.bits != 0;
    return true;
}

void hand_on(const std::string& made, const Kept& kept) {
    const int saved = errno;
    SetFileAttributesA(made.c_str(), static_cast<DWORD>(kept.bits));
    errno = saved;
}

}  // namespace os

File* open_read(const char* name) { return wrap(os::open(name, O_RDONLY, 0), false); }

}  // namespace binfile
