// The fuzzer's bytes as a file that the readers open by name, as they open files on disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A finding: the target's name and what went wrong on standard error, then the abort the
// fuzzer records the input by.
[[noreturn]] inline void fuzz_fault(const char* target, const char* what) {
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

// Whether a reader refused the bytes (`read` false); a refusal must say why in `error`,
// else it is a finding of `target`.
inline bool refused(bool read, const std::string& error, const char* target) {
    if (!read && error.empty()) fuzz_fault(target, "a failure without a reason");
    return !read;
}

// An anonymous file holding the bytes; its descriptor goes to fd (the caller closes it),
// its name is returned. Empty when no such file can be made.
inline std::string bytes_as_file(const uint8_t* data, size_t size, int& fd) {
    fd = memfd_create("fuzz-input", 0);
    if (fd < 0) return {};
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}
