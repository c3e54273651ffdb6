// peak_of OUT PROGRAM [ARG ...]: runs PROGRAM as a child and writes the child's peak
// resident memory in KiB (ru_maxrss from wait4) to the file OUT; exits with the child's
// status (128 + the signal when a signal ended it).
//
// A child that a large process starts directly inherits that process's peak: the kernel
// keeps the high-water mark of the memory the child had before its exec, which is the
// parent's. This small program, built without sanitizers, stands in between, so that the
// figure is the converted program's own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: peak_of OUT PROGRAM [ARG ...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    while (wait4(pid, &status, 0, &ru) < 0) {
    }
    if (FILE* f = std::fopen(argv[1], "w")) {
        std::fprintf(f, "%ld\n", ru.ru_maxrss);
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
