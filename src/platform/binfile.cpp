/*
 * Buffers bytes between the callers and the system's descriptor calls, and builds safe replacement
 * of whole files on top. A File reads or writes through one buffer, and a failed write marks it so
 * that later puts, syncs and the close fail too. write_whole ties the calls together: it fills a
 * new file beside the target, syncs and closes it, and then renames it over the target. Armed
 * fault counters can make single steps fail on the way.
 */
#include "platform/binfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/places.h"
#include "platform/binfile_os.h"

namespace binfile {

namespace {

// A counter of 3 lets two calls pass, trips on the third and then rests at 0, where nothing trips.
bool trips(int& counter) { return counter > 0 && --counter == 0; }

constexpr size_t kBuffer = 4096;

}  // namespace

struct File {
    int fd = -1;
    bool writing = false;
    bool failed = false;  // a buffered write already failed
    uint8_t buf[kBuffer];
    // When reading, pos is the next byte to hand out of the len fetched; when writing, len bytes
    // wait for the disk and pos is unused.
    size_t pos = 0, len = 0;
    // The byte put back, 0 to 255, or -1 for none.
    int pushed = -1;
    bool stopped = false;  // nothing more is to be read from this file
};

File* wrap(int fd, bool writing) {
    if (fd < 0) return nullptr;
    File* f = new File;
    f->fd = fd;
    f->writing = writing;
    return f;
}

File* create(const char* name) {
    if (trips(faults.create)) {
        errno = EIO;
        return nullptr;
    }
    return wrap(os::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666), true);
}

// The new file shares the target's folder because a rename in one step cannot cross file systems.
// "pics/a.cur" gives the folder "pics/", a bare "a.cur" the empty one.
File* create_beside(const char* beside, std::string& made) {
    if (trips(faults.create)) {
        errno = EIO;
        return nullptr;
    }
    const std::string path(beside);
    const size_t slash = path.find_last_of(os::kSeparators);
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return wrap(os::create_unique(dir, made), true);
}

// A stopped file ends at once, even with a byte put back or bytes still buffered. Otherwise the
// byte put back comes first.
int get(File* f) {
    if (f->stopped) return -1;
    if (f->pushed >= 0) {
        const int b = f->pushed;
        f->pushed = -1;
        return b;
    }
    if (f->pos == f->len) {
        long n;
        do n = os::read(f->fd, f->buf, kBuffer);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return -1;
        f->pos = 0;
        f->len = static_cast<size_t>(n);
    }
    return f->buf[f->pos++];
}

void unget(File* f, int byte) { f->pushed = byte & 0xFF; }

void stop(File* f) { f->stopped = true; }

// A write may take fewer bytes than asked, so the loop goes on from where the last one ended.
static bool flush(File* f) {
    size_t done = 0;
    while (done < f->len) {
        const long n = os::write(f->fd, f->buf + done, f->len - done);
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

// Full buffers are flushed only when more bytes follow: 5000 bytes into an empty buffer write 4096
// and leave 904 waiting for the next flush.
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
    return os::sync(f->fd) == 0;
}

// Releases the descriptor and the File on failure too, so f must not be used afterwards. The error
// is held in err because the later steps could overwrite errno.
bool close(File* f) {
    bool ok = true;
    int err = 0;
    if (f->writing) {
        ok = !f->failed && flush(f);
        if (!ok) err = errno;
    }
    if (os::close(f->fd) != 0 && ok) {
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
    // When both places fail, errno tells of the first try.
    if (!f) errno = saved;
    return f;
}

bool replace(const char* from, const char* to) {
    if (trips(faults.replace)) {
        errno = EIO;
        return false;
    }
    return os::rename_over(from, to);
}

// Keeps errno, so that cleaning up after a failed write does not hide the reason for it.
void remove(const char* name) {
    const int saved = errno;
    std::remove(name);
    errno = saved;
}

bool is_file(const char* name) {
    struct stat st {};
    return ::stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

bool write_whole(const char* name, const std::function<bool(File*)>& fill, Failed* failed) {
    if (failed) *failed = Failed::create;
    std::string target;
    if (!os::write_target(name, target)) return false;
    os::Kept kept;
    if (!os::may_replace(target, kept)) return false;
    std::string made;
    File* f = create_beside(target.c_str(), made);
    if (!f) return false;
    if (failed) *failed = Failed::write;
    bool ok = fill(f);
    ok = ok && sync(f);
    // close stands first in the expression, so that it runs even when filling or syncing has
    // failed.
    ok = close(f) && ok;
    // Handed on before the rename, so that the target's name never stands for a file without the
    // old permissions.
    if (ok && kept.keeps) os::hand_on(made, kept);
    ok = ok && replace(made.c_str(), target.c_str());
    if (!ok) remove(made.c_str());
    return ok;
}

bool write_whole(const char* name, const std::vector<uint8_t>& bytes) {
    return write_whole(name, [&](File* f) { return put(f, bytes.data(), bytes.size()); });
}

}  // namespace binfile
