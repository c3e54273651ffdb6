#include "host/sdl/workplace.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>

#include "host/win32_api.h"
// After windows.h, which it needs.
#include <shlobj.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/places.h"

#ifndef PICTARN_VERSION
#define PICTARN_VERSION "unknown"
#endif
// The data folder as seen from the folder of the installed programs.
#ifndef PICTARN_DATA_FROM_BIN
#define PICTARN_DATA_FROM_BIN "../share/pictarn"
#endif

namespace workplace {

namespace {

constexpr char kShortUsage[] = "Usage: pictarn [--help] [--version] [FOLDER | FILE.icn]\n";

constexpr char kHelp[] = R"(Usage: pictarn [FOLDER | FILE.icn]

Pictarn, an editor for the shape of the mouse pointer, in a window of its own.

  pictarn           works in the current directory when it holds cur.dat (the
                    tool icons); otherwise in your own folder, Pictarn in your
)"
#ifdef _WIN32
R"(                    Pictures folder. That folder is made on first use and given
                    the sample pointers.)"
#else
R"(                    pictures folder (XDG_PICTURES_DIR of the XDG user directories),
                    or Pictarn in your home folder (~/Pictarn) when none is named.
                    That folder is made on first use and given the sample pointers.)"
#endif
R"(
  pictarn FOLDER    works in FOLDER.
  pictarn FILE.icn  works in the file's folder with the picture opened, as the
                    Open command opens it.

Open lists the icon files of the working directory and Save writes there. A working
directory without cur.dat takes the tool icons installed with the program.

Options:
  --help     prints this text and ends
  --version  prints the program's name and version and ends
)";

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

#ifdef _WIN32
// Folders as Windows names them: either slash separates, a drive letter may lead.
constexpr char kSeparators[] = "/\\";

int change_dir(const std::string& path) { return ::_chdir(path.c_str()); }

// The folder of the running program, from the system's own record of its file.
std::string own_folder() {
    char buf[4 * MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return {};
    const std::string path(buf, n);
    const size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
#else
constexpr char kSeparators[] = "/";

int change_dir(const std::string& path) { return ::chdir(path.c_str()); }

// The folder of the running program. Linux names the program's file in /proc/self/exe;
// elsewhere the system has its own call for it.
std::string own_folder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0 || static_cast<size_t>(n) >= buf.size() - 1) return {};
    std::string path(buf.data(), static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}
#endif

// The installed data folder (share/pictarn beside the installed programs' bin), or empty
// for a program that is not installed, such as one run from its build folder.
std::string installed_data() {
    const std::string bin = own_folder();
    if (bin.empty()) return {};
    const std::string data = bin + "/" + PICTARN_DATA_FROM_BIN;
    return is_directory(data) ? data : std::string();
}

#ifdef _WIN32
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
#else
std::string real_path(const std::string& path) {
    char* p = ::realpath(path.c_str(), nullptr);
    if (!p) return {};
    std::string out(p);
    std::free(p);
    return out;
}
#endif

// Whether `folder` is the data folder or lies inside it.
bool inside(const std::string& folder, const std::string& data) {
    if (data.empty()) return false;
    const std::string f = real_path(folder), d = real_path(data);
    if (f.empty() || d.empty()) return false;
    return f == d || (f.size() > d.size() && f.compare(0, d.size(), d) == 0 &&
                      std::strchr(kSeparators, f[d.size()]) != nullptr);
}

#ifdef _WIN32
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

// Makes `path` and the folders above it that are missing. True when `path` was made now
// (false when it was there already, or on failure, errno then telling why).
bool make_folder(const std::string& path) {
    for (size_t sep = path.find_first_of(kSeparators, 3); sep != std::string::npos;
         sep = path.find_first_of(kSeparators, sep + 1))
        CreateDirectoryA(path.substr(0, sep).c_str(), nullptr);  // most are there already
    if (CreateDirectoryA(path.c_str(), nullptr)) return true;
    errno = last_errno();
    if (errno == EEXIST && !is_directory(path)) errno = ENOTDIR;
    return false;
}

// Copies one file into a file that must not exist yet: a file of the user's of that name
// is never touched. True when the whole copy was made.
bool copy_new(const std::string& from, const std::string& to) {
    if (CopyFileA(from.c_str(), to.c_str(), TRUE)) return true;
    errno = last_errno();
    return false;
}

// Gives a new folder the sample pointers of the data folder.
void seed(const std::string& data, const std::string& folder) {
    const std::string samples = data + "\\samples";
    WIN32_FIND_DATAA e;
    HANDLE d = FindFirstFileA((samples + "\\*.icn").c_str(), &e);
    if (d == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = e.cFileName;
        if ((e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || name.size() < 5 ||
            _stricmp(name.c_str() + name.size() - 4, ".icn") != 0)
            continue;
        if (!copy_new(samples + "\\" + name, folder + "\\" + name) && errno != EEXIST)
            std::fprintf(stderr, "pictarn: cannot copy the sample %s into %s: %s\n", name.c_str(),
                         folder.c_str(), std::strerror(errno));
    } while (FindNextFileA(d, &e));
    FindClose(d);
}
#else

std::string home_folder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// A value of user-dirs.dirs: "$HOME/..." or "/..." in double quotes, with backslash
// escapes. Whether one was read.
bool quoted_value(const std::string& text, std::string& value) {
    if (text.empty() || text[0] != '"') return false;
    value.clear();
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') return true;
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
    }
    return false;
}

// The pictures folder of the XDG user directories. The file, like the shell file it is,
// lets its last line for a name count, and comes before the environment.
std::string pictures_folder(const std::string& home) {
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/') config = c;
    else config = home + "/.config";
    std::string value;
    bool named = false;
    std::ifstream in(config + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        constexpr char kName[] = "XDG_PICTURES_DIR=";
        if (line.compare(start, sizeof kName - 1, kName) != 0) continue;
        std::string v;
        if (quoted_value(line.substr(start + sizeof kName - 1), v)) {
            value = v;
            named = true;
        }
    }
    if (!named) {
        if (const char* e = std::getenv("XDG_PICTURES_DIR"); e && *e) {
            value = e;
            named = true;
        }
    }
    if (!named) return home;
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
        value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
        return home;  // neither form the user directories allow
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

// Makes `path` and the folders above it that are missing. True when `path` was made now
// (false when it was there already, or on failure, errno then telling why).
bool make_folder(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string above = path.substr(0, slash);
        if (::mkdir(above.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    if (errno == EEXIST && !is_directory(path)) errno = ENOTDIR;
    return false;
}

// Copies one file into a file that must not exist yet: a file of the user's of that name
// is never touched. True when the whole copy was made.
bool copy_new(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(to.c_str());
    return ok;
}

// Gives a new folder the sample pointers of the data folder.
void seed(const std::string& data, const std::string& folder) {
    const std::string samples = data + "/samples";
    DIR* d = ::opendir(samples.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".icn") != 0) continue;
        if (!copy_new(samples + "/" + name, folder + "/" + name) && errno != EEXIST)
            std::fprintf(stderr, "pictarn: cannot copy the sample %s into %s: %s\n", name.c_str(),
                         folder.c_str(), std::strerror(errno));
    }
    ::closedir(d);
}
#endif

// The user's folder as the working directory, made and seeded on first use. False when
// it can neither be made nor entered; the current directory then stays.
bool enter_user_folder(const std::string& data) {
    const std::string folder = user_folder();
    if (folder.empty()) {
        std::fprintf(stderr, "pictarn: no home folder; working in the current directory\n");
        return false;
    }
    const bool made = make_folder(folder);
    if (!made && errno != EEXIST) {
        std::fprintf(stderr, "pictarn: cannot make %s: %s; working in the current directory\n",
                     folder.c_str(), std::strerror(errno));
        return false;
    }
    if (made && !data.empty()) seed(data, folder);
    if (change_dir(folder) != 0) {
        std::fprintf(stderr, "pictarn: cannot work in %s: %s; working in the current directory\n",
                     folder.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

Start usage_error(const std::string& message) {
    std::fprintf(stderr, "pictarn: %s\n%s", message.c_str(), kShortUsage);
    return Start{2, {}};
}

}  // namespace

#ifdef _WIN32
std::string user_folder() {
    char pictures[MAX_PATH];
    if (SHGetFolderPathA(nullptr, CSIDL_MYPICTURES | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, pictures) != S_OK)
        return {};
    return std::string(pictures) + "\\Pictarn";
}
#else
std::string user_folder() {
    const std::string home = home_folder();
    if (home.empty()) return {};
    const std::string pictures = pictures_folder(home);
    return (pictures == "/" ? std::string() : pictures) + "/Pictarn";
}
#endif

Start prepare(int argc, char** argv) {
    std::vector<std::string> operands;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_done || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
        } else if (arg == "--") {
            options_done = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return Start{0, {}};
        } else if (arg == "--version") {
            std::printf("pictarn %s\n", PICTARN_VERSION);
            return Start{0, {}};
        } else {
            return usage_error("unknown option '" + arg + "'");
        }
    }
    if (operands.size() > 1) return usage_error("one FOLDER or FILE.icn at most");

    const std::string data = installed_data();
    if (!data.empty()) host::data_folder = data;

    Start start;
    if (operands.empty()) {
        if (!data.empty() && (!exists("cur.dat") || inside(".", data))) enter_user_folder(data);
        return start;
    }
    std::string folder = operands[0];
    if (!is_directory(folder)) {
        const size_t slash = folder.find_last_of(kSeparators);
        start.open = slash == std::string::npos ? folder : folder.substr(slash + 1);
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
#ifdef _WIN32
        if (folder.size() == 2 && folder[1] == ':') folder += '\\';  // the root of that drive
#endif
    }
    if (!is_directory(folder)) {
        std::fprintf(stderr, "pictarn: cannot work in %s: %s\n", folder.c_str(),
                     exists(folder) ? std::strerror(ENOTDIR) : std::strerror(ENOENT));
        return Start{1, {}};
    }
    if (inside(folder, data)) {
        // An installed file is opened where it lies, the user's folder taking the work.
        if (!start.open.empty()) start.open = real_path(folder) + "/" + start.open;
        enter_user_folder(data);
        return start;
    }
    if (change_dir(folder) != 0) {
        std::fprintf(stderr, "pictarn: cannot work in %s: %s\n", folder.c_str(), std::strerror(errno));
        return Start{1, {}};
    }
    return start;
}

}  // namespace workplace
