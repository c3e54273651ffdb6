// What the replay host asks of the operating system about its own process, one file for
// each (process_posix.cpp, process_windows.cpp, picked by the build).
#pragma once

namespace replay_process {

// Standard output and standard error as plain bytes: the log and the messages are the
// same bytes on every system, with no "\r" before "\n".
void plain_byte_output();

// The process's peak resident memory so far, in KiB; -1 when the system does not tell.
long long peak_kib();

}  // namespace replay_process
