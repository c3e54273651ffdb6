// The file layer on POSIX systems: descriptors opened close-on-exec, permission bits kept
// by a replaced file, and symbolic links followed to where they lead.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/binfile.h"
#include "platform/binfile_os.h"

namespace binfile {

namespace os {

const char kSeparators[] = "/";

int open(const char* name, int flags, int mode) { return ::open(name, flags | O_CLOEXEC, mode); }
long read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
long write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int sync(int fd) { return ::fsync(fd); }
int close(int fd) { return ::close(fd); }

int create_unique(const std::string& dir, std::string& made) {
    std::string pattern = dir + ".pictarn-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return fd;
    // mkstemp makes the file private; a saved picture gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    made = pattern;
    return fd;
}

bool rename_over(const char* from, const char* to) { return std::rename(from, to) == 0; }

// A link whose target does not exist yet leads to that target, where opening the link for
// writing would create the file. False (errno ELOOP) for links in a loop.
bool write_target(const char* name, std::string& target) {
    target = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0) return false;
        link.resize(static_cast<size_t>(n));
        if (link.empty() || link[0] != '/') {
            const size_t slash = target.find_last_of('/');
            if (slash != std::string::npos) link = target.substr(0, slash + 1) + link;
        }
        target = link;
    }
    errno = ELOOP;
    return false;
}

bool may_replace(const std::string& target, Kept& kept) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return true;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    kept.keeps = S_ISREG(old.st_mode);
    kept.bits = old.st_mode & 07777;
    return true;
}

void hand_on(const std::string& made, const Kept& kept) {
    const int saved = errno;
    ::chmod(made.c_str(), static_cast<mode_t>(kept.bits));
    errno = saved;
}

}  // namespace os

File* open_read(const char* name) {
    // Opened without waiting, so that a pipe without a writer cannot hold the program up
    // before it has been told apart from a file.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return nullptr;
    // Only a regular file holds records: a directory, a pipe or a device cannot be opened.
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = EINVAL;
    if (err != 0) {
        ::close(fd);
        errno = err;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return wrap(fd, false);
}

}  // namespace binfile
