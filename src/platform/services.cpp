/*
 * Passes keyboard, sound, timing and exit calls on to the host, and offers file searches in the
 * findfirst and findnext style. findfirst collects and sorts all matching names at once and keeps
 * the list in the caller's block. Each findnext then hands out the next name from it.
 */
#include "platform/services.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/services_os.h"

int getch() { return host::read_key() & 0xFF; }
int kbhit() { return host::key_waiting() ? 1 : 0; }

void sound(unsigned f) { host::tone(static_cast<int>(f)); }
void nosound() { host::tone_off(); }

void delay(unsigned t) { host::delay(static_cast<int>(t)); }

int quit_requested() { return host::close_requested() ? 1 : 0; }

void exit_program(int status) { host::exit(status); }

bool services_os::matches(const char* pattern, const char* name) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') {
        // The star tries every tail of the name, the empty one included, so "*.pic" matches
        // "A.PIC".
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

struct ffsearch {
    std::vector<std::string> names;
    size_t next = 0;
};

// Defined here because destroying the search needs the complete ffsearch type.
ffblk::ffblk() = default;
ffblk::~ffblk() = default;

namespace {

int give(ffblk* block) {
    ffsearch* s = block->search.get();
    if (!s) return -1;
    if (s->next >= s->names.size()) {
        // The list is freed at its end, and further calls keep returning -1.
        block->search.reset();
        return -1;
    }
    const std::string& n = s->names[s->next++];
    std::memcpy(block->ff_name, n.c_str(), n.size() + 1);
    return 0;
}

}  // namespace

int findfirst(const char* pattern, ffblk* block, int attrib) {
    (void)attrib;  // read-only files are found like any other
    // Dropped first, so a failed search leaves no old names for findnext.
    block->search.reset();
    auto s = std::make_unique<ffsearch>();
    if (!services_os::list_matching(pattern, s->names)) return -1;
    std::sort(s->names.begin(), s->names.end());
    block->search = std::move(s);
    return give(block);
}

int findnext(ffblk* block) { return give(block); }
