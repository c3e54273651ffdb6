#include "platform/binfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/places.h"

namespace binfile {

namespace {

bool trips(int& counter) { return counter > 0 && --counter == 0; }

constexpr size_t kBuffer = 4096;

}  // namespace

struct File {
    int fd = -1;
    bool writing = false;
    bool failed = false;  // a buffered write already failed
    uint8_t buf[kBuffer];
    size_t pos = 0, len = 0;
    int pushed = -1;
    bool stopped = false;  // nothing more is to be read from this file
};

static File* wrap(int fd, bool writing) {
    if (fd < 0) return nullptr;
    File* f = new File;
    f->fd = fd;
    f->writing = writing;
    return f;
}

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

File* create(const char* name) {
    if (trips(faults.create)) {
        errno = EIO;
        return nullptr;
    }
    return wrap(::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), true);
}

File* create_beside(const char* beside, std::string& made) {
    if (trips(faults.create)) {
        errno = EIO;
        return nullptr;
    }
    std::string dir(beside);
    const size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    std::string pattern = dir + ".pictarn-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return nullptr;
    // mkstemp makes the file private; a saved picture gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    made = pattern;
    return wrap(fd, true);
}

int get(File* f) {
    if (f->stopped) return -1;
    if (f->pushed >= 0) {
        const int b = f->pushed;
        f->pushed = -1;
        return b;
    }
    if (f->pos == f->len) {
        ssize_t n;
        do n = ::read(f->fd, f->buf, kBuffer);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return -1;
        f->pos = 0;
        f->len = static_cast<size_t>(n);
    }
    return f->buf[f->pos++];
}

void unget(File* f, int byte) { f->pushed = byte & 0xFF; }

void stop(File* f) { f->stopped = true; }

static bool flush(File* f) {
    size_t done = 0;
    while (done < f->len) {
        const ssize_t n = ::write(f->fd, f->buf + done, f->len - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            f->failed = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    f->len = 0;
    return true;
}

bool put(File* f, const uint8_t* data, size_t n) {
    if (trips(faults.write)) {
        errno = ENOSPC;
        f->failed = true;
        return false;
    }
    if (f->failed) return false;
    while (n > 0) {
        if (f->len == kBuffer && !flush(f)) return false;
        const size_t take = std::min(n, kBuffer - f->len);
        std::memcpy(f->buf + f->len, data, take);
        f->len += take;
        data += take;
        n -= take;
    }
    return true;
}

bool sync(File* f) {
    if (f->failed || !flush(f)) return false;
    return ::fsync(f->fd) == 0;
}

bool close(File* f) {
    bool ok = true;
    int err = 0;
    if (f->writing) {
        ok = !f->failed && flush(f);
        if (!ok) err = errno;
    }
    if (::close(f->fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    delete f;
    // The fault counter counts every close, also one that failed by itself.
    if (trips(faults.close) && ok) {
        ok = false;
        err = EIO;
    }
    if (!ok) errno = err ? err : EIO;
    return ok;
}

File* open_data(const char* name) {
    File* f = open_read(name);
    // Only a file that is not there is looked for elsewhere: one that is there but cannot
    // be read is reported as it is.
    if (f || errno != ENOENT || host::data_folder.empty()) return f;
    const int saved = errno;
    f = open_read((host::data_folder + "/" + name).c_str());
    if (!f) errno = saved;
    return f;
}

bool replace(const char* from, const char* to) {
    if (trips(faults.replace)) {
        errno = EIO;
        return false;
    }
    return std::rename(from, to) == 0;
}

void remove(const char* name) {
    const int saved = errno;
    ::unlink(name);
    errno = saved;
}

bool is_file(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// Where writing to `name` would put the bytes: the name itself, or where its symbolic
// links lead. A link whose target does not exist yet leads to that target, where opening
// the link for writing would create the file. False (errno ELOOP) for links in a loop.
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

}  // namespace

bool write_whole(const char* name, const std::function<bool(File*)>& fill, Failed* failed) {
    if (failed) *failed = Failed::create;
    std::string target;
    if (!write_target(name, target)) return false;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return false;
    std::string made;
    File* f = create_beside(target.c_str(), made);
    if (!f) return false;
    if (failed) *failed = Failed::write;
    bool ok = fill(f);
    ok = ok && sync(f);
    ok = close(f) && ok;
    if (ok && exists && S_ISREG(old.st_mode)) {
        const int saved = errno;
        ::chmod(made.c_str(), old.st_mode & 07777);
        errno = saved;
    }
    ok = ok && replace(made.c_str(), target.c_str());
    if (!ok) remove(made.c_str());
    return ok;
}

bool write_whole(const char* name, const std::vector<uint8_t>& bytes) {
    return write_whole(name, [&](File* f) { return put(f, bytes.data(), bytes.size()); });
}

}  // namespace binfile
