#include "platform/services.h"

#ifdef _WIN32
#include "host/win32_api.h"
#else
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"

int getch() { return host::read_key() & 0xFF; }
int kbhit() { return host::key_waiting() ? 1 : 0; }

void sound(unsigned f) { host::tone(static_cast<int>(f)); }
void nosound() { host::tone_off(); }

void delay(unsigned t) { host::delay(static_cast<int>(t)); }

int quit_requested() { return host::close_requested() ? 1 : 0; }

void exit_program(int status) { host::exit(status); }

namespace {

// A pattern of ordinary characters, '*' and '?', matched without regard to case.
bool matches(const char* pattern, const char* name) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (matches(pattern + 1, n)) return true;
            if (*n == 0) return false;
        }
    }
    if (*name == 0) return false;
    if (*pattern != '?' &&
        std::tolower(static_cast<unsigned char>(*pattern)) != std::tolower(static_cast<unsigned char>(*name)))
        return false;
    return matches(pattern + 1, name + 1);
}

}  // namespace

struct ffsearch {
    std::vector<std::string> names;
    size_t next = 0;
};

ffblk::ffblk() = default;
ffblk::~ffblk() = default;

namespace {

int give(ffblk* block) {
    ffsearch* s = block->search.get();
    if (!s) return -1;
    if (s->next >= s->names.size()) {
        block->search.reset();
        return -1;
    }
    const std::string& n = s->names[s->next++];
    std::memcpy(block->ff_name, n.c_str(), n.size() + 1);
    return 0;
}

}  // namespace

#ifdef _WIN32
// The names of the current directory's files (not folders) that match. Names are taken in
// the system's own UTF-16 form: only those of plain printable ASCII are given, so that a
// name found here opens again exactly as it was found; others are skipped like names too
// long to give.
int findfirst(const char* pattern, ffblk* block, int attrib) {
    (void)attrib;  // read-only files are found like any other
    block->search.reset();
    WIN32_FIND_DATAW e;
    HANDLE d = FindFirstFileW(L"*", &e);
    if (d == INVALID_HANDLE_VALUE) return -1;
    auto s = std::make_unique<ffsearch>();
    do {
        if (e.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) continue;
        char n[13];
        size_t len = 0;
        bool plain = true;
        for (const wchar_t* w = e.cFileName; *w && plain; ++w, ++len)
            plain = len < 12 && *w >= 0x20 && *w < 0x7F;
        if (!plain) continue;
        for (size_t i = 0; i <= len; ++i) n[i] = static_cast<char>(e.cFileName[i]);
        if (matches(pattern, n)) s->names.emplace_back(n);
    } while (FindNextFileW(d, &e));
    FindClose(d);
    std::sort(s->names.begin(), s->names.end());
    block->search = std::move(s);
    return give(block);
}
#else
int findfirst(const char* pattern, ffblk* block, int attrib) {
    (void)attrib;  // read-only files are found like any other
    block->search.reset();
    DIR* d = opendir(".");
    if (!d) return -1;
    auto s = std::make_unique<ffsearch>();
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (std::strlen(n) > MAXNAME || !matches(pattern, n)) continue;
        struct stat st;
        if (stat(n, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        s->names.emplace_back(n);
    }
    closedir(d);
    std::sort(s->names.begin(), s->names.end());
    block->search = std::move(s);
    return give(block);
}
#endif

int findnext(ffblk* block) { return give(block); }
