#include "binfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace binfile {

Faults faults;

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

File* open_read(const char* name) { return wrap(::open(name, O_RDONLY | O_CLOEXEC), false); }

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

namespace {
std::string data_folder;
}  // namespace

void set_data_folder(const std::string& folder) { data_folder = folder; }

File* open_data(const char* name) {
    File* f = open_read(name);
    // Only a file that is not there is looked for elsewhere: one that is there but cannot
    // be read is reported as it is.
    if (f || errno != ENOENT || data_folder.empty()) return f;
    const int saved = errno;
    f = open_read((data_folder + "/" + name).c_str());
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

}  // namespace binfile
