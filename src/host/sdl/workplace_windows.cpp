// The workplace on Windows: the user's folder in the Pictures folder the shell names, the
// program's own file from the system's record of it, names compared as Windows compares
// them.
#include <direct.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "host/win32_api.h"
// After windows.h, which it needs.
#include <shlobj.h>

#include "host/sdl/workplace.h"
#include "host/sdl/workplace_os.h"

namespace workplace {

std::string user_folder() {
    char pictures[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, pictures) != S_OK)
        return {};
    return std::string(pictures) + "\\Pictarn";
}

namespace os {

namespace {

// errno for the last failed call of the system, for the messages.
int last_errno() {
    switch (GetLastError()) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}

}  // namespace

// Either slash separates, a drive letter may lead.
const char kSeparators[] = "\\/";

const char kUserFolderHelp[] =
    "                    Pictures folder. That folder is made on first use and given\n"
    "                    the sample pointers.\n";

int change_dir(const std::string& folder) { return ::_chdir(folder.c_str()); }

std::string own_folder() {
    char buf[4 * MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return {};
    const std::string path(buf, n);
    const size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The full path, with backslashes and in small letters, as Windows compares names.
std::string real_path(const std::string& path) {
    char buf[4 * MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
    if (n == 0 || n >= sizeof buf) return {};
    std::string out(buf, n);
    for (char& c : out) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (out.size() > 3 && out.back() == '\\') out.pop_back();
    return out;
}

std::string as_folder(const std::string& folder) {
    return folder.size() == 2 && folder[1] == ':' ? folder + '\\' : folder;  // the root of that drive
}

bool make_folder(const std::string& path) {
    for (size_t sep = path.find_first_of(kSeparators, 3); sep != std::string::npos;
         sep = path.find_first_of(kSeparators, sep + 1))
        CreateDirectoryA(path.substr(0, sep).c_str(), nullptr);  // most are there already
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    errno = last_errno();
    return false;
}

std::vector<std::string> icon_files(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA e;
    HANDLE d = FindFirstFileA((folder + "\\*.icn").c_str(), &e);
    if (d == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = e.cFileName;
        if ((e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && name.size() >= 5 &&
            _stricmp(name.c_str() + name.size() - 4, ".icn") == 0)
            names.push_back(name);
    } while (FindNextFileA(d, &e));
    FindClose(d);
    return names;
}

bool copy_new(const std::string& from, const std::string& to) {
    if (CopyFileA(from.c_str(), to.c_str(), TRUE)) return true;
    errno = last_errno();
    return false;
}

}  // namespace os

}  // namespace workplace
