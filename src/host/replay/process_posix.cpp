// The replay host's process on POSIX systems: output is plain bytes already, and Linux
// tells the peak resident memory in /proc/self/status.
#include <fstream>
#include <string>

#include "host/replay/process.h"

namespace replay_process {

void plain_byte_output() {}

long long peak_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6));
    return -1;
}

}  // namespace replay_process
