// The replay host's process on Windows: the C runtime's output put into binary mode, and
// the peak working set as the system counts it.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "host/win32_api.h"
// After windows.h, which it needs.
#include <psapi.h>

#include "host/replay/process.h"

namespace replay_process {

void plain_byte_output() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

long long peak_kib() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long long>(counters.PeakWorkingSetSize / 1024);
}

}  // namespace replay_process
