// The workplace on POSIX systems: the user's folder in the pictures folder of the XDG
// user directories, the program's own file from /proc/self/exe.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "host/sdl/workplace.h"
#include "host/sdl/workplace_os.h"

namespace workplace {

namespace {

// A HOME that is unset or empty falls through to the password database's entry for the user. An
// empty result means neither source names a folder, and user_folder then returns empty too.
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
        // The first unescaped quote ends the value and the rest of the line is ignored. Text that
        // runs out before one counts as unread, though `value` may then hold a part.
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
    // A relative XDG_CONFIG_HOME is passed over in favour of .config under the home folder.
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/') config = c;
    else config = home + "/.config";
    std::string value;
    bool named = false;
    std::ifstream in(config + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        constexpr char kName[] = "XDG_PICTURES_DIR=";
        // sizeof counts the terminating null, hence the - 1. The name must be followed directly by
        // the equals sign for the line to match.
        if (line.compare(start, sizeof kName - 1, kName) != 0) continue;
        // Read into a string of its own, so that a malformed later line leaves an earlier good
        // value standing.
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
    // With home /home/ann, "$HOME/Pics" keeps "/Pics" from position 5 on and becomes
    // /home/ann/Pics. The test of the sixth character keeps "$HOMES/Pics" from passing as the home
    // folder.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
        value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
        return home;  // neither form the user directories allow
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    return value;
}

}  // namespace

std::string user_folder() {
    const std::string home = home_folder();
    if (home.empty()) return {};
    const std::string pictures = pictures_folder(home);
    // A pictures folder of "/" is the one value still ending in a slash, and would otherwise give
    // "//Pictarn".
    return (pictures == "/" ? std::string() : pictures) + "/Pictarn";
}

namespace os {

const char kSeparators[] = "/";

const char kUserFolderHelp[] =
    "                    pictures folder (XDG_PICTURES_DIR of the XDG user directories),\n"
    "                    or Pictarn in your home folder (~/Pictarn) when none is named.\n"
    "                    That folder is made on first use and given the sample pointers.\n";

int change_dir(const std::string& folder) { return ::chdir(folder.c_str()); }

// Linux names the program's file in /proc/self/exe.
std::string own_folder() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    // readlink cuts a long path short without an error, so a filled buffer is taken as a cut path
    // and refused.
    if (n <= 0 || static_cast<size_t>(n) >= buf.size() - 1) return {};
    std::string path(buf.data(), static_cast<size_t>(n));
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string real_path(const std::string& path) {
    // Given a null buffer, realpath allocates the result, which must be freed here. It resolves
    // symbolic links and fails for a path that does not exist.
    char* p = ::realpath(path.c_str(), nullptr);
    if (!p) return {};
    std::string out(p);
    std::free(p);
    return out;
}

std::string as_folder(const std::string& folder) { return folder; }

bool make_folder(const std::string& path) {
    // The search starts at 1 to skip a leading slash: /home/ann/Pictarn tries /home, then
    // /home/ann, and the last mkdir makes the folder itself. Only that one decides the result, so
    // its EEXIST tells enter_user_folder that this is not the first use.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string above = path.substr(0, slash);
        if (::mkdir(above.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    return ::mkdir(path.c_str(), 0777) == 0;
}

std::vector<std::string> icon_files(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        // Five characters at least, so a bare ".icn" is left out; the match is case-sensitive.
        if (name.size() >= 5 && name.compare(name.size() - 4, 4, ".icn") == 0) names.push_back(name);
    }
    ::closedir(d);
    return names;
}

bool copy_new(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // O_EXCL makes the check and the creation one step; an existing file gives EEXIST, which seed
    // passes over silently.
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
        // write may take less than asked: if 3000 of 4096 bytes go out, the next round sends the
        // remaining 1096.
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
    // Some write errors are reported only at close, so its result counts towards success.
    if (::close(out) != 0) ok = false;
    // Removes a partial copy, which would otherwise block a later copy with EEXIST. The file is
    // this call's own, since O_EXCL let it be created.
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace os

}  // namespace workplace
