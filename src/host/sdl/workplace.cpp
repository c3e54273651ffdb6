#include "host/sdl/workplace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/places.h"
#include "host/sdl/workplace_os.h"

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

constexpr char kHelpStart[] = R"(Usage: pictarn [FOLDER | FILE.icn]

Pictarn, an editor for the shape of the mouse pointer, in a window of its own.

  pictarn           works in the current directory when it holds cur.dat (the
                    tool icons); otherwise in your own folder, Pictarn in your
)";

constexpr char kHelpEnd[] = R"(  pictarn FOLDER    works in FOLDER.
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

// The installed data folder (share/pictarn beside the installed programs' bin), or empty
// for a program that is not installed, such as one run from its build folder.
std::string installed_data() {
    const std::string bin = os::own_folder();
    if (bin.empty()) return {};
    const std::string data = bin + "/" + PICTARN_DATA_FROM_BIN;
    return is_directory(data) ? data : std::string();
}

// Whether `folder` is the data folder or lies inside it.
bool inside(const std::string& folder, const std::string& data) {
    if (data.empty()) return false;
    const std::string f = os::real_path(folder), d = os::real_path(data);
    if (f.empty() || d.empty()) return false;
    return f == d || (f.size() > d.size() && f.compare(0, d.size(), d) == 0 &&
                      std::strchr(os::kSeparators, f[d.size()]) != nullptr);
}

// Makes `path` and the folders above it that are missing. True when `path` was made now
// (false when it was there already, or on failure, errno then telling why).
bool make_folder(const std::string& path) {
    if (os::make_folder(path)) return true;
    if (errno == EEXIST && !is_directory(path)) errno = ENOTDIR;
    return false;
}

// Gives a new folder the sample pointers of the data folder.
void seed(const std::string& data, const std::string& folder) {
    const char separator = os::kSeparators[0];
    const std::string samples = data + separator + "samples";
    for (const std::string& name : os::icon_files(samples)) {
        if (!os::copy_new(samples + separator + name, folder + separator + name) && errno != EEXIST)
            std::fprintf(stderr, "pictarn: cannot copy the sample %s into %s: %s\n", name.c_str(),
                         folder.c_str(), std::strerror(errno));
    }
}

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
    if (os::change_dir(folder) != 0) {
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
            std::fputs(kHelpStart, stdout);
            std::fputs(os::kUserFolderHelp, stdout);
            std::fputs(kHelpEnd, stdout);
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
        const size_t slash = folder.find_last_of(os::kSeparators);
        start.open = slash == std::string::npos ? folder : folder.substr(slash + 1);
        folder = os::as_folder(slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash));
    }
    if (!is_directory(folder)) {
        std::fprintf(stderr, "pictarn: cannot work in %s: %s\n", folder.c_str(),
                     exists(folder) ? std::strerror(ENOTDIR) : std::strerror(ENOENT));
        return Start{1, {}};
    }
    if (inside(folder, data)) {
        // An installed file is opened where it lies, the user's folder taking the work.
        if (!start.open.empty()) start.open = os::real_path(folder) + "/" + start.open;
        enter_user_folder(data);
        return start;
    }
    if (os::change_dir(folder) != 0) {
        std::fprintf(stderr, "pictarn: cannot work in %s: %s\n", folder.c_str(), std::strerror(errno));
        return Start{1, {}};
    }
    return start;
}

}  // namespace workplace
