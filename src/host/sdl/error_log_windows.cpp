// The log of what pictarn.exe writes on standard error (error_log.h). Standard error
// becomes the writing end of a pipe; a thread of the log's own reads the pipe and hands
// each piece on to where standard error went before, if anywhere, and to the log. The log
// is kept short: whenever something comes (seldom: a failed save's reason, a folder that
// cannot be made), the file is written again with its last kKeptLines lines, at most
// kKeptBytes bytes. A session that writes nothing leaves the log as it was, and makes no
// folder for it.
#include "host/sdl/error_log.h"

#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/win32_api.h"
// After windows.h, which it needs.
#include <shlobj.h>

namespace error_log {

namespace {

constexpr size_t kKeptLines = 300;
constexpr size_t kKeptBytes = 64 * 1024;

std::wstring log_folder;
std::wstring log_path;
std::string kept;                       // the log's text as the file holds it
bool session_named = false;             // this session's heading line is in `kept`
HANDLE earlier = INVALID_HANDLE_VALUE;  // standard error as the program was given it
HANDLE reader = INVALID_HANDLE_VALUE;   // the pipe's reading end
HANDLE thread = nullptr;

// Cuts `text` to its last kKeptLines lines, and those to their last kKeptBytes bytes,
// from the start of a line where there is one.
void trim(std::string& text) {
    size_t lines = 0;
    size_t from = 0;
    // A newline that ends the text ends its last line; each newline before it starts one.
    for (size_t i = text.size() > 0 ? text.size() - 1 : 0; i-- > 0;)
        if (text[i] == '\n' && ++lines == kKeptLines) {
            from = i + 1;
            break;
        }
    if (text.size() - from > kKeptBytes) {
        from = text.size() - kKeptBytes;
        const size_t line = text.find('\n', from);
        if (line != std::string::npos && line + 1 < text.size()) from = line + 1;
    }
    text.erase(0, from);
}

// The log as it is, or its last part where it is long.
void load() {
    HANDLE f = CreateFileW(log_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(f, &size) && size.QuadPart > static_cast<LONGLONG>(2 * kKeptBytes)) {
        LARGE_INTEGER at{};
        at.QuadPart = size.QuadPart - static_cast<LONGLONG>(2 * kKeptBytes);
        SetFilePointerEx(f, at, nullptr, FILE_BEGIN);
    }
    char buf[4096];
    DWORD n = 0;
    while (kept.size() < 2 * kKeptBytes && ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) kept.append(buf, n);
    CloseHandle(f);
    trim(kept);
}

void save() {
    CreateDirectoryW(log_folder.c_str(), nullptr);  // made with the first line, if not there
    HANDLE f = CreateFileW(log_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr);
    CloseHandle(f);
}

void append(const char* text, size_t n) {
    if (!session_named) {
        // Where the last session's text ended in the middle of a line, that line ends.
        if (!kept.empty() && kept.back() != '\n') kept += "\r\n";
        SYSTEMTIME t;
        GetLocalTime(&t);
        char line[96];
        std::snprintf(line, sizeof line, "-- pictarn %s, %04u-%02u-%02u %02u:%02u:%02u\r\n", PICTARN_VERSION, t.wYear,
                      t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
        kept += line;
        session_named = true;
    }
    kept.append(text, n);
    trim(kept);
    save();
}

DWORD WINAPI pass_on(void*) {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(reader, buf, sizeof buf, &n, nullptr) && n > 0) {
        DWORD written = 0;
        if (earlier != INVALID_HANDLE_VALUE) WriteFile(earlier, buf, n, &written, nullptr);
        append(buf, n);
    }
    return 0;
}

// At the end of the program: what is still in the pipe reaches the log. Closing standard
// error closes the pipe's last writing end, which ends the thread once it has read all.
void finish() {
    std::fflush(stderr);
    _close(_fileno(stderr));
    WaitForSingleObject(thread, 2000);
}

std::wstring local_folder() {
    wchar_t local[MAX_PATH];
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, local) != S_OK)
        return {};
    return std::wstring(local) + L"\\Pictarn";
}

}  // namespace

void start() {
    log_folder = local_folder();
    if (log_folder.empty()) return;
    log_path = log_folder + L"\\pictarn.log";
    load();

    const HANDLE given = GetStdHandle(STD_ERROR_HANDLE);
    if (given != nullptr && given != INVALID_HANDLE_VALUE &&
        !DuplicateHandle(GetCurrentProcess(), given, GetCurrentProcess(), &earlier, 0, FALSE, DUPLICATE_SAME_ACCESS))
        earlier = INVALID_HANDLE_VALUE;
    HANDLE writer = INVALID_HANDLE_VALUE;
    if (!CreatePipe(&reader, &writer, nullptr, 0)) return;
    // The reader first: a pipe that nobody reads would stop the program once it is full.
    thread = CreateThread(nullptr, 0, pass_on, nullptr, 0, nullptr);
    // Text mode, as standard error has: a line ends in CR LF, in the log as before.
    const int fd = thread ? _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY | _O_TEXT) : -1;
    if (fd < 0) {
        CloseHandle(writer);  // which ends the thread, if there is one
        return;
    }
    std::fflush(stderr);
    // A program without a console may have standard error on no descriptor at all.
    if (_fileno(stderr) < 0 && !std::freopen("NUL", "w", stderr)) {
        _close(fd);
        return;
    }
    const int to = _fileno(stderr);
    const bool moved = _dup2(fd, to) == 0;
    _close(fd);
    if (!moved) return;
    SetStdHandle(STD_ERROR_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(to)));
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::clearerr(stderr);
    std::atexit(finish);
}

}  // namespace error_log
